/*
 * Turns a binary database of soil curves into a pile-soil input file, steered by answers on the
 * terminal. SOILCV asks the questions, opens the units and runs the steps; read_tamlor fills one
 * TamlorDatabase through RecordReader, convertible checks it, and T2PELIX writes from it. For each
 * diameter T2P_DIAM scales the curves to forces, T2P_MATR thins them with T2P_CURV and collects
 * them in a shared Materials table, and a soil profile naming their ids is written. The materials
 * follow after the last profile. Failures are reported where they occur and handed up as a nonzero
 * status; once the output is open, a failure discards it.
 */
#include "soil/soil_database.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "datastore/curve_tables.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/qor_materials.h"
#include "modelout/sesam_sections.h"
#include "soil/pile_model.h"

namespace korvane {
namespace {

using DB = TamlorDatabase;

// Each layer of a diameter takes three materials, so with four diameters 83 layers still pass (4 *
// 83 * 3 = 996) and 84 are refused (1008).
constexpr std::int64_t kMostMaterials = 1000;
// Eight leading values and then room for 25 (force, displacement) pairs. The 23 points of a
// database curve need 8 + 46 = 54; a longer curve would need this number raised with it.
constexpr std::int64_t kMaterialValues = 58;

// ---- The database records ----

// The records of the file, read in turn through 4-byte words of a direct
// unit: the byte count, the items, the byte count again.
class RecordReader {
public:
    // Holds the unit number without owning the unit: SOILCV opens it before and closes it after
    // the reading.
    explicit RecordReader(int unit) : unit_(unit) {}

    // The next record, which must hold BYTES bytes; false after the error
    // lines naming it.
    bool next(const std::string& name, std::int64_t bytes, int& ierr) {
        // The bytes of the record before are dropped here, so its values must have been taken out
        // by now. Items the caller left unread do no harm.
        bytes_.clear();
        std::int32_t head = 0;
        if (!word(head)) return failure(name, "the file ends before it", ierr);
        // The count is checked before anything is read by it.
        const std::int64_t count = decode(head);
        // Testing against the size the caller expects also turns away negative and absurd counts,
        // so a damaged marker never decides how much memory is taken below.
        if (count != bytes) {
            std::string why = "it holds " + std::to_string(count) + " bytes, not " + std::to_string(bytes);
            return failure(name, why, ierr);
        }
        bytes_.resize(static_cast<std::size_t>(count));
        // Whole words only: BYTES has to be a multiple of 4, which holds for the sizes read_tamlor
        // passes. The words are copied without being interpreted, so the bytes stay in file order
        // for integer(), real() and text().
        for (std::int64_t k = 0; k < count / 4; ++k) {
            std::int32_t w = 0;
            if (!word(w)) return failure(name, "the file ends inside it", ierr);
            std::memcpy(bytes_.data() + 4 * k, &w, 4);
        }
        std::int32_t tail = 0;
        if (!word(tail)) return failure(name, "the file ends inside it", ierr);
        // A closing marker that differs means the reading is out of step with the records, even
        // though the opening count happened to fit.
        if (decode(tail) != count) return failure(name, "its two length markers differ", ierr);
        pos_ = 0;
        return true;
    }
    // Builds the value from the highest byte down, so the little-endian file reads the same on any
    // host. There is no bounds check here or in real() and text(): the caller may take no more
    // than the size it gave to next().
    std::int32_t integer() {
        std::uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = (u << 8) | bytes_[pos_ + static_cast<std::size_t>(k)];
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    // Same assembly over eight bytes, then the bit pattern is taken as a double. NaN and infinity
    // pass through; convertible catches them later in the diameters and layer levels.
    double real() {
        std::uint64_t u = 0;
        for (int k = 7; k >= 0; --k) u = (u << 8) | bytes_[pos_ + static_cast<std::size_t>(k)];
        pos_ += 8;
        return std::bit_cast<double>(u);
    }
    std::string text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    // The word as read, its four bytes in file order.
    bool word(std::int32_t& w) {
        // The unit is addressed by record number, one word to a record, counted from 1. The
        // position moves on only after a successful read.
        std::array<std::int32_t, 1> one{};
        if (unit_read_record(unit_, next_word_, one) != 0) return false;
        ++next_word_;
        w = one[0];
        return true;
    }
    // A marker word read as a little-endian count.
    static std::int64_t decode(std::int32_t w) {
        // The bytes 50 00 00 00 (hexadecimal) give 80, the size of the title record. Going through
        // a signed 32-bit value keeps a negative marker negative, so that next() refuses it.
        unsigned char b[4];
        std::memcpy(b, &w, 4);
        const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return static_cast<std::int32_t>(u);
    }
    // Returns false so that next() can report, set IERR and leave in one statement.
    bool failure(const std::string& name, const std::string& why, int& ierr) {
        unit_report("***Error: TAMLOR record " + name + " cannot be read: " + why);
        ierr = -1;
        return false;
    }
    int unit_;
    std::int64_t next_word_ = 1;
    std::vector<unsigned char> bytes_;
    std::size_t pos_ = 0;
};

// The lines of a count above its table's room.
void too_many(std::string_view what, std::string_view actual, std::int64_t most, std::int64_t n) {
    // Only reports; the caller sets IERR itself.
    unit_report(std::string("***Error: Max ") + std::string(what) + " exeeded! ");
    unit_report(fmt::LineBuilder().text("          Max availabe       :").i(most, 3).lines().front());
    unit_report(fmt::LineBuilder().text(actual).i(n, 3).lines().front());
}

// Names a record for the error lines by its layer, counted from 1 as in the loops of read_tamlor.
std::string layer_name(std::string_view what, std::int64_t l) {
    return std::string(what) + " of layer " + std::to_string(l);
}
std::string curve_name(std::string_view what, std::int64_t l, std::int64_t d) {
    return std::string(what) + " of layer " + std::to_string(l) + ", diameter " + std::to_string(d);
}

// ---- Answers on the terminal ----

std::string ask(std::string_view prompt) {
    // An input that has ended counts as a blank answer, so each question then takes its default or
    // its blank-answer path. The stop word is looked for before trimming and can end the run from
    // any question.
    unit_write_text(kTerminalOut, prompt);
    std::string answer;
    if (unit_read_line(kTerminalIn, answer) != 0) answer.clear();
    end_run_at_stop_word(answer);
    return std::string(trimmed(answer));
}

// The first character of the answer upper-cased, DEFAULT when blank.
char first_letter(const std::string& answer, char fallback) {
    // Just one letter decides, so "yes", "Y" and "yep" are the same answer. Letters outside a to z
    // come back unchanged.
    if (answer.empty()) return fallback;
    const char c = answer[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first item of a free-form answer: up to a blank or a comma.
std::string first_item(const std::string& answer) {
    // Without a separator the find gives npos and the whole answer is the item. "914, 2" gives
    // "914"; an answer that begins with a comma gives an empty item, which the number readers
    // refuse.
    const std::size_t end = answer.find_first_of(" ,\t");
    return answer.substr(0, end);
}

// from_chars knows neither the Fortran exponent letter D nor a leading plus, so both are dealt
// with first: "+1.5D2" becomes "1.5E2" and reads as 150.
bool read_real(const std::string& answer, double& v) {
    std::string item = first_item(answer);
    for (char& c : item)
        if (c == 'd' || c == 'D') c = 'E';
    if (item.empty()) return false;
    const char* b = item.data();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, item.data() + item.size(), v, std::chars_format::general);
    // The whole item must be used up, which refuses "12x", and the finite test refuses "inf" and
    // "nan", which from_chars itself accepts. V may have been changed even when the result is
    // false.
    return r.ec == std::errc() && r.ptr == item.data() + item.size() && std::isfinite(v);
}

// Takes whole numbers that fit a Word, although V is wider. "3.0" is refused because the parse
// stops at the point.
bool read_integer(const std::string& answer, std::int64_t& v) {
    const std::string item = first_item(answer);
    if (item.empty()) return false;
    const char* b = item.data();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, item.data() + item.size(), v);
    return r.ec == std::errc() && r.ptr == item.data() + item.size() && v >= std::numeric_limits<Word>::min() &&
           v <= std::numeric_limits<Word>::max();
}

void illegal_answer(std::string_view question, const std::string& answer) {
    unit_report("***Error: Illegal answer to \"" + std::string(trimmed(question)) + "\": '" + answer + "'");
}

// ---- The echo file ----

void echo(const DB& db, int u) {
    // All tables below are stored flat with the diameter running inside the layer, so an offset
    // has the form size * ((l - 1) * kDiameters + d - 1) + item.
    const auto line = [u](const fmt::LineBuilder& b) { b.write(u); };
    unit_write_line(u, db.title);
    unit_write_line(u, "");
    line(fmt::LineBuilder().i(db.nlay, 4).text(" soil layers defined"));
    unit_write_line(u, "");
    unit_write_line(u, " Layer  Depth below   Effective  Friction   Undrained  Poisson      Shear");
    unit_write_line(u, " number mudline at    unit       angle      shear      ratio        modulus");
    unit_write_line(u, "        layer bottom  weight     (degrees)  strength");
    unit_write_line(u, "        (value 0)     (value 1)  (value 2)  (value 3)  (value 5)    (value 6)");
    unit_write_line(u, " ------ ------------  ---------  ---------  ---------  ---------    ---------");
    for (std::int64_t l = 1; l <= db.nlay; ++l) {
        fmt::LineBuilder b;
        b.i(l, 4).e(db.zlay[static_cast<std::size_t>(l - 1)], 11, 3);
        // Ten values a layer; the second and the fifth are printed in fixed notation, the others
        // with an exponent.
        for (std::int64_t k = 1; k <= 10; ++k) {
            const double v = db.soil[static_cast<std::size_t>(10 * (l - 1) + k - 1)];
            if (k == 2)
                b.f(v, 7, 1);
            else if (k == 5)
                b.f(v, 5, 2);
            else
                b.e(v, 11, 3);
        }
        line(b);
    }
    unit_write_line(u, "");
    {
        fmt::LineBuilder b;
        b.i(db.ndiam, 4).text(" pile diameters.  Diameters");
        for (int d = 0; d < 4; ++d) b.f(db.diam[d], 9, 3);
        line(b);
    }
    // Runs over the full table width, not NDIAM. read_tamlor sizes the tables for every diameter
    // and fills them with zeros, so a diameter without curves prints as zeros instead of reaching
    // outside the vectors.
    for (std::int64_t d = 1; d <= DB::kDiameters; ++d) {
        unit_write_line(u, "");
        line(fmt::LineBuilder().text(" Data for diameter").f(db.diam[d - 1], 9, 3));
        // The six counts of a layer and diameter are two groups of three: numbers of points first,
        // then the point numbers of the origin, each in the order P-y, T-z, Q-z. PART picks the
        // group through the offset 3 * part.
        for (int part = 0; part < 2; ++part) {
            unit_write_line(u, part == 0 ? "Layer    Number of points in P-delta curves :"
                                         : "Layer    Point number defining origo in curves :");
            unit_write_line(u, " number     P-y       T-z       Q-z");
            for (std::int64_t l = 1; l <= db.nlay; ++l) {
                fmt::LineBuilder b;
                b.i(l, 4);
                for (int k = 0; k < 3; ++k)
                    b.i(db.counts[static_cast<std::size_t>(6 * ((l - 1) * DB::kDiameters + d - 1) + 3 * part + k)], 10);
                line(b);
            }
        }
        unit_write_line(u, "__________P-y_______  __________T-z_______  __________Q-z_______");
        for (std::int64_t l = 1; l <= db.nlay; ++l) {
            line(fmt::LineBuilder().text(" Layer").i(l, 4));
            for (std::int64_t i = 1; i <= DB::kPoints; ++i) {
                const std::size_t k = DB::at(i, d, l);
                line(fmt::LineBuilder()
                         .e(db.pyp[k], 11, 3).e(db.pyd[k], 11, 3)
                         .e(db.tzp[k], 11, 3).e(db.tzd[k], 11, 3)
                         .e(db.qzp[k], 11, 3).e(db.qzd[k], 11, 3));
            }
        }
        unit_write_line(u, "Layer     P-y max    P-y init   T-z max    T-z init   T-z max    Q-z max    Q-z init   Q-z max");
        unit_write_line(u, "          stress     stiffness  compr.     stiffness  tension    compr.     stiffness  tension");
        unit_write_line(u, "                                stress                stress     force                 force");
        unit_write_line(u, "          (P-y 1)    (P-y 2)    (T-z 1)    (T-z 2)    (T-z 3)    (Q-z 1)    (Q-z 2)    (Q-z 3)");
        unit_write_line(u, "-----     ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------");
        for (std::int64_t l = 1; l <= db.nlay; ++l) {
            // Nine extremes for each layer and diameter, three to a family as read_tamlor has
            // regrouped them.
            const std::size_t k = static_cast<std::size_t>(9 * ((l - 1) * DB::kDiameters + d - 1));
            fmt::LineBuilder b;
            b.i(l, 4);
            // Offset 2, the third P-y value, is passed over: the headings above name two values
            // for P-y and three each for T-z and Q-z. A change here must keep the eight columns
            // under their headings.
            for (const std::size_t v : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) b.e(db.extremes[k + v], 11, 3);
            line(b);
        }
    }
    unit_write_line(u, "");
    line(fmt::LineBuilder().text("General scour line z-level :").e(db.scour, 11, 3));
    unit_write_line(u, "Soil modulus for pile soil interaction : ");
    line(fmt::LineBuilder().text("E(z) =").e(db.e0, 11, 3).text("  +  z *").e(db.e1, 11, 3));
    line(fmt::LineBuilder().text("Nu   =").e(db.nu, 11, 3));
    if (db.ndsp >= 1) {
        unit_write_line(u, "Soil displacement values :      Open hole");
        unit_write_line(u, "z-level    x-disp    y-disp     z-disp     diameter");
        for (std::int64_t i = 1; i <= db.ndsp; ++i) {
            fmt::LineBuilder b;
            b.e(db.dsp_levels[i - 1], 11, 3);
            // A level has 15 stored values, of which the first four are printed: the three
            // displacements and the open hole diameter.
            for (int k = 0; k < 4; ++k) b.e(db.dsp[15 * (i - 1) + k], 11, 3);
            line(b);
        }
    }
}

// ---- The conversion ----

// The converter's material table.
struct Materials {
    // Entry k of IDS and TYPES belongs to the 58 values starting at 58 * k in VALUES, so the three
    // vectors have to grow together, as T2P_MATR does at the end of its loop.
    std::vector<Word> ids, types;
    std::vector<double> values;  // kMaterialValues a material
    std::int64_t count() const { return static_cast<std::int64_t>(ids.size()); }
};

// The curves of diameter D for every layer, as pairs (T2P_DIAM).
struct DiameterCurves {
    std::vector<double> py, tz, qz;  // 2 * 23 a layer
};

// Turns stresses into forces for a pile of diameter D: P-y by the diameter, T-z by the
// circumference, Q-z by the end area. With D = 2 a stress of 10 becomes 20, about 62.8 and about
// 31.4. Displacements are copied as they are. J is the place of the diameter in the tables, D its
// value.
DiameterCurves T2P_DIAM(const DB& db, std::int64_t j, double d) {
    // Pi in single precision with six digits. A full double here would shift the T-z and Q-z
    // forces by about one part in a million, and with them possibly the last digits written.
    const double pi = static_cast<double>(3.14159f);
    DiameterCurves c;
    const auto n = static_cast<std::size_t>(2 * DB::kPoints * db.nlay);
    c.py.resize(n);
    c.tz.resize(n);
    c.qz.resize(n);
    for (std::int64_t l = 1; l <= db.nlay; ++l)
        for (std::int64_t i = 1; i <= DB::kPoints; ++i) {
            const std::size_t k = DB::at(i, j, l);
            // Zero-based place of the force, with the displacement right after it. Layer 2, point
            // 1 lands at 2 * 23 = 46.
            const auto p = static_cast<std::size_t>(2 * (DB::kPoints * (l - 1) + i - 1));
            c.py[p] = db.pyp[k] * d;
            c.py[p + 1] = db.pyd[k];
            c.tz[p] = db.tzp[k] * pi * d;
            c.tz[p + 1] = db.tzd[k];
            c.qz[p] = db.qzp[k] * pi * d * d / 4.0;
            c.qz[p + 1] = db.qzd[k];
        }
    return c;
}

// Three materials a layer (T2P_MATR); the ids of each layer in ICRV.
void T2P_MATR(Materials& mats, std::vector<Word>& icrv, const DB& db, std::int64_t npt, std::int64_t idadd,
              const DiameterCurves& c, double d, int& ierr) {
    if (npt >= 101) {
        unit_report("");
        unit_report("  *** ERROR IN T2P_MATR ***");
        unit_report(fmt::LineBuilder().text("*** Number of Points Exceeds Max of").i(100, 4).lines().front());
        ierr = -1;
        return;
    }
    // Starts afresh for each diameter, while MATS keeps growing over all of them.
    icrv.assign(static_cast<std::size_t>(3 * db.nlay), 0);
    for (std::int64_t l = 1; l <= db.nlay; ++l) {
        for (int kind = 1; kind <= 3; ++kind) {
            const std::vector<double>& curves = kind == 1 ? c.py : kind == 2 ? c.tz : c.qz;
            const std::int64_t id = T2P_MATID(d, l, kind, idadd);
            // Tested before the id is narrowed to a Word below; T2P_MATID answers -1 for sums it
            // will not form, and that is caught here too.
            if (id < 1 || id > std::numeric_limits<Word>::max()) {
                unit_report("***Error: Material id out of range for diameter " + fmt::fixed_field(d, 9, 3) + ": " +
                            std::to_string(id));
                ierr = -1;
                return;
            }
            // A copy of this layer's 46 numbers, from 46 * (l - 1) up to but not including 46 * l.
            std::vector<double> cin(curves.begin() + 2 * DB::kPoints * (l - 1),
                                    curves.begin() + 2 * DB::kPoints * l);
            std::vector<double> cout(cin.size(), 0.0);
            // T2P_CURV changes its count argument, so each curve gets a copy and NPT stays good
            // for the next one.
            std::int64_t n = npt;
            T2P_CURV(RealView(cin), RealView(cout), n);
            std::vector<double> row(static_cast<std::size_t>(kMaterialValues), 0.0);
            row[0] = kind == 3 ? 2.0 : 4.0;
            // The count after thinning, not NPT. Only that many pairs are copied behind the eight
            // leading values, and the rest of the row stays zero.
            row[7] = static_cast<double>(n);
            std::copy(cout.begin(), cout.begin() + 2 * n, row.begin() + 8);
            mats.ids.push_back(static_cast<Word>(id));
            mats.types.push_back(2);
            mats.values.insert(mats.values.end(), row.begin(), row.end());
            // Layer by layer in the order P-y, T-z, Q-z: layer 2, Q-z goes to place 3 * 1 + 3 - 1
            // = 5. WRSOIL receives the ids in this order.
            icrv[static_cast<std::size_t>(3 * (l - 1) + kind - 1)] = static_cast<Word>(id);
        }
    }
}

// Writes the collected table in the format chosen by IOUTF, 2 through KWRMAT and 1 through SWMISO.
// Any other number ends as an error here, since the question in SOILCV accepts any integer; by
// then the soil profiles have been written, and SOILCV discards them with the file.
void T2P_WMAT(Materials& mats, std::int64_t ioutf, int iu, int& ierr) {
    const auto error = [&](bool count) {
        unit_report("");
        unit_report("  *** ERROR IN T2P_WMAT ***");
        if (count)
            unit_report(fmt::LineBuilder()
                            .text("*** Number of Materials Exceeds Max of")
                            .i(kMostMaterials, 4)
                            .lines()
                            .front());
        ierr = -1;
    };
    const std::int64_t nma = mats.count();
    if (nma > kMostMaterials) return error(true);
    int st = 0;
    if (ioutf == 2) {
        // At least one element even without materials, so that the work arrays handed over are not
        // empty.
        std::vector<Word> ids(static_cast<std::size_t>(std::max<std::int64_t>(nma, 1))), ranks(ids.size());
        KWRMAT({nma, kMaterialValues, mats.ids, mats.types, RealView(mats.values)}, ids, ranks, iu, st);
    } else if (ioutf == 1) {
        SWMISO(mats.ids, RealView(mats.values), nma, kMaterialValues, mats.types, iu, kPrintFile, st);
    } else {
        st = -1;
    }
    if (st != 0) error(false);
}

// A value of the database as the error lines show it (shortest form that
// reads back, "nan" and "inf" as such).
std::string value_text(double v) {
    // The shortest form of a double takes at most 24 characters, so the buffer holds every value
    // and the result code needs no test.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The diameters and layer levels the conversion will write, checked before
// anything is written: at least one diameter to convert, ids that fit, and
// layer levels that are numbers and fit their fields. False after the error
// line naming the record and the value.
bool convertible(const DB& db, std::int64_t ndia, const ConversionAnswers& a) {
    if (ndia == 0) {
        // NDIA is 0 either because the count record gives no diameter or because the first one is
        // not above 1e-10; the two cases get different lines so the user knows which record to
        // look at.
        unit_report(db.ndiam == 0
                        ? std::string("***Error: TAMLOR record 2 (the counts) gives no diameter (NDIAM = 0): nothing "
                                      "to convert")
                        : "***Error: TAMLOR record E (general data) holds no diameter to convert: the first is " +
                              value_text(db.diam[0]));
        return false;
    }
    for (std::int64_t j = 1; j <= ndia; ++j) {
        const double d = db.diam[j - 1];
        // Ids rise with the layer and the kind, so the first layer's P-y and the last layer's Q-z
        // enclose all ids of the diameter. With no layers the upper end is taken for layer 1.
        const std::int64_t low = T2P_MATID(d, 1, 1, a.idadd), high = T2P_MATID(d, std::max<std::int64_t>(db.nlay, 1), 3, a.idadd);
        const std::int64_t profile = soil_profile_id(d);
        constexpr std::int64_t kMostId = std::numeric_limits<Word>::max();
        if (!std::isfinite(d) || low < 1 || high > kMostId || profile < 1 || profile > kMostId) {
            unit_report("***Error: TAMLOR record E (general data): diameter " + std::to_string(j) + " of " +
                        value_text(d) + " gives a soil profile or material id out of range");
            return false;
        }
    }
    const double top = std::fabs(a.origo);
    for (std::int64_t l = 1; l <= db.nlay; ++l) {
        const double z = db.zlay[static_cast<std::size_t>(l - 1)];
        // The level as it will be written, not the stored depth: with ORIENT -1 and origin 0 a
        // depth of 12.5 becomes -12.5. Asterisks in the formatted text mark a number wider than
        // its 12 columns.
        const double level = a.orient * (z - top);
        if (!std::isfinite(level) || fmt::fixed_field(level, 12, 2).find('*') != std::string::npos) {
            unit_report("***Error: TAMLOR " + layer_name("record A (soil values)", l) +
                        ": the level of the layer bottom is no number or too large to write: " + value_text(z));
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes the records in file order: title, counts, then for each layer A and for each diameter B, C
// and D, then E and, with displacements, F. The first bad record ends the reading with IERR = -1
// and DB only partly filled, so DB may be used only after success. IERR is not cleared here; it
// must come in as 0.
void read_tamlor(int unit, bool old_layout, TamlorDatabase& db, int& ierr) {
    RecordReader r(unit);
    if (!r.next("1 (the title)", 80, ierr)) return;
    db.title = r.text(80);
    if (!r.next("2 (the counts)", old_layout ? 8 : 12, ierr)) return;
    db.nlay = r.integer();
    db.ndsp = r.integer();
    // The old layout stores two counts (8 bytes) and implies four diameters; the new one adds the
    // third count (12 bytes).
    db.ndiam = old_layout ? 4 : r.integer();
    // The limits are checked before any table is sized or indexed by these counts. The comma joins
    // the report and the setting of IERR, both of type void, into the one returned expression.
    if (db.nlay > DB::kLayers) return too_many("Layers", "          Actual layers      :", DB::kLayers, db.nlay), void(ierr = -1);
    if (db.ndsp > DB::kMostDsp)
        return too_many("NumDsp", "          Actual layers      :", DB::kMostDsp, db.ndsp), void(ierr = -1);
    if (db.ndiam > DB::kDiameters)
        return too_many("Diameters", "          Actual diameters   :", DB::kDiameters, db.ndiam), void(ierr = -1);
    if (db.nlay < 0 || db.ndsp < 0 || db.ndiam < 0) {
        unit_report("***Error: TAMLOR record 2 (the counts) holds a negative count");
        ierr = -1;
        return;
    }
    unit_write_line(kTerminalOut, " Analysis Label     : " + db.title);
    fmt::LineBuilder().text(" Number of layers   : ").i(db.nlay, 4).write(kTerminalOut);
    fmt::LineBuilder().text(" Number of DSP      : ").i(db.ndsp, 4).write(kTerminalOut);
    fmt::LineBuilder().text(" Number of diameters: ").i(db.ndiam, 4).write(kTerminalOut);

    // Room for all kDiameters whatever NDIAM is, because DB::at and the other offsets step by the
    // full width. Unread places keep the zeros set here.
    const auto tables = static_cast<std::size_t>(DB::kPoints * DB::kDiameters * std::max<std::int64_t>(db.nlay, 1));
    for (auto* t : {&db.pyp, &db.pyd, &db.tzp, &db.tzd, &db.qzp, &db.qzd}) t->assign(tables, 0.0);
    db.zlay.assign(static_cast<std::size_t>(db.nlay), 0.0);
    db.soil.assign(static_cast<std::size_t>(10 * db.nlay), 0.0);
    db.counts.assign(static_cast<std::size_t>(6 * DB::kDiameters * db.nlay), 0);
    db.extremes.assign(static_cast<std::size_t>(9 * DB::kDiameters * db.nlay), 0.0);
    for (std::int64_t l = 1; l <= db.nlay; ++l) {
        // 92 bytes: an integer that is skipped, the depth of the layer bottom and ten soil values.
        if (!r.next(layer_name("A (soil values)", l), 4 + 8 * 11, ierr)) return;
        (void)r.integer();
        db.zlay[static_cast<std::size_t>(l - 1)] = r.real();
        for (std::int64_t k = 0; k < 10; ++k) db.soil[static_cast<std::size_t>(10 * (l - 1) + k)] = r.real();
        for (std::int64_t d = 1; d <= db.ndiam; ++d) {
            if (!r.next(curve_name("B (point counts)", l, d), 4 * 8, ierr)) return;
            (void)r.integer();
            (void)r.integer();
            // The two leading integers are skipped and the six counts kept in file order, which is
            // the order echo relies on.
            const auto c = static_cast<std::size_t>(6 * ((l - 1) * DB::kDiameters + d - 1));
            for (std::size_t k = 0; k < 6; ++k) db.counts[c + k] = r.integer();
            if (!r.next(curve_name("C (P-y and T-z curves)", l, d), 8 * 4 * DB::kPoints, ierr)) return;
            for (std::int64_t i = 1; i <= DB::kPoints; ++i) {
                db.pyp[DB::at(i, d, l)] = r.real();
                db.pyd[DB::at(i, d, l)] = r.real();
            }
            for (std::int64_t i = 1; i <= DB::kPoints; ++i) {
                db.tzp[DB::at(i, d, l)] = r.real();
                db.tzd[DB::at(i, d, l)] = r.real();
            }
            if (!r.next(curve_name("D (Q-z curve)", l, d), 8 * (2 * DB::kPoints + 9), ierr)) return;
            // This record holds the 23 Q-z pairs and then nine extremes: 8 * (46 + 9) = 440 bytes.
            for (std::int64_t i = 1; i <= DB::kPoints; ++i) {
                db.qzp[DB::at(i, d, l)] = r.real();
                db.qzd[DB::at(i, d, l)] = r.real();
            }
            // Three triples (P-y i, T-z i, Q-z i), kept by family: P-y 1..3, T-z 1..3, Q-z 1..3.
            const auto e = static_cast<std::size_t>(9 * ((l - 1) * DB::kDiameters + d - 1));
            // The file runs through the families inside each index, the table the other way round.
            // The second value read (T-z 1) goes to offset 3 and the fourth (P-y 2) to offset 1.
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t fam = 0; fam < 3; ++fam) db.extremes[e + 3 * fam + i] = r.real();
        }
    }
    // All 19 values must be present, though whatever follows NU is left unread.
    if (!r.next("E (general data)", 8 * 19, ierr)) return;
    db.scour = r.real();
    for (double& d : db.diam) d = r.real();
    db.e0 = r.real();
    db.e1 = r.real();
    db.nu = r.real();
    if (db.ndsp >= 1) {
        // The record has its full size, 25 levels and 25 times 15 values, even when NDSP is
        // smaller; NDSP only says how many of them count.
        if (!r.next("F (soil displacements)", 8 * (25 + 25 * 15), ierr)) return;
        for (double& z : db.dsp_levels) z = r.real();
        for (double& v : db.dsp) v = r.real();
    }
}

// Thins a curve of (force, displacement) pairs and reins in its two ends. The views count from 1,
// so point i has its force at 2i - 1 and its displacement at 2i. N comes in as the points of CIN
// and goes out as the points kept; COUT needs room for as many pairs as CIN.
void T2P_CURV(ConstRealView cin, RealView cout, std::int64_t& n) {
    const double tol = static_cast<double>(0.01f);
    if (n < 1) {
        n = 0;
        return;
    }
    std::int64_t kept = 1;
    cout.set(1, cin[1]);
    cout.set(2, cin[2]);
    for (std::int64_t i = 2; i <= n; ++i) {
        const double p = cin[2 * i - 1], d = cin[2 * i];
        // A point is dropped only when both its force and its displacement match the last kept
        // point, not the point just before it. A row of tiny steps therefore still yields a new
        // point once it has moved far enough, and a plateau with growing displacement is kept.
        if (RELEQ(p, cout[2 * kept - 1], tol) == 1 && RELEQ(d, cout[2 * kept], tol) == 1) continue;
        ++kept;
        cout.set(2 * kept - 1, p);
        cout.set(2 * kept, d);
    }
    n = kept;
    // A single point has no neighbour to be compared with.
    if (n < 2) return;
    // a / b > 2 without dividing by zero (b = 0: the quotient is infinite
    // for a > 0, and no more than 2 otherwise).
    const auto above_twice = [](double a, double b) {
        if (b > 0.0) return a > 2.0 * b;
        if (b < 0.0) return a < 2.0 * b;
        return a > 0.0;
    };
    // An end point may lie at most twice as far out as its neighbour. First displacements of -1.0
    // and -0.1 become -0.2 and -0.1, and last ones of 0.1 and 1.0 become 0.1 and 0.2. The forces
    // stay.
    if (above_twice(cout[2], cout[4])) cout.set(2, 2.0 * cout[4]);
    if (above_twice(cout[2 * n], cout[2 * n - 2])) cout.set(2 * n, 2.0 * cout[2 * n - 2]);
}

// Diameters below 100 after rounding are multiplied by 1000, so 0.914 and 914 both give 914. Layer
// 3, T-z (kind 2) with nothing added then gives 914000 + 30 + 2 = 914032. Up to layer 99 the ids
// of a diameter stay within its own block of 1000.
std::int64_t T2P_MATID(double d, std::int64_t layer, int kind, std::int64_t idadd) {
    std::int64_t m = nint64(d);
    if (m < 100) m = nint64(1000.0 * d);
    // Far beyond any id a material can have: out of range, and the sum
    // below never overflows.
    constexpr std::int64_t kMost = std::int64_t{1} << 40;
    const auto beyond = [](std::int64_t v) { return v > kMost || v < -kMost; };
    if (beyond(m) || beyond(layer) || beyond(idadd)) return -1;
    return idadd + 1000 * m + 10 * layer + kind;
}

// Same idea as in T2P_MATID but with the bound at 5: 0.914 gives 914, 4.4 gives 4400, and 48 stays
// 48. The rounded value is what is compared with the bound.
std::int64_t soil_profile_id(double d) {
    std::int64_t k = nint64(d);
    if (k < 5) k = nint64(1000.0 * d);
    return k;
}

// Writes one soil profile per diameter as it goes and the materials of all diameters at the end.
// IERR must be 0 on entry, since it is tested after T2P_MATR, which sets it only on failure. NDIA
// counts the leading diameters to convert.
void T2PELIX(const TamlorDatabase& db, std::int64_t ndia, const ConversionAnswers& a, int iu, int& ierr) {
    Materials mats;
    for (std::int64_t j = 1; j <= ndia; ++j) {
        const double d = db.diam[j - 1];
        if (mats.count() > 2000) {
            unit_report("");
            unit_report("  *** ERROR IN T2PELIX ***");
            unit_report(fmt::LineBuilder().text("*** Number of Materials Exceeds Max of").i(2000, 4).lines().front());
            ierr = -1;
            return;
        }
        const DiameterCurves c = T2P_DIAM(db, j, d);
        std::vector<Word> icrv;
        T2P_MATR(mats, icrv, db, DB::kPoints, a.idadd, c, d, ierr);
        if (ierr != 0) return;
        const std::int64_t id = soil_profile_id(d);
        if (id < 1 || id > std::numeric_limits<Word>::max()) {
            unit_report("***Error: Soil profile id out of range for diameter " + fmt::fixed_field(d, 9, 3));
            ierr = -1;
            return;
        }
        std::vector<double> z(db.zlay.begin(), db.zlay.end());
        // Without layers WRSOIL still gets one level to point at, while the layer count passed
        // beside it remains 0.
        if (z.empty()) z.push_back(0.0);
        int st = 0;
        WRSOIL({static_cast<Word>(id), d, a.origo, a.lfac, a.ffac}, RealView(z), icrv, db.nlay, a.orient, iu, st);
        if (st != 0) {
            unit_report("  *** ERROR IN T2PELIX ***");
            ierr = -1;
            return;
        }
    }
    T2P_WMAT(mats, a.ioutf, iu, ierr);
}

// Runs the whole dialogue and conversion. The inner steps report through ST, so a failure lowers
// the caller's IERR by exactly one. Answers are taken in the order asked; with piped input, moving
// a question would give it another one's answer.
void SOILCV(int& ierr) {
    const std::string layout = ask("New or Old TAMLOR data  /New/ ? ");
    // Anything that does not begin with O, a blank included, means the new layout.
    const bool old_layout = first_letter(layout, 'N') == 'O';
    const auto out = [](std::string_view s) { unit_write_line(kTerminalOut, s); };
    for (int k = 0; k < 4; ++k) out("");
    const std::string dashes(45, '-');
    if (old_layout) {
        out(dashes);
        for (const char* s : {"-------  T A M L O R --> P E L I X   --------", "-------       Version 1.0b           --------",
                              "-------                              --------", "-------   To be used together with   --------",
                              "-------     1999 version or older    --------", "-------               of             --------",
                              "-------             TAMLOR           --------", "-------                              --------",
                              "-------           VORDAL 2000        --------"})
            out(s);
        out(dashes);
        out(dashes);
    } else {
        out(dashes);
        out(dashes);
        out("-------  T A M L O R --> P E L I X   --------");
        out("-------         Version 1.3          --------");
        out("-------        Released 2026-12      --------");
        out(dashes);
        out(dashes);
    }

    const std::string database = ask("Give TAMLOR data file         : ");
    // No name means no conversion: the routine returns without an error and IERR is left alone.
    if (database.empty()) return;
    int st = 0;
    OPNFIL(database, kTamlorUnit, {2, 20, 2, 0, 1}, 0, 0, st);
    if (st != 0) {
        // The reason as the system gives it (a folder is said to be one).
        unit_report("***Error: Cannot open the TAMLOR database: " + database +
                    (st < 0 && st != -901 && st != -902 ? ": " + open_failure_text(database, -st) : std::string()));
        --ierr;
        return;
    }

    ConversionAnswers a;
    for (;;) {
        // Blank counts as N, so the loop also ends when the input has run out. Other letters bring
        // the question again.
        const char c = first_letter(ask("Orientation of soil (POS/NEG) : "), 'N');
        if (c == 'N' || c == 'P') {
            a.orient = c == 'N' ? -1.0 : 1.0;
            break;
        }
    }
    struct RealQuestion {
        const char* text;
        double* value;
    };
    for (const RealQuestion q : {RealQuestion{"Origo of soil axis system     : ", &a.origo},
                                 RealQuestion{"Scaling Factor, Force  Unit   : ", &a.ffac},
                                 RealQuestion{"Scaling Factor, Length Unit   : ", &a.lfac}}) {
        const std::string answer = ask(q.text);
        // These have no default: a blank answer is refused like a misspelt number and ends the
        // routine.
        if (!read_real(answer, *q.value)) {
            illegal_answer(q.text, answer);
            --ierr;
            return;
        }
    }
    struct IntQuestion {
        const char* text;
        std::int64_t* value;
    };
    for (const IntQuestion q : {IntQuestion{"Number to be added to ID      : ", &a.idadd},
                                IntQuestion{"Output format, 1:SESAM, 2:QOR : ", &a.ioutf}}) {
        const std::string answer = ask(q.text);
        if (!read_integer(answer, *q.value)) {
            illegal_answer(q.text, answer);
            --ierr;
            return;
        }
    }
    std::string output = ask("Give PELIX soil file (output) : ");
    // The extension is added to the full name, so "site.dat" gives "site.dat.fem".
    if (output.empty()) output = database + ".fem";
    OPNFIL(output, kSoilOutputUnit, {0, 0, 1, 0, 0}, 0, 0, st);
    if (st != 0) {
        unit_report("***Error: Cannot open the output file: " + output);
        --ierr;
        return;
    }

    out(" Processing file               : " + database);
    out(" Reading  Label ..... ");
    fmt::LineBuilder().text(" From Unit    :").i(kTamlorUnit, 4).write(kTerminalOut);
    TamlorDatabase db;
    // ST is 0 here because both files opened, as read_tamlor needs.
    read_tamlor(kTamlorUnit, old_layout, db, st);
    // Closed before the result is looked at, so the unit is free on both paths.
    unit_close(kTamlorUnit);
    // The way out for every failure from here on: it discards the output file, so that no partly
    // written one is left to be taken for a result.
    const auto failed = [&] {
        out("");
        out("  Conversion Feiled!   ");
        out("");
        unit_discard(kSoilOutputUnit);
        --ierr;
    };
    if (st != 0) return failed();

    if (first_letter(ask("Echo of TAMLOR data   /No/    ? "), 'N') == 'Y') {
        const std::string name = database + ".echo";
        OPNFIL(name, kTamlorEchoUnit, {0, 0, 1, 0, 0}, 0, 0, st);
        if (st != 0) {
            unit_report("***Error: Cannot open the echo file: " + name);
            return failed();
        }
        echo(db, kTamlorEchoUnit);
        unit_close(kTamlorEchoUnit);
    }

    // The leading diameters that are not zero, at most four; the others are
    // not converted.
    // The database holds curves for its NDIAM diameters only.
    std::int64_t ndia = 0;
    while (ndia < std::min<std::int64_t>(4, db.ndiam) && db.diam[ndia] > 1e-10) ++ndia;
    // The count stops at the first diameter not above 1e-10, so 0.9, 0, 1.2 converts just 0.9, and
    // 1.2 is named here rather than dropped silently.
    for (std::int64_t d = ndia + 1; d <= db.ndiam; ++d)
        if (db.diam[d - 1] != 0.0)
            fmt::LineBuilder().text("  .. Diameter not converted    ").f(db.diam[d - 1], 9, 3).write(kTerminalOut);
    if (!convertible(db, ndia, a)) return failed();
    // Maps each profile id to the first diameter that gave it. Diameters of 0.9141 and 0.9144 both
    // round to 914 and are refused, since two profiles in one file cannot share an id.
    std::unordered_map<std::int64_t, std::int64_t> profiles;
    for (std::int64_t d = 1; d <= ndia; ++d) {
        const auto [it, added] = profiles.emplace(soil_profile_id(db.diam[d - 1]), d);
        if (!added) {
            unit_report(fmt::LineBuilder()
                            .text("***Error: Diameters")
                            .f(db.diam[it->second - 1], 9, 3)
                            .text(" and")
                            .f(db.diam[d - 1], 9, 3)
                            .text(" give the same soil profile id")
                            .i(it->first, 8)
                            .lines()
                            .front());
            return failed();
        }
    }

    out(" Starts generating Pelix input.....");
    fmt::LineBuilder().text("  .. Number of P_d curve points").i(DB::kPoints, 4).write(kTerminalOut);
    fmt::LineBuilder().text("  .. Number of Soil Layers     ").i(db.nlay, 4).write(kTerminalOut);
    fmt::LineBuilder().text("  .. Maximum Piles             ").i(DB::kDiameters, 4).write(kTerminalOut);
    fmt::LineBuilder().text("  .. Z_Coord for Mudline       ").f(a.origo, 9, 1).write(kTerminalOut);
    fmt::LineBuilder().text("  .. Coordinate  Factor        ").f(a.orient, 9, 1).write(kTerminalOut);
    T2PELIX(db, ndia, a, kSoilOutputUnit, st);
    if (st != 0) return failed();
    unit_close(kSoilOutputUnit);
    out("");
    out("  Conversion Completed ");
    out("");
}

}  // namespace korvane
