/*
 * Builds the records of the export files field by field, checks the model before it is written and
 * tells what a file could not carry. A Line gathers text and remembers its first field that does
 * not fit; put then either writes the line or reports the refusal, and Roundings tallies what the
 * printed digits changed. A ModelView holds views of the model's arrays: read_model fills it, and
 * references_inside must accept it before the 1-based indexing elsewhere can be relied on. The
 * counting functions add to a WrittenLosses what is left out, joined or left hanging.
 */
#include "export/export_support.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_properties.h"

namespace korvane::xport {
namespace {

// The three reasons end in "record: " because refusal appends the record's name straight after
// them.
constexpr std::string_view kWide = "   Number too wide for its field in record: ";
constexpr std::string_view kExponent = "   Real of magnitude 1.0E+100 or more in record: ";
constexpr std::string_view kNotFinite = "   Real that is not a number in record: ";

std::string shown(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10G", v);
    return buf;
}

bool has_stars(const std::string& s) { return s.find('*') != std::string::npos; }

// Whether a fixed-point text keeps its digit before the point.
bool digit_before_point(const std::string& s) {
    // "0.500" and "-0.500" pass, ".500" and "-.500" do not; a text without a point does not
    // either.
    const auto p = s.find('.');
    return p != std::string::npos && p > 0 && s[p - 1] >= '0' && s[p - 1] <= '9';
}

}  // namespace

Line& Line::text(std::string_view s) {
    s_ += s;
    return *this;
}

// N must be 0 or more: the cast would turn a negative count into an enormous one.
Line& Line::x(int n) {
    s_.append(static_cast<std::size_t>(n), ' ');
    return *this;
}

// Columns count from 1, so col(11) on a line of 4 characters pads it to 10 and the next field
// starts in column 11. A line already past the column is left as it is, never cut, and the next
// field simply follows on. C must be at least 1.
Line& Line::col(int c) {
    if (s_.size() < static_cast<std::size_t>(c - 1)) s_.resize(static_cast<std::size_t>(c - 1), ' ');
    return *this;
}

// A number too wide is appended as its asterisks, so the columns after it stay in place, but the
// fault keeps put from writing the line.
Line& Line::i(std::int64_t v, int w, std::string_view field, int m) {
    const std::string t = fmt::int_field(v, w, m);
    if (has_stars(t)) fault(kWide, field, std::to_string(v));
    s_ += t;
    return *this;
}

// Unlike i, this never faults: an id longer than W is written whole and pushes the rest of the
// line to the right. With W 4, 27 becomes "  27" and 123456 stays "123456".
Line& Line::id(std::int64_t v, int w) {
    std::string t = std::to_string(v);
    if (t.size() < static_cast<std::size_t>(w)) t.insert(0, static_cast<std::size_t>(w) - t.size(), ' ');
    s_ += t;
    return *this;
}

// The test for a finite value comes before the width test because fault keeps the first reason.
// The text is appended even after a fault, so a chain of calls runs on to its end and the refusal
// comes once, in put.
Line& Line::f(double v, int w, int d, std::string_view field) {
    if (!std::isfinite(v)) fault(kNotFinite, field, shown(v));
    const std::string t = fmt::fixed_field(v, w, d);
    if (has_stars(t)) fault(kWide, field, shown(v));
    keep(v, t);
    s_ += t;
    return *this;
}

// The overflow of the exponent is tested before the asterisks, so that a value of too great a
// magnitude is refused for that reason and not as a matter of width.
Line& Line::e(double v, int w, int d, std::string_view field, int scale) {
    if (!std::isfinite(v)) fault(kNotFinite, field, shown(v));
    bool overflow = false;
    const std::string t = fmt::exp_field(v, w, d, scale, 'E', &overflow);
    if (overflow) fault(kExponent, field, shown(v));
    if (has_stars(t)) fault(kWide, field, shown(v));
    keep(v, t);
    s_ += t;
    return *this;
}

Line& Line::f_most(double v, int w, int dmax, std::string_view field) {
    if (!std::isfinite(v)) fault(kNotFinite, field, shown(v));
    for (int d = dmax; d >= 1; --d) {
        const std::string t = fmt::fixed_field(v, w, d);
        if (!has_stars(t) && digit_before_point(t)) {
            keep(v, t);
            s_ += t;
            return *this;
        }
    }
    // For a value that is not finite this changes nothing: its fault is already recorded and the
    // first one stands.
    fault(kWide, field, shown(v));
    s_ += std::string(static_cast<std::size_t>(w), '*');
    return *this;
}

// The number a field's text reads back as: the text between its blanks,
// read whole ("0.3E+00", "-.500"); a field that does not read (asterisks,
// a value not finite) is no real of the line: the line is refused anyway.
void Line::keep(double v, const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (!std::isfinite(v) || first == std::string::npos) return;
    const char* const end = text.data() + text.size();
    double x = 0.0;
    // from_chars skips no leading blanks, hence the start at FIRST; a text read only in part stops
    // short of END and is not kept. The pair holds the value given and the value printed, which
    // Roundings::values compares.
    const auto [at, ec] = std::from_chars(text.data() + first, end, x);
    if (ec == std::errc() && at == end) fields_.push_back({v, x});
}

// The first fault of a line is the one told. A reason that is not empty marks it as taken, so a
// later field cannot replace the reason, field or value.
void Line::fault(std::string_view reason, std::string_view field, std::string value) {
    if (!reason_.empty()) return;
    reason_ = reason;
    field_ = field;
    value_ = std::move(value);
}

// Makes sense only after a fault: on a good line the reason, field and value are empty. The
// record's name comes from the caller, since a Line does not know which record it is.
std::string Line::refusal(std::string_view record) const {
    std::string r = reason_;
    r += record;
    r += "  Field: ";
    r += field_;
    r += "  Value: ";
    r += value_;
    return r;
}

// A refused line is reported and not written, and its roundings are not tallied, so the tallies
// speak of lines that are in the file. ROUNDED may be null when the caller keeps no tallies. The
// caller must act on false, as nothing here stops the lines that follow.
bool put(const Line& l, int unit, std::string_view record, Roundings* rounded) {
    if (l.ok()) {
        unit_write_line(unit, l.str());
        if (rounded != nullptr) rounded->values(record, l);
        return true;
    }
    report(l.refusal(record));
    return false;
}

void Roundings::note(std::string_view record, Kind kind, double change) {
    auto it = std::find_if(tallies_.begin(), tallies_.end(),
                           [&](const Tally& t) { return t.kind == kind && t.record == record; });
    // insert returns the place of the new tally, which is needed because the insertion may move
    // the vector's storage and leave the old iterator useless.
    if (it == tallies_.end()) it = tallies_.insert(tallies_.end(), Tally{std::string(record), kind});
    ++it->count;
    if (std::abs(change) > std::abs(it->largest)) it->largest = change;
}

void Roundings::values(std::string_view record, const Line& l) {
    for (const Line::Real& r : l.fields()) {
        // Within 0.1 % of the value; a 0 only for a 0.
        if (std::abs(r.written - r.value) <= 1.0e-3 * std::abs(r.value)) continue;
        // A value of 0 printed as 0 has passed the test above, so it does not reach this division.
        // 0.0123456 printed as 0.012 gives -0.028, told as -2.8 %; a small value printed as 0
        // gives -1, told as -100 %.
        note(record, Kind::Values, r.written / r.value - 1.0);
    }
}

// Compares the vector from end to end before and after printing, not the ends themselves: two ends
// shifted alike leave the beam as it was and count for nothing. A beam 0.5 long whose printed ends
// lie 0.501 apart in the same direction has moved 0.001 / 0.5, that is 0.2 %, and is noted.
void Roundings::segment(std::string_view record, bool axis, const Point& a, const Point& b, const Point& wa,
                        const Point& wb) {
    double length = 0.0, moved = 0.0, written = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        const double m = b[k] - a[k], w = wb[k] - wa[k];
        length += m * m;
        moved += (w - m) * (w - m);
        written += w * w;
    }
    // Written as a negated test so that a length that is not a number leaves here too, as a zero
    // length does; neither can be divided by.
    if (!(length > 0.0)) return;
    length = std::sqrt(length);
    moved = std::sqrt(moved);
    if (moved > 1.0e-3 * length) note(record, axis ? Kind::Axes : Kind::Beams, moved / length);
    // The exact comparison is meant: ends printed with the same digits read back as equal numbers
    // and give exactly 0. Such a beam is also noted under Beams, as moved by 100 % of its length.
    if (!axis && written == 0.0) note(record, Kind::OnePoint, 1.0);
}

// Values carry a sign in the text, since a number can be printed too large or too small; the moves
// of beams and axes are lengths and have none. Beams at one point are told without a percentage,
// which would be 100 each time.
void Roundings::add_to(WrittenLosses& losses) const {
    for (const Tally& t : tallies_) {
        char change[32];
        std::snprintf(change, sizeof change, t.kind == Kind::Values ? "%+.1f %%" : "%.1f %%", 100.0 * t.largest);
        std::string kind = t.record;
        switch (t.kind) {
            case Kind::Values: kind += " values rounded beyond 0.1 % (largest "; break;
            case Kind::Beams: kind += " coordinates: beams moved beyond 0.1 % of their length (largest "; break;
            case Kind::Axes: kind += " coordinates: beam axes moved beyond 0.1 % of their length (largest "; break;
            case Kind::OnePoint: kind += " coordinates: beams with both ends at one point"; break;
        }
        if (t.kind != Kind::OnePoint) {
            kind += change;
            kind += ')';
        }
        losses.add(kind, t.count);
    }
}

void report(std::string_view line) { unit_report(line); }

// DATTXT fills a text of 19 characters, of which the date is taken from the first 8 and the time,
// in heading_time, from the last 8.
std::string heading_date() {
    std::string t(19, ' ');
    DATTXT(t, 10);
    return t.substr(0, 8);
}

std::string heading_time() {
    std::string t(19, ' ');
    DATTXT(t, 10);
    return t.substr(11, 8);
}

// Counts come first because they decide which arrays are asked for; a negative count is taken as
// 0. An array whose count is 0 is not fetched, and its view stays as it was. It may be called
// again on the same view, as book_property_arrays does: the writer's own ids and eccentricities
// are then kept in place of the model's. False means that the model's status is bad and the view
// must not be used.
bool read_model(const ModelReader& m, ModelView& v) {
    const auto count = [&](Param p) { return std::max<std::int64_t>(m.count(p), 0); };
    v.nnp = count(prm::NNP);
    v.nel = count(prm::NEL);
    v.nma = count(prm::NMA);
    v.nge = count(prm::NGE);
    v.nlc = count(prm::NLC);
    v.ntrans = count(prm::NTRANS);
    v.necc = count(prm::NECC);
    v.nldcs = count(prm::NLDCS);
    v.mxgepr = count(prm::MXGEPR);
    v.mxmapr = count(prm::MXMAPR);
    v.lunout = static_cast<int>(m.count(prm::LUNOUT));
    if (!m.ok()) return false;
    if (v.nnp > 0) {
        // With own ids the view is set to the writer's copy again, so a second reading does not
        // bring back the model's ids.
        v.mnpex = v.own_ids ? ConstIntArray(v.node_ids) : m.array(arr::MNPEX);
        v.nboun = m.array(arr::NBOUN);
        v.tcoord = m.array(arr::TCOORD);
    }
    if (v.nel > 0) {
        v.melex = m.array(arr::MELEX);
        v.meltyp = m.array(arr::MELTYP);
        v.melgeo = m.array(arr::MELGEO);
        v.melmat = m.array(arr::MELMAT);
        v.melloc = m.array(arr::MELLOC);
        v.mpmnpc = m.array(arr::MPMNPC);
        v.mnpc = m.array(arr::MNPC);
        if (v.own_eccentricities)
            v.melecc = v.eccentricities;
        else if (m.booked(arr::MELECC))
            v.melecc = m.array(arr::MELECC);
        if (m.booked(arr::MELFLD)) v.melfld = m.array(arr::MELFLD);
    }
    if (v.nge > 0) {
        v.mgetyp = m.array(arr::MGETYP);
        v.mexgeo = m.array(arr::MEXGEO);
        v.tcrgeo = m.array(arr::TCRGEO);
    }
    if (v.nma > 0) {
        v.matyp = m.array(arr::MATYP);
        v.mexmat = m.array(arr::MEXMAT);
        v.tmapa = m.array(arr::TMAPA);
    }
    if (v.nlc > 0) v.zloc = m.array(arr::ZLOC);
    if (v.necc > 0) v.ecc = m.array(arr::ECC);
    if (v.nldcs > 0) {
        v.mexloa = m.array(arr::MEXLOA);
        v.conloa = m.array(arr::CONLOA);
        if (m.booked(arr::DISLOA)) v.disloa = m.array(arr::DISLOA);
    }
    v.tnmass = m.booked(arr::TNMASS) ? m.array(arr::TNMASS) : ConstRealView();
    // Stands after the reads above, which would otherwise put the model's order back. Nodes,
    // supports, coordinates, element nodes, loads and masses change over together, since a node
    // number means the same row in each of them.
    if (v.reordered) {
        const ModelView::NodeOrder& o = *v.reordered;
        if (v.nnp > 0) {
            v.mnpex = o.mnpex;
            v.nboun = o.nboun;
            v.tcoord = std::span<const double>(o.tcoord);
        }
        if (v.nel > 0) v.mnpc = o.mnpc;
        if (v.nldcs > 0) v.conloa = std::span<const double>(o.conloa);
        v.tnmass = std::span<const double>(o.tnmass);
    }
    return m.ok();
}

// Hands on the views as they stand, including the writer's own eccentricities and a new node
// order, so it belongs after read_model.
ElementPlacement ModelView::placement() const {
    return {.nel = nel, .mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc};
}

namespace {

// The writer's own COPY of what VIEW shows, made the first time (OWN says
// whether it is); VIEW shows the copy from then on.
IntArray own_copy(ConstIntArray& view, std::vector<Word>& copy, bool& own) {
    // A later call must not copy again: it would lose what the writer has changed, and VIEW by
    // then shows COPY itself, which assign may not read from.
    if (!own) {
        copy.assign(view.begin(), view.end());
        own = true;
        view = copy;
    }
    return copy;
}

}  // namespace

// Gives the writer node ids it may change without touching the model. The array returned looks
// into the view's own vector, so it is good only as long as V lives.
IntArray own_node_ids(ModelView& v) { return own_copy(v.mnpex, v.node_ids, v.own_ids); }

IntArray own_eccentricities(ModelView& v) { return own_copy(v.melecc, v.eccentricities, v.own_eccentricities); }

// Provides the element properties and a work array for the section routines, then reads the model
// into V again. When the model already has a MELPRP, the properties go into a vector of V instead,
// so the model's stay as they are; MELPRP then lives no longer than V.
bool book_property_arrays(const ModelReader& m, Scratch& scratch, ModelView& v, std::int64_t scratch_words,
                          IntArray& melprp, IntArray& mscra) {
    // At least one word, so that a model without elements still gets an array.
    const std::int64_t n = std::max<std::int64_t>(v.nel, 1);
    if (m.booked(arr::MELPRP)) {
        v.properties.assign(static_cast<std::size_t>(n), 0);
        melprp = v.properties;
    } else {
        // The element properties outlive the call: the writer reads them to
        // its end, and leaves them booked (a booking moves no array booked
        // before it, so the view stays good).
        Scratch lasting(m);
        melprp = lasting.book(arr::MELPRP, n, kLastingScratch);
        lasting.keep();
    }
    mscra = scratch.book(arr::MSCRA, scratch_words);
    return m.ok() && read_model(m, v);
}

// The first reference that leads outside the model; empty when none does.
static std::string bad_reference(const ModelView& v) {
    // Lengths are tested before contents, because the loop over the elements reads the very arrays
    // whose lengths are settled first. The text returned completes the message of
    // references_inside.
    const auto size = [](auto a) { return static_cast<std::int64_t>(a.size()); };
    // Counts whole rows, and none for a width of 0, which would otherwise be a division by zero. A
    // model with geometries but no values per geometry is therefore turned down.
    const auto real_rows = [](ConstRealView a, std::int64_t width) { return width > 0 ? a.size() / width : 0; };
    if (size(v.mnpex) < v.nnp || size(v.nboun) < 6 * v.nnp || v.tcoord.size() < 3 * v.nnp)
        return "node arrays shorter than the nodes";
    if (v.nel > 0) {
        for (ConstIntArray a : {v.melex, v.meltyp, v.melgeo, v.melmat, v.melloc})
            if (size(a) < v.nel) return "element arrays shorter than the elements";
        // One more pointer than elements: the nodes of element e end just before where those of e
        // + 1 begin, so the last element needs a pointer after it.
        if (size(v.mpmnpc) < v.nel + 1) return "element node pointers shorter than the elements";
        if (!v.melecc.empty() && size(v.melecc) < iw_at(v.mpmnpc, v.nel + 1) - 1)
            return "element eccentricities shorter than the element nodes";
        if (!v.melfld.empty() && size(v.melfld) < v.nel) return "flooding flags shorter than the elements";
    }
    if (size(v.mgetyp) < v.nge || size(v.mexgeo) < v.nge || real_rows(v.tcrgeo, v.mxgepr) < v.nge)
        return "geometry arrays shorter than the geometries";
    if (size(v.matyp) < v.nma || size(v.mexmat) < v.nma || real_rows(v.tmapa, v.mxmapr) < v.nma)
        return "material arrays shorter than the materials";
    if (v.zloc.size() < 3 * v.nlc) return "local axes shorter than their count";
    if (v.ecc.size() < 9 * v.necc) return "eccentricities shorter than their count";
    if (v.nldcs > 0 && (size(v.mexloa) < v.nldcs || v.conloa.size() < 6 * v.nnp * v.nldcs))
        return "node loads shorter than the load cases";
    if (v.disloa.size() > 0 && v.disloa.size() < 6 * v.nel * v.nldcs)
        return "line loads shorter than the load cases";
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const std::string id = " of element " + std::to_string(iw_at(v.melex, e));
        const std::int64_t first = iw_at(v.mpmnpc, e), last = iw_at(v.mpmnpc, e + 1) - 1;
        // Pointers 5 and 7 give entries 5 to 6; pointers 5 and 5 give last = 4 = first - 1, an
        // element without nodes, which is let through.
        if (first < 1 || last < first - 1 || last > size(v.mnpc)) return "node list" + id;
        for (std::int64_t k = first; k <= last; ++k) {
            const Word n = iw_at(v.mnpc, k);
            if (n < 1 || n > v.nnp) return "node" + id;
            // An eccentricity of 0 passes and means no row of ECC; so do a geometry and a material
            // of 0 below. Code that follows such a number must test for 0 first.
            if (!v.melecc.empty() && (iw_at(v.melecc, k) < 0 || iw_at(v.melecc, k) > v.necc))
                return "eccentricity" + id;
        }
        if (iw_at(v.melgeo, e) < 0 || iw_at(v.melgeo, e) > v.nge) return "geometry" + id;
        if (iw_at(v.melmat, e) < 0 || iw_at(v.melmat, e) > v.nma) return "material" + id;
        // MELLOC of a spring to ground names its transformation, or minus a
        // node (its axes given by the node); a beam of type 49 may hold
        // minus a node's id.
        const Word type = iw_at(v.meltyp, e), loc = iw_at(v.melloc, e);
        // The upper limit depends on the type: springs to ground count in the transformations, the
        // others in the local axes. With 10 nodes, -10 passes for a spring to ground and -11 does
        // not.
        if (type == elt::kSpringToGround || type == elt::kGroundSpring48) {
            if (loc < -v.nnp || loc > v.ntrans) return "transformation" + id;
        } else if (loc > v.nlc || (loc < 0 && type != elt::kTwoNodeSpring)) {
            return "local axis" + id;
        }
    }
    return {};
}

// Call it after read_model and before anything follows a reference. It tells the first bad
// reference only, so a model put right may be turned down again for the next.
bool references_inside(const ModelView& v) {
    const std::string bad = bad_reference(v);
    if (bad.empty()) return true;
    report("   Reference outside the model: " + bad);
    return false;
}

namespace {

// The rows of A (WIDTH values each, ROWS of them) with a value above 1.0E-20.
std::int64_t rows_with_values(ConstRealView a, std::int64_t rows, int width) {
    std::int64_t n = 0;
    // An array shorter than ROWS is counted as far as its whole rows go, and an empty one gives 0.
    // Values are numbered from 1: with a width of 6, row 2 is values 7 to 12. The break counts a
    // row once however many values it has.
    for (std::int64_t r = 1; r <= std::min(rows, a.size() / width); ++r)
        for (int k = 1; k <= width; ++k)
            if (std::abs(a[width * (r - 1) + k]) > 1.0e-20) {
                ++n;
                break;
            }
    return n;
}

}  // namespace

HingeJoins hinge_joins(const ModelReader& m, const ModelView& v) { return hinge_joins(m, v, v.meltyp); }

// TYPES stands in for the model's element types, so a writer that treats some elements as another
// type can have the joins found on its own terms; it needs one entry per element. Without a booked
// MELTRANS that view stays empty.
HingeJoins hinge_joins(const ModelReader& m, const ModelView& v, ConstIntArray types) {
    JoinArrays a{.nnp = v.nnp, .nel = v.nel, .nma = v.nma, .mxmapr = v.mxmapr, .meltyp = types,
                 .mnpc = v.mnpc, .mpmnpc = v.mpmnpc, .melmat = v.melmat, .matyp = v.matyp,
                 .meltrans = {}, .tcoord = v.tcoord, .tmapa = v.tmapa};
    if (v.nel > 0 && m.booked(arr::MELTRANS)) a.meltrans = m.array(arr::MELTRANS);
    return HingeJoins(a);
}

// Elements are passed over when their type is among KEPT or when JOINS has taken them up as
// springs, which count_joins tells of; otherwise such a spring would be told twice.
void count_elements_left_out(const ModelView& v, std::initializer_list<Word> kept, std::string_view format,
                             const HingeJoins& joins, WrittenLosses& losses) {
    const std::string no = " (no " + std::string(format) + " element)";
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word t = iw_at(v.meltyp, e);
        if (std::find(kept.begin(), kept.end(), t) != kept.end() || joins.spring(e)) continue;
        losses.add(joins.kind_words(e, t) + no, 1);
    }
}

void count_joins(const ModelReader& m, const ModelView& v, const HingeJoins& joins, bool releases, NodeData written,
                 WrittenLosses& losses) {
    joins.count(losses, releases);
    count_joined_nodes(m, v, joins, written, losses);
}

// Tells what sat on nodes that were joined to another. A support counts once per node, a load once
// per node and load case: a node fixed in four directions and loaded in three cases adds 1 and 3.
// Loads and masses are told here only when WRITTEN says the format carries them.
void count_joined_nodes(const ModelReader& /*m*/, const ModelView& v, const HingeJoins& joins, NodeData written,
                        WrittenLosses& losses) {
    if (!joins.any()) return;
    std::int64_t supports = 0, loads = 0, masses = 0;
    const ConstRealView tnmass = v.tnmass;
    const auto any = [](ConstRealView a, std::int64_t row) {
        for (int k = 1; k <= 6; ++k)
            if (std::abs(a[6 * (row - 1) + k]) > 1.0e-20) return true;
        return false;
    };
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        if (!joins.joined_away(n)) continue;
        for (int d = 1; d <= 6; ++d)
            if (const Word c = iw_at(v.nboun, 6 * (n - 1) + d); c == 1 || c == 2) {
                ++supports;
                break;
            }
        for (std::int64_t c = 1; c <= v.nldcs; ++c)
            if (any(v.conloa, v.nnp * (c - 1) + n)) ++loads;
        // The length test covers a model without node masses, whose view is empty.
        if (tnmass.size() >= 6 * n && any(tnmass, n)) ++masses;
    }
    losses.add(loss::kJoinedNodeSupports, supports);
    if (written.loads) losses.add(loss::kJoinedNodeLoads, loads);
    if (written.masses) losses.add(loss::kJoinedNodeMasses, masses);
}

// Counts rows, one per node or element and load case, so a node loaded in two cases counts twice;
// gravity has one row of three values per case. KINDS names the loads the format does not carry.
void count_loads_left_out(const ModelReader& m, const ModelView& v, LoadKinds kinds, WrittenLosses& losses) {
    if (v.nldcs == 0) return;
    if (kinds.node) losses.add("Node loads", rows_with_values(v.conloa, v.nnp * v.nldcs, 6));
    if (kinds.line && v.disloa.size() > 0) losses.add("Line loads of elements", rows_with_values(v.disloa, v.nel * v.nldcs, 6));
    if (kinds.surface && m.booked(arr::SURLOA))
        losses.add("Surface loads of elements", rows_with_values(m.array(arr::SURLOA), v.nel * v.nldcs, 6));
    if (kinds.gravity && m.booked(arr::VOLMLO))
        losses.add("Gravity loads", rows_with_values(m.array(arr::VOLMLO), v.nldcs, 3));
}

void count_masses_left_out(const ModelReader& m, const ModelView& v, WrittenLosses& losses) {
    if (m.booked(arr::TNMASS)) losses.add("Node masses", rows_with_values(v.tnmass, v.nnp, 6));
}

void count_element_masses_left_out(const ModelReader& m, const ModelView& v, WrittenLosses& losses) {
    if (v.nel == 0) return;
    const std::int64_t width = m.count(prm::MXADPR);
    if (m.booked(arr::ADMA) && width >= 1) {
        const ConstRealView adma = m.array(arr::ADMA);
        std::int64_t n = 0;
        // Stops at the last element whose row lies whole inside the array. Of each row at most the
        // first three values are looked at, and one that is not 0 is enough to count the element.
        for (std::int64_t e = 1; e <= v.nel && width * e <= adma.size(); ++e)
            for (std::int64_t k = 1; k <= std::min<std::int64_t>(width, 3); ++k)
                if (adma[width * (e - 1) + k] != 0.0) {
                    ++n;
                    break;
                }
        losses.add("Added masses of elements (per length; not written)", n);
    }
    if (m.booked(arr::X_ELMASS)) {
        const ConstRealView extra = m.array(arr::X_ELMASS);
        std::int64_t n = 0;
        for (std::int64_t e = 1; e <= std::min(v.nel, extra.size()); ++e)
            if (extra[e] > 1.0e-10) ++n;
        losses.add("Extra element masses (not written)", n);
    }
}

// A spring to ground holds its node alone. The other types must have a node that differs from
// their first, so an element with one node, or with the same node throughout, holds nothing.
bool holds_nodes(const ModelView& v, std::int64_t e) {
    // The elements of stiffness: beams, springs, shells, solids and
    // superelements; a mass, a load element, a blade replaced by its beams,
    // a pile axis, a buoyancy, vessel or equipment element holds nothing.
    static constexpr int kHolding[] = {
        elt::kBeam,          elt::kBeam10,           elt::kThreeNodeBeam,   elt::kZeroLengthBeam,
        elt::kTwoNodeSpring40, elt::kTwoNodeSpring,  elt::kReferenceBeam,   elt::kFrictionBeam,
        elt::kZeroLengthSpring, elt::kZeroLengthSpring496, elt::kZeroLengthSpring498, elt::kMembrane,
        elt::kTriShell3,     elt::kQuadShell,        elt::kTriShell,        elt::kTri6Shell,
        elt::kQuad8Shell,    elt::kTriShell59,       elt::kQuadShell60,     elt::kSolid,
        elt::kSuperelement};
    static constexpr int kGround[] = {elt::kSpringToGround, elt::kGroundSpring48, elt::kGroundSpring181,
                                      elt::kGroundSpring484, elt::kGroundSpring486};
    const Word t = iw_at(v.meltyp, e);
    if (std::find(std::begin(kGround), std::end(kGround), t) != std::end(kGround)) return true;
    if (std::find(std::begin(kHolding), std::end(kHolding), t) == std::end(kHolding)) return false;
    for (std::int64_t k = 2; k <= v.nodes(e); ++k)
        if (v.node(e, k) != v.node(e, 1)) return true;
    return false;
}

// Finds nodes that a left-out element used to hold and where now a single written element ends
// free. Take beam 1 on nodes 1-2, beam 2 on nodes 2-3 and a support at node 1: with beam 2 left
// out, node 2 has one use and no support, so beam 1 is told; node 3 has no use and is passed over.
// WRITTEN and HOLDER are indexed by element number from 1, and an element past their end reads as
// not set.
void tell_hanging(const ModelView& v, const std::vector<char>& written, const std::vector<char>& holder,
                  const HingeJoins* joins, int lpu, WrittenLosses& losses) {
    const auto at = [&](std::int64_t n) { return joins != nullptr ? joins->node(n) : n; };
    const auto flag = [](const std::vector<char>& f, std::int64_t e) {
        return e < static_cast<std::int64_t>(f.size()) && f[static_cast<std::size_t>(e)] != 0;
    };
    const auto nnp = static_cast<std::size_t>(std::max<std::int64_t>(v.nnp, 0));
    // Per node as written: the written elements on it (the last of them),
    // and whether a support holds it.
    std::vector<std::int32_t> uses(nnp + 1, 0);
    std::vector<std::int64_t> user(nnp + 1, 0);
    std::vector<char> supported(nnp + 1, 0);
    std::vector<std::int64_t> seen;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (!flag(written, e)) continue;
        // Joined nodes can make two nodes of an element one; SEEN lets the element count once
        // there, or a node with one element would look held by two.
        seen.clear();
        for (std::int64_t k = 1; k <= v.nodes(e); ++k) {
            const std::int64_t n = at(v.node(e, k));
            if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
            seen.push_back(n);
            ++uses[static_cast<std::size_t>(n)];
            user[static_cast<std::size_t>(n)] = e;
        }
    }
    // A support on a node that was joined away counts for the node it was joined to. A prescribed
    // degree of freedom (2) holds as a fixed one (1) does.
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int d = 1; d <= 6; ++d)
            if (const Word c = iw_at(v.nboun, 6 * (n - 1) + d); c == 1 || c == 2)
                supported[static_cast<std::size_t>(at(n))] = 1;
    std::vector<char> told(nnp + 1, 0);
    std::vector<std::int64_t> hanging;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (!flag(holder, e) || flag(written, e)) continue;
        for (std::int64_t k = 1; k <= v.nodes(e); ++k) {
            const auto n = static_cast<std::size_t>(at(v.node(e, k)));
            // With exactly one use, USER names the one written element on the node. TOLD keeps a
            // node from being told again when several left-out elements meet there.
            if (uses[n] != 1 || supported[n] != 0 || told[n] != 0) continue;
            told[n] = 1;
            const std::int64_t w = user[n];
            const std::string line = "   Element " + std::to_string(iw_at(v.melex, w)) + " left on node " +
                                     std::to_string(iw_at(v.mnpex, static_cast<std::int64_t>(n))) +
                                     ", which no other written element or support holds (element " +
                                     std::to_string(iw_at(v.melex, e)) + " left out): a mechanism";
            // The first ten go through report, the rest to the print unit LPU only, so a badly cut
            // model does not flood the report. The list handed to LOSSES holds them all, with an
            // element twice if both its ends hang.
            if (hanging.size() < 10) {
                report(line);
            } else {
                unit_write_line(lpu, line);
            }
            hanging.push_back(iw_at(v.melex, w));
        }
    }
    losses.add_listed(kHanging, std::move(hanging));
}

// A pipe reads "a pipe (type 1)". A type that is not in the table still gets a usable text, "a
// geometry of type N".
std::string geometry_kind(Word type) {
    struct Name {
        Word type;
        std::string_view name;
    };
    static constexpr Name kNames[] = {
        {geo::kPipe, "a pipe"},
        {geo::kIProfile, "an I profile"},
        {geo::kBox, "a box"},
        {geo::kGeneralBeam, "a general beam"},
        {geo::kLSection, "an L-section"},
        {geo::kWing, "a wing profile"},
        {geo::kUnsymmetricI7, "an unsymmetric I"},
        {geo::kUnsymmetricI8, "an unsymmetric I"},
        {geo::kArbitraryOpen, "an arbitrary open section"},
        {geo::kPlate, "a plate thickness"},
        {geo::kBuoyancy, "a buoyancy geometry"},
        {geo::kLs, "an LS geometry"},
        {geo::kBar, "a solid bar"},
        {geo::kComposite, "a composite section"},
        {geo::kVessel, "a vessel geometry"},
        {geo::kPlate2, "a plate thickness"},
        {geo::kHorizontalTank, "a horizontal tank"},
        {geo::kVerticalTank, "a vertical tank"},
        {geo::kPipeInPipe, "a pipe in pipe"},
    };
    const std::string code = "type " + std::to_string(type);
    for (const Name& n : kNames)
        if (n.type == type) return std::string(n.name) + " (" + code + ")";
    return "a geometry of " + code;
}

// Counts ends, not hinges: an end with three released directions adds 1, and a beam released at
// both ends adds 2. Without MELFIX there are none.
std::int64_t hinged_beam_ends(const ModelReader& m, const ModelView& v) {
    if (!m.booked(arr::MELFIX)) return 0;
    const ConstIntArray melfix = m.array(arr::MELFIX);
    std::int64_t n = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        for (std::int64_t k = v.first(e); k <= v.first(e) + 1 && k <= static_cast<std::int64_t>(melfix.size()); ++k) {
            Word code = iw_at(melfix, k);
            bool released = false;
            // The code holds one decimal digit per direction, 0 for released, read from the right.
            // Six digits are always read, because leading zeros are lost in a number: 11111 stands
            // for 011111 and its sixth digit reads as released.
            for (int d = 0; d < 6; ++d, code /= 10) released = released || code % 10 == 0;
            if (released) ++n;
        }
    }
    return n;
}

bool section_properties(const ModelView& v, std::int64_t g, std::array<double, 60>& cro, int lpu,
                        std::string_view routine) {
    cro.fill(0.0);
    const Word type = iw_at(v.mgetyp, g);
    if (type != geo::kPipe && type != geo::kIProfile && type != geo::kBox) return true;
    // The library is handed a copy of the row: the model's stays as it is.
    std::vector<double> row(static_cast<std::size_t>(v.mxgepr));
    for (std::int64_t k = 1; k <= v.mxgepr; ++k) row[static_cast<std::size_t>(k - 1)] = v.geo(g, k);
    int st = 0;
    GEO2CR(RealView(std::span<double>(row)), RealView(std::span<double>(cro)), type, lpu, st);
    if (st == 0) return true;
    fail_old_spaced(lpu, routine, st);
    return false;
}

}  // namespace korvane::xport
