/*
 * Moves one superelement's records from the record store into the model's arrays, in the rows
 * behind those of the superelements read before it. SUBFIR narrows the record index to the
 * superelement and find_placement fetches its rotation and translation; the readers then walk the
 * narrowed index held in a SuperWindow. External numbers are raised by the window's id offset,
 * rows by its node and element offsets, and vectors are turned by its placement. Elements need the
 * node count, and loads need the stored elements and coordinates, so nodes, elements and loads go
 * in that order. A failure writes its lines and steps the status down.
 */
#include "modelin/superelement_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "modelin/sesam_finders.h"
#include "modelin/sesam_geometries.h"
#include "modelin/sesam_load_cards.h"
#include "modelin/sesam_materials.h"
#include "properties/refused_records.h"
#include "records/record_store.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// The limit below which a coordinate counts as set (unset ones hold the
// 4-byte 9.99E20 widened).
constexpr double kSetBelow = 9.8901e20;
// 1E-10 as a 4-byte real, widened.
constexpr double kTiny = 1.0000000133514320e-10;

// The two empty lines before the lines of a refusal, on the print file and
// the terminal.
void blank2(int lpu) {
    refusal_blank(lpu);
    refusal_blank(lpu);
}

// The routine line of a failure (as fail writes it); the caller steps the
// status after the detail lines.
void slash_error(int lpu, std::string_view name) {
    // The step goes into this local and is dropped, so one failure does not lower the caller's
    // status twice.
    int unstepped = 0;
    fail(lpu, name, unstepped);
}

// "   Error during read of *NAME    *  input: " / "   Too few parameters given      : " n
void too_few(int lpu, std::string_view name, std::int64_t n) {
    refusal_head(lpu, name);
    refusal_detail(lpu, "   Too few parameters given      : ", n);
}

// An id shifted by the superelement's offset must fit a 4-byte word.
bool shifted(std::int64_t id, std::int64_t offset, Word& out, std::string_view what, int lpu) {
    // Id 12 with offset 1000 becomes 1012. Id 0 with offset 1000 would pass as 1000, so callers
    // test the unshifted id for values below 1 before coming here. On false, out keeps its old
    // value and the caller steps the status.
    const std::int64_t v = id + offset;
    if (v >= 1 && v <= ids::kLargestId) {
        out = static_cast<Word>(v);
        return true;
    }
    blank2(lpu);
    refusal_text(lpu, v < 1 ? "   Generated id below 1"
                         : "   Generated id above " + std::to_string(ids::kLargestId) +
                               ", the largest id the written files hold");
    refusal_text(lpu, "   Kind                                       : " + std::string(what));
    refusal_detail(lpu, "   Id in the superelement file                : ", id);
    refusal_detail(lpu, "   Superelement id offset                     : ", offset);
    return false;
}

// The room of a table is exhausted.
void no_room(int lpu, std::string_view what, std::int64_t room) {
    blank2(lpu);
    refusal_text(lpu, "   More " + std::string(what) + " than the model has room for");
    refusal_detail(lpu, "   Room                                       : ", room);
}

// Walks the records of identifier NAME in the narrowed index; F returns
// false to stop after a failure, and the record is then named with its
// line on the print file LPU and the terminal. At most LIMIT records.
template <typename F>
bool walk(const SuperWindow& w, int lpu, RecordId name, std::int64_t limit, F f) {
    const int id = name.id();
    std::int64_t p = 0;
    // Reaching the limit ends the walk with true, as running out of records does; records past it
    // are left unread without a line. K is the record's ordinal within its identifier, starting at
    // 1.
    for (std::int64_t k = 1; k <= limit; ++k) {
        NXTREC(id, w.mfirst, w.mlast, w.recs, p);
        if (p == 0) break;
        const StoredRecord r(w.recs, p);
        if (f(r, k)) continue;
        // Written after f has put out its own detail lines, so the record's text follows the
        // reason for its refusal.
        refusal_record(lpu, r, w.lines);
        return false;
    }
    return true;
}

// K is the position of the first of three consecutive values in the record. This turns the vector
// without moving it, which suits forces, directions and offsets but not coordinates.
void rotate_into(const Placement& pl, const StoredRecord& r, std::int64_t k, double out[3]) {
    const double x[3] = {r.v(k), r.v(k + 1), r.v(k + 2)};
    pl.rotate(x, out);
}

}  // namespace

// The matrix lies row by row in r. With r = 0 -1 0, 1 0 0, 0 0 1 the vector (1, 0, 0) becomes (0,
// 1, 0). Out must not overlap x, because out[0] is written before the later rows have read x[0].
void Placement::rotate(const double x[3], double out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = r[3 * i] * x[0] + r[3 * i + 1] * x[1] + r[3 * i + 2] * x[2];
}

// Handles one identifier per call: a single pass over the window finds the IDENT record of
// superelement s and then notes the first and last record of the identifier behind it. A later
// IDENT record does not end the search, so wend has to mark the end of the superelement's records.
void SUBFIR(RealView recs, IntArray mfirst, IntArray mlast, std::string_view name, std::int64_t s,
            std::int64_t wstart, std::int64_t wend, int lpu, int& ierr) {
    constexpr int ident = RecordId("IDENT").id();
    const int id = KEYIDX(name);
    // Identifier numbers index mfirst and mlast from 1. The length is tested on mfirst, so mlast
    // must be at least as long.
    if (id <= 0 || static_cast<std::size_t>(id) > mfirst.size()) {
        slash_error(lpu, "SUBFIR");
        --ierr;
        return;
    }
    // The IDENT record of the superelement, then the identifier's first and
    // last record in the window.
    std::int64_t p = wstart, at = 0;
    std::int64_t first = 0, last = 0;
    // Both the identifier word and the count word behind it must lie in the store before a record
    // is looked at. A wstart below 1 skips the loop and ends in the refusal for a superelement
    // that is not found.
    while (p >= 1 && p + 1 <= recs.size() && p <= wend) {
        const StoredRecord r(recs, p);
        const double ident_of = recs[p];
        if (at == 0 && ident_of == ident && r.i64(2) == s) {
            at = p;
        } else if (at != 0 && ident_of == id) {
            if (first == 0) first = p;
            last = p;
        }
        // A record is its identifier, its count and then that many values. One at position 10 with
        // 4 values is followed by one at 16.
        p += record_count(recs, p) + 2;
    }
    if (at == 0) {
        slash_error(lpu, "SUBFIR");
        refusal_detail(lpu, "   Error during processing superelement number: ", s);
        refusal_text(lpu, "   Superelement no. not found at any *IDENT* record ! ");
        --ierr;
        return;
    }
    // The index is changed only once the IDENT record has been found. An identifier without
    // records in the window gets 0 in both entries, which replaces what an earlier superelement
    // left there.
    iw_at(mfirst, id) = static_cast<Word>(first);
    iw_at(mlast, id) = static_cast<Word>(last);
}

// Fills the rotation and translation that the other readers use through the window. On failure
// place is left as it was, and since there is no status parameter the caller has to act on the
// false.
bool find_placement(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t s,
                    Placement& place, int lpu) {
    const std::int64_t p = SesamFinder(RecordId("GELMNT2").id(), 3, mfirst, mlast, recs).at(s, 0);
    if (p == 0) {
        blank2(lpu);
        refusal_detail(lpu, "   No GELMNT2 record places superelement      : ", s);
        return false;
    }
    const StoredRecord r(recs, p);
    if (r.n() < 16) {
        too_few(lpu, "GELMNT2", r.n());
        return false;
    }
    // Values 5 to 13 are the matrix row by row, so value 8 becomes r[3], the start of the second
    // row. Values 14 to 16 are the translation, which is why the record needs at least 16 values.
    for (int k = 0; k < 9; ++k) place.r[k] = r.v(5 + k);
    for (int k = 0; k < 3; ++k) place.t[k] = r.v(14 + k);
    return true;
}

// Takes the three kinds of material record in turn and gives each accepted one the next row after
// from. Count grows with each stored row, so after a failure it tells how many were stored before
// it, and the kinds still to come are not read.
void read_superelement_materials(const SuperWindow& w, const PropertyTable& t, std::int64_t from,
                                 std::int64_t& count, int lpu, int& ierr) {
    const std::int64_t nma = t.n, mxmapr = t.width;
    const IntArray mexmat = t.ids;
    const IntArray matyp = t.types;
    const RealView tmapa = t.rows;
    count = 0;
    // The number of complete rows that fit in the ids, the types and the values together; a row
    // width of 0 gives no room instead of a division by zero.
    const std::int64_t room = std::min<std::int64_t>(
        {static_cast<std::int64_t>(mexmat.size()), static_cast<std::int64_t>(matyp.size()),
         mxmapr > 0 ? tmapa.size() / mxmapr : 0});
    // Shared by the three kinds, so a number used for an elastic material cannot be used again for
    // a spring. It starts empty at each call and therefore does not see the numbers of other
    // superelements.
    std::unordered_set<Word> seen;
    const auto header = [&](std::string_view name) {
        blank2(lpu);
        refusal_text(lpu, std::string("   Error during read of  ") + name8(name).substr(0, 7) + " - input: ");
    };
    // A new row for material NUMBER of identifier NAME (ordinal K).
    const auto take = [&](std::string_view name, std::int64_t number, std::int64_t k, Word code,
                          std::int64_t words, std::int64_t& row) {
        // The number is tested before the shift, since the offset could lift an illegal 0 into the
        // legal range. The record's ordinal is printed beside it to help find the line.
        if (number < 1) {
            if (name != "MGSPRNG") {
                blank2(lpu);
                refusal_text(lpu, "   Error in routine *SUBMA1*              ");
            }
            header(name);
            refusal_detail(lpu, "   Illegal material number  ( external )      : ", number);
            refusal_detail(lpu, "                            ( internal )      : ", k);
            refusal_detail(lpu, "   Total number of materials                  : ", nma);
            return false;
        }
        Word ext = 0;
        if (!shifted(number, w.id_offset, ext, "material", lpu)) return false;
        if (seen.contains(ext)) {
            header(name);
            refusal_detail(lpu, "   Material doubly defined  ( external no. )  : ", ext);
            refusal_detail(lpu, "   Total number of materials                  : ", nma);
            return false;
        }
        if (from + count + 1 > room) {
            no_room(lpu, "materials", room);
            return false;
        }
        // Words is the highest word of the row that the caller will touch, not the number of
        // values it copies. This test is what keeps the writes made after take from running into
        // the next material's row.
        if (words > mxmapr) {
            header(name);
            refusal_detail(lpu, "   Too many data defined for material  no.    : ", ext);
            return false;
        }
        seen.insert(ext);
        // With from = 3 and count = 2 the material gets row 6; at a width of 36 its words are 181
        // to 216. Nothing has been stored up to this point, so a refused material leaves no
        // half-filled row.
        row = from + count + 1;
        iw_at(mexmat, row) = ext;
        iw_at(matyp, row) = code;
        // The clearing matters beyond tidiness: a short record leaves words unset, and the elastic
        // branch below reads word 7 without having written it.
        for (std::int64_t j = 1; j <= mxmapr; ++j) tmapa.set((row - 1) * mxmapr + j, 0.0);
        ++count;
        return true;
    };
    // Take writes the lines of a refusal but leaves the status alone; this is the one step for it.
    // It returns false so that a handler can end the walk in the same statement.
    const auto fail = [&] {
        --ierr;
        return false;
    };

    // MISOSEL: elastic (code 10), or elastic-plastic (code 1) when value 7
    // is 1, with the yield stress in word 3 and the density in word 4.
    if (!walk(w, lpu, "MISOSEL", nma, [&](const StoredRecord& r, std::int64_t k) {
            if (r.n() < 2) {
                too_few(lpu, "MISOSEL", r.n());
                return fail();
            }
            const bool plastic = r.has(7) && r.i64(7) == 1;
            // Value j + 1 goes to word j: values 2 to 8 for a plastic material, 2 to 6 for an
            // elastic one, and fewer when the record is shorter.
            const std::int64_t copy = std::min<std::int64_t>(plastic ? 7 : 5, r.n() - 1);
            std::int64_t row = 0;
            // Seven words are asked for even when five are copied, because the exchange below
            // reads word 7 in both cases.
            if (!take("MISOSEL", r.i64(1), k, plastic ? 1 : 10, 7, row)) return fail();
            const std::int64_t b = (row - 1) * mxmapr;
            for (std::int64_t j = 1; j <= copy; ++j) tmapa.set(b + j, r.v(j + 1));
            // Word 3 must be saved before word 7 replaces it. If values 2 to 8 are 10, 20, 30, 40,
            // 50, 60, 70, the row ends as 10, 20, 70, 30, 50, 60, 70, and value 5 is dropped. For
            // an elastic material word 7 is still 0, so word 3 becomes 0.
            const double w3 = tmapa[b + 3];
            tmapa.set(b + 3, tmapa[b + 7]);
            tmapa.set(b + 4, w3);
            return true;
        }))
        return;
    // MGSPRNG: the 21 terms of the lower triangle, expanded to the 6 x 6 matrix.
    if (!walk(w, lpu, "MGSPRNG", nma, [&](const StoredRecord& r, std::int64_t k) {
            // A symmetric 6 x 6 matrix has 6 * 7 / 2 = 21 terms in its triangle. They stand in
            // values 3 to 23; value 2 is not read.
            if (r.n() < 23) {
                header("MGSPRNG");
                refusal_detail(lpu, "   Matrix data missing for spring number      : ", r.i64(1));
                refusal_detail(lpu, "   Total number of terms specified,(21 req)   : ", r.n() - 2);
                return fail();
            }
            std::int64_t row = 0;
            if (!take("MGSPRNG", r.i64(1), k, 5, 36, row)) return fail();
            // The full matrix fills 36 words, the number take was given, so a narrower row has
            // already been refused.
            CPYMAT(tmapa.from((row - 1) * mxmapr + 1), r.from(3), 1);
            return true;
        }))
        return;
    // MISOPL: the values from value 2 on.
    walk(w, lpu, "MISOPL", nma, [&](const StoredRecord& r, std::int64_t k) {
        std::int64_t row = 0;
        // The record's whole length after the number is passed as the word count, so a record with
        // more values than the row holds is refused, not cut.
        if (!take("MISOPL", r.i64(1), k, 2, r.n() - 1, row)) return fail();
        for (std::int64_t j = 1; j <= r.n() - 1; ++j) tmapa.set((row - 1) * mxmapr + j, r.v(j + 1));
        return true;
    });
}

// Goes through the store once per kind of section, in the order of kKinds, and gives each accepted
// record the next row after from. Count holds the rows stored, also after a failure. The first
// failure ends the reading of the kinds that follow.
void read_superelement_geometries(const SuperWindow& w, const PropertyTable& t, std::int64_t from,
                                  std::int64_t& count, int lpu, int& ierr) {
    const std::int64_t nge = t.n, mxgepr = t.width;
    const IntArray mexgeo = t.ids;
    const IntArray mgetyp = t.types;
    const RealView tcrgeo = t.rows;
    count = 0;
    const std::int64_t room = std::min<std::int64_t>(
        {nge, static_cast<std::int64_t>(mexgeo.size()), static_cast<std::int64_t>(mgetyp.size()),
         mxgepr > 0 ? tcrgeo.size() / mxgepr : 0});
    std::unordered_set<Word> stored;  // the geometries of this superelement
    GpipeInnerDiameters inner;        // its pipes taken as DY and T
    // First and last are the positions of the values copied from the record; first goes to word 1
    // of the row. Code is the type stored for the geometry.
    struct Kind {
        RecordId name;
        Word code;
        std::int64_t first, last;
    };
    static constexpr Kind kKinds[] = {{"GPIPE", 1, 2, 6},   {"GIORH", 2, 2, 12}, {"GBOX", 3, 2, 8},
                                      {"GBEAMG", 4, 3, 12}, {"GELTH", 10, 2, 2}};
    for (const Kind& kind : kKinds) {
        const bool ok = walk(w, lpu, kind.name, nge, [&](const StoredRecord& r, std::int64_t) {
            const std::int64_t g = r.i64(1);
            if (g < 1) {
                blank2(lpu);
                refusal_text(lpu, " * ERROR   IN ROUTINE SUBGE1 - INCORRECT GEOMETRY NO.");
                --ierr;
                return false;
            }
            Word ext = 0;
            if (!shifted(g, w.id_offset, ext, "geometry", lpu)) {
                --ierr;
                return false;
            }
            // A general beam section given for a geometry already read
            // (GeniE writes one beside each pipe or profile) is passed over.
            if (kind.code == 4 && stored.contains(ext)) return true;
            // A pipe the structure file cannot hold is refused at reading.
            if (kind.code == 1 && !gpipe_fits(r, "SUBGE1", lpu, ierr)) return false;
            if (from + count + 1 > room) {
                blank2(lpu);
                refusal_text(lpu, " * ERROR   IN ROUTINE SUBGE1 - NUMBER OF GEOMETRIES ");
                refusal_text(lpu, "   COUNTED NOT EQUAL TOTAL NUMBER OF GEOMETRIES");
                --ierr;
                return false;
            }
            // A short record is accepted and the words it does not reach stay 0. A GIORH with 10
            // values fills words 1 to 9 from values 2 to 10.
            const std::int64_t last = std::min(r.n(), kind.last);
            if (last - kind.first + 1 > mxgepr) {
                no_room(lpu, "geometry values", mxgepr);
                --ierr;
                return false;
            }
            const std::int64_t row = from + count + 1;
            // Entered after the last test, so the set holds just the geometries that have a row.
            stored.insert(ext);
            iw_at(mexgeo, row) = ext;
            iw_at(mgetyp, row) = kind.code;
            const std::int64_t b = (row - 1) * mxgepr;
            for (std::int64_t j = 1; j <= mxgepr; ++j) tcrgeo.set(b + j, 0.0);
            for (std::int64_t v = kind.first; v <= last; ++v) tcrgeo.set(b + v - kind.first + 1, r.v(v));
            // Has to follow the copy, which has put the record's value 2 into this same word. The
            // pipe is noted in inner at the same time, for the lines written at the end.
            if (kind.code == 1) tcrgeo.set(b + 1, inner.note(r));
            ++count;
            return true;
        });
        // The pipes noted before the failure are still told, as they are after a complete reading.
        if (!ok) return inner.tell(lpu);
    }
    inner.tell(lpu);
}

// An eccentricity row has nine words, of which this reader sets the first three and leaves the
// rest as they were. Without eccentricities in the model (necc below 1) it returns with a count of
// 0 and looks at no record.
void read_superelement_eccentricities(const SuperWindow& w, std::int64_t necc, IntArray mexecc, RealView ecc,
                                      std::int64_t from, std::int64_t& count, int lpu, int& ierr) {
    count = 0;
    if (necc < 1) return;
    const std::int64_t room = std::min<std::int64_t>(
        {necc, static_cast<std::int64_t>(mexecc.size()), ecc.size() / 9});
    walk(w, lpu, "GECCEN", necc, [&](const StoredRecord& r, std::int64_t) {
        const std::int64_t e = r.i64(1);
        Word ext = 0;
        if (e < 1 || r.n() < 4) {
            slash_error(lpu, "SUBEC1");
            blank2(lpu);
            if (e < 1) {
                refusal_text(lpu, " * ERROR   IN ROUTINE SUBEC1 - INCORRECT ECCENTRICITY NO.");
            } else {
                too_few(lpu, "GECCEN", r.n());
            }
            --ierr;
            return false;
        }
        if (!shifted(e, w.id_offset, ext, "eccentricity", lpu)) {
            --ierr;
            return false;
        }
        if (from + count + 1 > room) {
            no_room(lpu, "eccentricities", room);
            --ierr;
            return false;
        }
        const std::int64_t row = from + count + 1;
        iw_at(mexecc, row) = ext;
        double v[3];
        // An eccentricity is a distance between two points, so it turns with the superelement but
        // does not take its translation. Row 2 receives the result in words 10 to 12.
        rotate_into(w.place, r, 2, v);
        for (int j = 0; j < 3; ++j) ecc.set(9 * (row - 1) + j + 1, v[j]);
        ++count;
        return true;
    });
}

// Works in four steps: count the GNODE records, store external numbers by internal number, store
// the coordinates, then check that no node lacks them. The rows of this superelement must come in
// with 0 in mnpex and the unset mark in tcoord, since both serve to detect double definitions.
void read_superelement_nodes(const SuperWindow& w, std::int64_t nnp, IntArray mnpex, RealView tcoord,
                             std::int64_t& count, int lpu, int& ierr) {
    count = 0;
    const std::int64_t room = std::min<std::int64_t>(
        {nnp, static_cast<std::int64_t>(mnpex.size()), tcoord.size() / 3});
    const std::int64_t base = w.node_offset;
    // The node count: the number of GNODE records of the superelement.
    std::int64_t nodes = 0;
    walk(w, lpu, "GNODE", std::numeric_limits<std::int64_t>::max(), [&](const StoredRecord&, std::int64_t) {
        ++nodes;
        return true;
    });
    // Tested before anything is stored, so the rows written below lie inside both arrays. It also
    // bounds the number of nodes by nnp, so with an offset of 0 or more the limit of the next walk
    // cuts off no GNODE record.
    if (base + nodes > room) {
        slash_error(lpu, "SUBNO1");
        no_room(lpu, "nodes", room);
        --ierr;
        return;
    }
    const auto fail = [&] {
        --ierr;
        return false;
    };
    if (!walk(w, lpu, "GNODE", nnp, [&](const StoredRecord& r, std::int64_t) {
            const std::int64_t x = r.i64(1), i = r.i64(2);
            // Internal numbers must lie between 1 and the number of records. Together with the
            // test for doubles below, this leaves no gaps: three records numbered 1, 2 and 4 are
            // refused at the 4.
            if (r.n() < 2 || i < 1 || i > nodes) {
                slash_error(lpu, "SUBNO1");
                refusal_head_quoted(lpu, "GNODE");
                refusal_detail(lpu, "   Incorrect internal node number: ", i);
                refusal_detail(lpu, "   for node with external number : ", x);
                return fail();
            }
            if (x < 1) {
                slash_error(lpu, "SUBNO1");
                blank2(lpu);
                refusal_text(lpu, "   Error during read of \"GNODE\"  input ");
                refusal_detail(lpu, "   Incorrect external node number: ", x);
                return fail();
            }
            // A 0 marks a free row. The row is the node's internal number behind the nodes of
            // earlier superelements.
            if (iw_at(mnpex, base + i) != 0) {
                slash_error(lpu, "SUBNO1");
                refusal_head_quoted(lpu, "GNODE");
                refusal_detail(lpu, "   Internal node number defined twice    : ", i);
                refusal_detail(lpu, "   External number, (second time occur.) : ", x);
                return fail();
            }
            Word ext = 0;
            if (!shifted(x, w.id_offset, ext, "node", lpu)) return fail();
            iw_at(mnpex, base + i) = ext;
            return true;
        }))
        return;
    // Set once the numbering is complete. A failure above therefore leaves 0, while a failure in
    // the coordinates below leaves the full number.
    count = nodes;
    // The result of the coordinate walk is not kept; a change in the status is what shows that it
    // failed.
    const int before = ierr;
    walk(w, lpu, "GCOORD", nnp, [&](const StoredRecord& r, std::int64_t) {
        const std::int64_t i = r.i64(1);
        if (r.n() < 4 || i < 1 || i > nodes) {
            slash_error(lpu, "SUBNO1");
            refusal_head_quoted(lpu, "GCOORD");
            refusal_detail(lpu, "   Incorrect internal node number: ", i);
            return fail();
        }
        // An offset counted from 0 into an array counted from 1. With 10 nodes before this
        // superelement, its node 3 has offset 36 and words 37 to 39.
        const std::int64_t at = 3 * (base + i - 1);
        // One component below the limit is enough to show that the node already has coordinates. A
        // second record is refused even if it repeats the same position.
        if (tcoord[at + 1] < kSetBelow || tcoord[at + 2] < kSetBelow || tcoord[at + 3] < kSetBelow) {
            slash_error(lpu, "SUBNO1");
            refusal_head_quoted(lpu, "GCOORD");
            refusal_detail(lpu, "   Doubly defined coordinate for node : ", iw_at(mnpex, base + i));
            refusal_detail(lpu, "   Internal node number               : ", i);
            return fail();
        }
        // The flag selects the order of the two operations: at 0 the translation is subtracted
        // before turning, otherwise it is added afterwards. For x = (12, 0, 0), translation (10,
        // 0, 0) and a quarter turn about the third axis, the first way gives (0, 2, 0) and the
        // second (10, 12, 0).
        double x[3] = {r.v(2), r.v(3), r.v(4)};
        if (w.isutra == 0)
            for (int j = 0; j < 3; ++j) x[j] -= w.place.t[j];
        double p[3];
        w.place.rotate(x, p);
        if (w.isutra != 0)
            for (int j = 0; j < 3; ++j) p[j] += w.place.t[j];
        for (int j = 0; j < 3; ++j) tcoord.set(at + j + 1, p[j]);
        return true;
    });
    if (ierr != before) return;
    // A node without coordinates would reach the model at the unset mark.
    for (std::int64_t i = 1; i <= nodes; ++i) {
        const std::int64_t at = 3 * (base + i - 1);
        // All three components must be set here, while one set component is enough for the double
        // test above. The first node that fails is named and the check stops there.
        if (tcoord[at + 1] < kSetBelow && tcoord[at + 2] < kSetBelow && tcoord[at + 3] < kSetBelow)
            continue;
        slash_error(lpu, "SUBNO1");
        blank2(lpu);
        refusal_text(lpu, "   Line(s) \"GCOORD  \"  missing");
        refusal_detail(lpu, "   for node with external number : ", iw_at(mnpex, base + i));
        --ierr;
        return;
    }
}

namespace {

// What the two passes of read_superelement_elements share: the window, the
// element arrays, the rows before this superelement and the list entries of
// each element.
struct ElementPass {
    const SuperWindow& w;
    IntArray meltyp, melmat, melgeo, melloc, melex, mnpc, mpmnpc, melecc, nboun;
    std::int64_t nel = 0, nnodes = 0;
    int lpu = 0;
    int& ierr;
    // Refers to the caller's count, so it is up to date there even when the reading breaks off. It
    // is also the highest internal number reference() accepts.
    std::int64_t& count;
    std::int64_t eb = 0;     // elements before this superelement
    std::int64_t nb = 0;     // nodes before it
    std::int64_t room = 0;   // the element rows there are
    std::int64_t words = 0;  // the room of MNPC and MELECC
    // Indexed by internal element number minus 1, which holds because elements() appends in the
    // order of those numbers. The size is the number of nodes the record lists, which can exceed
    // the number stored.
    std::vector<Word> entries{};  // per-node list entries of each element (3 for type 23)
    std::int64_t three_node_beams = 0;

    bool fail() {
        --ierr;
        return false;
    }
    void leaving() const {
        text_line(lpu, "       Leaving SUBEL1");
        for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    }
    // Moves a reference by the id offset, except that 0 and negative values carry no id and stay
    // unshifted. With an offset of 1000 a reference 7 becomes 1007, but 0 stays 0 and does not
    // turn into a reference to 1000. Values below the range of a word are held at its lowest
    // value.
    bool shift_ref(std::int64_t v, Word& out) const {
        if (v <= 0) {
            out = static_cast<Word>(std::max<std::int64_t>(v, std::numeric_limits<Word>::min()));
            return true;
        }
        return shifted(v, w.id_offset, out, "element reference", lpu);
    }
    bool elements();
    bool reference(const StoredRecord& r);
};

// The nodes of an element of SESAM type TYPE (0: a type a superelement
// does not carry).
std::int64_t sesam_nodes_of(std::int64_t type) {
    // The 0 covers types that type_facts knows but does not mark as readable in a superelement;
    // elements() refuses the element on it.
    const TypeFacts& f = type_facts(type);
    return f.superelement_read ? f.nodes : 0;
}

// GELMNT1, by internal number. False after a failure.
bool ElementPass::elements() {
    const SesamFinder finder(RecordId("GELMNT1").id(), 2, w.mfirst, w.mlast, w.recs);
    std::int64_t p = 0;
    // Elements are fetched as 1, 2, 3 and so on, and the first number without a record ends the
    // reading without a failure. The numbering therefore has to be free of gaps for the whole
    // superelement to be read.
    for (std::int64_t i = 1; i <= nel - eb; ++i) {
        p = finder.next(i, p);
        if (p == 0) break;
        const StoredRecord r(w.recs, p);
        const RecordRefusalGuard named(lpu, r, w.lines, ierr);
        const std::int64_t kel = eb + i;
        if (kel > room) {
            blank2(lpu);
            refusal_text(lpu, " * ERROR   during read of \"GELMNT1\" input");
            refusal_detail(lpu, "   Illegal element number, (internal)  : ", i);
            return fail();
        }
        const std::int64_t type = r.i64(3);
        const std::int64_t k = sesam_nodes_of(type);
        if (k == 0) {
            refuse_element_type(lpu, "SUBEL1", i, type);
            return fail();
        }
        // For the three-node beam the record lists three nodes although fewer are stored, so the
        // length test and the per-node lists of GELREF1 go by listed, and the room in MNPC by k.
        const std::int64_t listed = type == elt::kThreeNodeBeam ? 3 : k;
        if (r.n() < 4 + listed) {
            slash_error(lpu, "SUBEL1");
            too_few(lpu, "GELMNT1", r.n());
            return fail();
        }
        const std::int64_t first = iw_at(mpmnpc, kel);
        // The element takes positions first to first + k - 1. With first = 17 and 8 nodes the last
        // one is 24, which must not exceed the room. The start of the first element has to be in
        // mpmnpc on entry, since this loop sets just the starts that follow.
        if (first - 1 + k > words) {
            slash_error(lpu, "SUBEL1");
            no_room(lpu, "element nodes", words);
            return fail();
        }
        Word ext = 0;
        if (r.i64(1) < 1 || !shifted(r.i64(1), w.id_offset, ext, "element", lpu)) {
            slash_error(lpu, "SUBEL1");
            refusal_text(lpu, "   Illegal external element number");
            refusal_detail(lpu, "   Element number              : ", r.i64(1));
            return fail();
        }
        iw_at(melex, kel) = ext;
        // Stored as an ordinary beam, so the node count that reference() looks up by type is the
        // ordinary beam's, in agreement with the nodes kept here.
        iw_at(meltyp, kel) = static_cast<Word>(type == elt::kThreeNodeBeam ? elt::kBeam : type);
        if (type == elt::kThreeNodeBeam) ++three_node_beams;
        // The end of this element is the start of the next one. That entry is also where the next
        // superelement picks up the chain.
        iw_at(mpmnpc, kel + 1) = static_cast<Word>(first + k);
        entries.push_back(static_cast<Word>(listed));
        for (std::int64_t j = 0; j < k; ++j) {
            const std::int64_t node = type == elt::kThreeNodeBeam ? r.i64(5 + 2 * j) : r.i64(5 + j);
            if (node < 1 || node > nnodes) {
                slash_error(lpu, "SUBEL1");
                refusal_text(lpu, "   Illegal element node number");
                refusal_detail(lpu, "   Element number              : ", ext);
                refusal_detail(lpu, "   Node number                 : ", node);
                return fail();
            }
            // The record numbers nodes within the superelement; the offset turns that into a row
            // of the whole model.
            iw_at(mnpc, first + j) = static_cast<Word>(nb + node);
            // An element that gets no GELREF1 record is left without eccentricities by this 0.
            iw_at(melecc, first + j) = 0;
        }
        // A spring to ground marks the six freedoms of its first node with code 5, a value BNBCD
        // records cannot give. read_superelement_boundary_codes writes to the same words where its
        // own code is not 0, so for those words the later of the two calls decides.
        if (type == elt::kSpringToGround || type == elt::kGroundSpring48) {
            const std::int64_t node = iw_at(mnpc, first);
            for (int d = 1; d <= 6; ++d) iw_at(nboun, 6 * (node - 1) + d) = 5;
        }
        // Raised after the element is completely stored, so a record that failed halfway is not
        // counted.
        count = i;
    }
    return true;
}

// One GELREF1 record: material, geometry, eccentricities and local axes.
// False after a failure.
bool ElementPass::reference(const StoredRecord& r) {
    // Accepts just the elements that elements() has stored, which also makes the lookups in mpmnpc
    // and entries valid.
    const std::int64_t i = r.i64(1);
    if (i < 1 || i > count) {
        slash_error(lpu, "SUBEL1");
        refusal_text(lpu, "       Error during read of GELREF1  ");
        refusal_detail(lpu, "       Illegal element number (internal) :", i);
        leaving();
        --ierr;
        return false;
    }
    const std::int64_t kel = eb + i;
    const std::int64_t type = iw_at(meltyp, kel);
    const std::int64_t first = iw_at(mpmnpc, kel);
    const std::int64_t k = iw_at(mpmnpc, kel + 1) - first;
    // For a type without a known node count the stored number is compared with itself, so the test
    // passes.
    const std::int64_t expected = sesam_nodes_of(type) > 0 ? sesam_nodes_of(type) : k;
    if (k != expected) {
        slash_error(lpu, "SUBEL1");
        refusal_text(lpu, "       Element type and NENOD mis-match ");
        refusal_detail(lpu, "       Element number (internal) :", i);
        refusal_detail(lpu, "       Element type              :", type);
        leaving();
        --ierr;
        return false;
    }
    const std::int64_t mat = r.i64(2);
    if (mat < 1) {
        static constexpr fmt::Field kLines[] = {
            fmt::Slash(), fmt::Slash(),
            fmt::Lit(" * ERROR   in routine SUBEL1 - Incorrect material no."), fmt::I(8),
            fmt::Slash(), fmt::Lit("   Element no. = "), fmt::I(8)};
        refusal_lines(lpu, fmt::Record(kLines).item(mat).item(i).lines());
        --ierr;
        return false;
    }
    const std::int64_t geo = r.i64(9), fix = r.i64(10), ecc = r.i64(11), loc = r.i64(12);
    const std::int64_t n_entries = entries[static_cast<std::size_t>(i - 1)];
    // A negative value in place 9, 10, 11 or 12 says that the record gives one number per node in
    // a list behind value 12. With two such lists on a three-node beam the record needs 12 + 2 * 3
    // = 18 values.
    const std::int64_t lists = (geo < 0) + (fix < 0) + (ecc < 0) + (loc < 0);
    if (r.n() < 12 + lists * n_entries) {
        slash_error(lpu, "SUBEL1");
        too_few(lpu, "GELREF1", r.n());
        --ierr;
        return false;
    }
    // The list entry of node j: the three-node beam keeps its first and third.
    const auto entry = [&](std::int64_t j) { return n_entries == 3 && k == 2 ? 2 * j : j; };
    Word value = 0;
    if (!shifted(mat, w.id_offset, value, "material", lpu)) {
        --ierr;
        return false;
    }
    iw_at(melmat, kel) = value;
    // Position of the next list, moved on past each one present, in the order geometry, fixation,
    // eccentricity, local axes. For a two-node element with lists for fixation, eccentricity and
    // axes, the fixations are values 13 and 14, the eccentricities 15 and 16, and the axes 17 and
    // 18.
    std::int64_t at = 13;
    if (geo >= 0) {
        if (!shift_ref(geo, value)) return --ierr, false;
    } else {
        // An element holds one geometry, so from a list the last node's is taken: value 14 for a
        // two-node element.
        if (!shift_ref(r.i64(at + n_entries - 1), value)) return --ierr, false;
        at += n_entries;
    }
    iw_at(melgeo, kel) = value;
    // Fixations are not read here, but their list comes before the others.
    if (fix < 0) at += n_entries;
    for (std::int64_t j = 0; j < k; ++j) {
        // A common eccentricity is given to each stored node; otherwise entry() picks the node's
        // own number, which skips the middle node of a three-node beam.
        if (!shift_ref(ecc >= 0 ? ecc : r.i64(at + entry(j)), value)) return --ierr, false;
        iw_at(melecc, first + j) = value;
    }
    if (ecc < 0) at += n_entries;
    if (loc >= 0) {
        if (!shift_ref(loc, value)) return --ierr, false;
        iw_at(melloc, kel) = value;
    } else {
        // One local-axis number per node: the element takes its first node's.
        const std::int64_t axes = r.i64(at + entry(0));
        if (!shift_ref(axes, value)) return --ierr, false;
        iw_at(melloc, kel) = value;
        for (std::int64_t j = 1; j < k; ++j) {
            // The numbers are compared as they stand in the record, before the shift. The first
            // difference gives a warning and ends the loop, so an element is named once at most
            // and the reading goes on.
            if (r.i64(at + entry(j)) == axes) continue;
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(),
                fmt::Lit(" * Warning in routine SUBEL1 - local axes differ between the "
                         "element's nodes"),
                fmt::Slash(), fmt::Lit("   Element number (external)      : "), fmt::I(10),
                fmt::Slash(), fmt::Lit("   Local axes of its first node   : "), fmt::I(10),
                fmt::Slash(), fmt::Lit("   Local axes of another node     : "), fmt::I(10)};
            fmt::Record(kLines).item(iw_at(melex, kel)).item(axes).item(r.i64(at + entry(j))).write(lpu);
            break;
        }
    }
    return true;
}

}  // namespace

// Stores the elements first and then adds material, geometry, eccentricities and axes from the
// GELREF1 records, which refer to the elements by internal number. The pass works on the caller's
// count directly, while the number of three-node beams is copied back at the end, also after a
// failure.
void read_superelement_elements(const SuperWindow& w, std::int64_t nel, const ElementArrays& elements,
                                IntArray nboun, std::int64_t nnodes, std::int64_t nwmnpc, ElementsRead& read,
                                int lpu, int& ierr) {
    std::int64_t& count = read.count;
    std::int64_t& three_node_beams = read.three_node_beams;
    ElementPass pass{w,
                     elements.meltyp, elements.melmat, elements.melgeo, elements.melloc,
                     elements.melex, elements.mnpc, elements.mpmnpc, elements.melecc, nboun,
                     nel, nnodes, lpu, ierr, count};
    count = 0;
    pass.eb = w.elem_offset;
    pass.nb = w.node_offset;
    // One entry of mpmnpc is held back because storing an element also writes the start of the
    // element after it.
    pass.room = std::min<std::int64_t>(
        {nel, static_cast<std::int64_t>(pass.meltyp.size()), static_cast<std::int64_t>(pass.melmat.size()),
         static_cast<std::int64_t>(pass.melgeo.size()), static_cast<std::int64_t>(pass.melloc.size()),
         static_cast<std::int64_t>(pass.melex.size()), static_cast<std::int64_t>(pass.mpmnpc.size()) - 1});
    pass.words = std::min<std::int64_t>({nwmnpc, static_cast<std::int64_t>(pass.mnpc.size()),
                                         static_cast<std::int64_t>(pass.melecc.size())});
    three_node_beams = 0;
    const bool stored = pass.elements();
    three_node_beams = pass.three_node_beams;
    // After a failure the references are not read, so the elements already stored keep their
    // numbers and nodes but get no material.
    if (!stored) return;
    walk(w, lpu, "GELREF1", nel, [&](const StoredRecord& r, std::int64_t) { return pass.reference(r); });
}

// Stores the local-axis vectors in rows of three behind the from rows already there. They are
// directions, so they are turned into the model's axes and not translated. With nlc below 1 no
// record is looked at and the count is 0.
void read_superelement_local_axes(const SuperWindow& w, std::int64_t nlc, RealView zloc, IntArray mexloc,
                                  std::int64_t from, std::int64_t& count, int lpu, int& ierr) {
    count = 0;
    if (nlc < 1) return;
    const std::int64_t room =
        std::min<std::int64_t>({nlc, static_cast<std::int64_t>(mexloc.size()), zloc.size() / 3});
    walk(w, lpu, "GUNIVEC", nlc, [&](const StoredRecord& r, std::int64_t) {
        const std::int64_t s = r.i64(1);
        if (s < 1) {
            slash_error(lpu, "SUBTR1");
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   IN ROUTINE SUBTR1 - INCORRECT LOCAL ELEMENT"),
                fmt::Lit(" COORD. SYSTEM NO. :"), fmt::I(8)};
            refusal_lines(lpu, fmt::Record(kLines).item(s).lines());
            --ierr;
            return false;
        }
        Word ext = 0;
        if (r.n() < 4) {
            slash_error(lpu, "SUBTR1");
            too_few(lpu, "GUNIVEC", r.n());
            --ierr;
            return false;
        }
        if (!shifted(s, w.id_offset, ext, "local axis", lpu)) {
            --ierr;
            return false;
        }
        if (from + count + 1 > room) {
            no_room(lpu, "local axes", room);
            --ierr;
            return false;
        }
        const std::int64_t row = from + count + 1;
        iw_at(mexloc, row) = ext;
        double v[3];
        rotate_into(w.place, r, 2, v);
        for (int j = 0; j < 3; ++j) zloc.set(3 * (row - 1) + j + 1, v[j]);
        ++count;
        return true;
    });
}

// Puts the codes of BNBCD records into the six words of each node. Nnodes is the number of nodes
// of this superelement, as the records use its own internal numbers, and nboun covers the whole
// model. External numbers play no part, so there is no id shift.
void read_superelement_boundary_codes(const SuperWindow& w, std::int64_t nnodes, IntArray nboun, int lpu,
                                      int& ierr) {
    walk(w, lpu, "BNBCD", std::numeric_limits<std::int64_t>::max(), [&](const StoredRecord& r, std::int64_t) {
        const std::int64_t i = r.i64(1);
        if (i < 1 || i > nnodes) {
            slash_error(lpu, "SUBBO1");
            blank2(lpu);
            refusal_text(lpu, " * ERROR   IN ROUTINE SUBBO1 - INCORRECT NP NO.");
            --ierr;
            return false;
        }
        if (r.n() < 8) {
            slash_error(lpu, "SUBBO1");
            too_few(lpu, "BNBCD", r.n());
            --ierr;
            return false;
        }
        // The six codes, values 3 to 8, are tested together before the first is stored, so a
        // refused record changes nothing.
        for (int d = 1; d <= 6; ++d) {
            const std::int64_t code = r.i64(2 + d);
            if (code < 0 || code > 4) {
                slash_error(lpu, "SUBBO1");
                blank2(lpu);
                refusal_text(lpu, " * ERROR   IN ROUTINE SUBBO1 - INCORRECT BOUNDARY CONDITION IDENTIFIER");
                --ierr;
                return false;
            }
        }
        const std::int64_t at = 6 * (w.node_offset + i - 1);
        // A 0 does not erase: a code set earlier, by another record or by a spring to ground,
        // remains. With 10 nodes before this superelement, node 3 has words 73 to 78.
        for (int d = 1; d <= 6; ++d)
            if (r.i64(2 + d) != 0) iw_at(nboun, at + d) = static_cast<Word>(r.i64(2 + d));
        return true;
    });
}

// Goes through the SUBBOUND records in the index it is given and, for each, tests the model's
// nodes 1 to nnp against a plane through three points. Nodes in the plane get the record's six
// codes. The points are compared with tcoord as it stands, so the coordinates must already be in
// their final position.
void apply_subbound_planes(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const RecordLines* lines,
                           std::int64_t nnp,
                           IntArray nboun, ConstRealView tcoord, int lpu, int& ierr) {
    constexpr int id = RecordId("SUBBOUND").id();
    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) return;
        const StoredRecord r(recs, p);
        if (r.n() < 16) {
            slash_error(lpu, "SUBBO2");
            too_few(lpu, "SUBBOUND", r.n());
            refusal_record(lpu, r, lines);
            --ierr;
            return;
        }
        Word codes[6];
        for (int d = 0; d < 6; ++d) {
            // A value that does not yield a 32-bit number becomes code 0.
            const std::int32_t c = r.i32(d + 1).value_or(0);
            codes[d] = c;
        }
        // The sign of the tolerance has no effect. The three points of the plane follow it in
        // values 8 to 16.
        const double tol = std::abs(r.v(7));
        double pts[9];
        for (int k = 0; k < 9; ++k) pts[k] = r.v(8 + k);
        const ConstRealView p1(std::span<double>(pts, 3)), p2(std::span<double>(pts + 3, 3)),
            p3(std::span<double>(pts + 6, 3));
        for (std::int64_t i = 1; i <= nnp; ++i) {
            // INPLAN reports into a local status that starts at 0 for each node, so the caller's
            // status goes down by one for the failure, whatever INPLAN does to its own.
            int status = 0;
            if (INPLAN(p1, p2, p3, tcoord.from(3 * (i - 1) + 1), tol, lpu, status) != 1) {
                if (status != 0) {
                    slash_error(lpu, "SUBBO2");
                    refusal_record(lpu, r, lines);
                    --ierr;
                    return;
                }
                continue;
            }
            // Zeros are written too, unlike with BNBCD records, so the plane's codes replace the
            // node's earlier ones completely. A node in two planes ends with the codes of the
            // later record.
            for (int d = 0; d < 6; ++d) iw_at(nboun, 6 * (i - 1) + d + 1) = codes[d];
        }
    }
}

// Spreads a load along one edge of an eight-node shell over three of the element's nodes. Vals
// begins at value 6 of the BELLO2 record, so its word 1 is the number of intensity values, word 3
// the edge and word 5 the record's value 10. Results are added to forces, three components per
// local node, so the caller has to clear it first.
void QUAD8L(ConstRealView vals, std::int64_t n, double forces[24], ConstIntArray nodes, ConstRealView tcoord,
            int lpu, int& ierr) {
    const auto error = [&] {
        blank2(lpu);
        refusal_text(lpu, " * ERROR   IN ROUTINE QUAD8L -                      ");
        refusal_text(lpu, std::string(47, ' '));
        --ierr;
    };
    // Converting a real outside the integer range is undefined in C++, so such values and those
    // that are not finite become -1, which the tests on the count and the edge below refuse.
    const auto trunc = [](double v) {
        return std::isfinite(v) && std::abs(v) < 1e15 ? static_cast<std::int64_t>(v) : -1;
    };
    const std::int64_t nvals = n >= 1 ? trunc(vals[1]) : -1;
    const std::int64_t edge = n >= 3 ? trunc(vals[3]) : 0;
    // Three components make a point: 9 values give 3 points and call for a vals of at least 4 + 9
    // = 13 words. Points beyond the third are not used, so they are not required to be there.
    const std::int64_t npts = nvals / 3;
    // The intensities start at value 10, three per point.
    if (nvals < 6 || n < 4 + 3 * std::min<std::int64_t>(npts, 3)) return error();
    // Indexed by edge number and holding local node numbers counted from 1. Row 0 just fills the
    // place below edge 1 and is kept out by the range test.
    static constexpr int kEdges[7][3] = {{0, 0, 0}, {3, 4, 5}, {2, 6, 6}, {1, 8, 7},
                                         {7, 6, 5}, {8, 4, 4}, {1, 2, 3}};
    if (edge < 1 || edge > 6) return error();
    const int* e = kEdges[edge];
    // Goes from the local node to its row in the model and from there to its three coordinates. It
    // reads e, so it may be called only after the edge has been tested.
    const auto point = [&](int j) { return tcoord.from(3 * (iw_at(nodes, e[j]) - 1) + 1); };
    const double rad = RAD3PT(point(0), point(1), point(2), lpu);
    if (rad < 0) return error();
    const double a1 = ARCLEN(point(0), point(1), rad, lpu);
    const double a2 = ARCLEN(point(1), point(2), rad, lpu);
    const auto q = [&](std::int64_t pt, int j) { return vals[5 + 3 * (pt - 1) + j]; };
    // Half of each arc's load goes to either end, by the intensity at that end. With arcs of 2 and
    // 4 and intensities 10, 20 and 30, the first node gets 10, the middle one 20 + 40 = 60 and the
    // last 60. With two points the second arc carries no load.
    for (int j = 0; j < 3; ++j) {
        forces[3 * (e[0] - 1) + j] += a1 * q(1, j) / 2;
        forces[3 * (e[1] - 1) + j] += a1 * q(2, j) / 2;
        if (npts >= 3) {
            forces[3 * (e[1] - 1) + j] += a2 * q(2, j) / 2;
            forces[3 * (e[2] - 1) + j] += a2 * q(3, j) / 2;
        }
    }
}

// Turns the edge load of a BELLO2 record into nodal forces in one load case. Column starts at that
// case's first word and is added to, so loads from several records sum up. An element of another
// type than the eight-node shell returns at once with nothing added and the status unchanged.
void ELL2NL(std::int64_t iel, ConstRealView vals, std::int64_t n, RealView column, const LoadArrays& a,
            const Placement& place, int lpu, int& ierr) {
    if (iw_at(a.meltyp, iel) != elt::kQuad8Shell) return;
    double forces[24] = {};
    const std::int64_t first = iw_at(a.mpmnpc, iel);
    const ConstIntArray nodes = a.mnpc.subspan(static_cast<std::size_t>(first - 1), 8);
    int status = 0;
    QUAD8L(vals, n, forces, nodes, a.tcoord, lpu, status);
    if (status != 0) {
        blank2(lpu);
        refusal_text(lpu, " * ERROR   IN ROUTINE ELL2NL -                      ");
        refusal_text(lpu, std::string(47, ' '));
        --ierr;
        return;
    }
    for (int j = 0; j < 8; ++j) {
        double f[3];
        // The intensities are in the superelement's axes and the sums are linear in them, so
        // turning the finished nodal forces once per node is enough.
        place.rotate(forces + 3 * j, f);
        const std::int64_t node = iw_at(nodes, j + 1);
        // Each node has six words; the forces go into the first three and the moments stay
        // untouched. Node 4 gets words 19 to 21.
        for (int c = 0; c < 3; ++c) column.set(6 * (node - 1) + c + 1, column[6 * (node - 1) + c + 1] + f[c]);
    }
}

namespace {

// What the record handlers of read_superelement_loads share: the window, the
// load arrays and the load cases met so far. A handler returns false after a
// failure (its lines written, the status stepped).
struct SuperLoads {
    static constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();
    const SuperWindow& w;
    const LoadArrays& a;
    int lpu;
    int& ierr;
    // The last column of MEXLOA in use; the next new case takes the one after it.
    std::int64_t ncase = 0;
    // Load-case number to its column, kept in step with MEXLOA so that a case is found without
    // searching the array.
    std::unordered_map<std::int64_t, std::int64_t> column{};
    // BEUSLO pressures on elements that are no shells or membranes (a
    // beam, a spring): not read, counted, the first named.
    std::int64_t not_surfaces = 0, first_not_surface = 0, first_not_surface_case = 0;
    // BEUSLO pressures of a value count that gives no corners: not read,
    // counted, the first named.
    std::int64_t other_counts = 0, first_count = 0, first_count_element = 0, first_count_case = 0;

    // The cases already known: up to the first free slot of MEXLOA.
    void known_cases() {
        // Cases entered by earlier superelements are picked up here, which lets this one add its
        // loads to the same columns. A free slot ends the list, so used slots have to be
        // contiguous from 1.
        for (std::int64_t c = 1; c <= a.nldcs; ++c) {
            if (iw_at(a.mexloa, c) == 0) break;
            column.emplace(iw_at(a.mexloa, c), c);
            ncase = c;
        }
    }
    void head() const {
        blank2(lpu);
        refusal_text(lpu, " * ERROR   IN ROUTINE SUBLO1 -                      ");
    }
    bool fail() {
        --ierr;
        return false;
    }
    // The column of load case C (appended when new); 0 after an error.
    std::int64_t case_of(std::int64_t c) {
        // Load-case numbers get no id offset: the same number in two superelements means the same
        // case. A new number takes the next free column and must fit a word of MEXLOA.
        if (c < 1) {
            head();
            refusal_detail(lpu, "   Illegal loadcase number                   :", c);
            return 0;
        }
        if (const auto it = column.find(c); it != column.end()) return it->second;
        if (ncase + 1 > a.nldcs || c > std::numeric_limits<Word>::max()) {
            head();
            refusal_text(lpu, std::string(47, ' '));
            refusal_detail(lpu, "   More load cases than counted, case        :", c);
            return 0;
        }
        iw_at(a.mexloa, ++ncase) = static_cast<Word>(c);
        column.emplace(c, ncase);
        return ncase;
    }
    // Turns a superelement's node number into the model's node, or 0 after writing the refusal.
    // Where MNPMRG holds a positive number for the node, the load goes there: node 5 with offset
    // 100 is 105, and if entry 105 holds 42 the load acts on node 42. The unshifted number is
    // tested as well, since 0 plus the offset would hit another superelement's node.
    std::int64_t node_of(std::int64_t c, std::int64_t v) const {
        std::int64_t node = v + w.node_offset;
        if (node >= 1 && node <= static_cast<std::int64_t>(a.mnpmrg.size()) && iw_at(a.mnpmrg, node) > 0)
            node = iw_at(a.mnpmrg, node);
        if (v < 1 || node < 1 || node > a.nnp) {
            blank2(lpu);
            refusal_text(lpu, " * ERROR   IN ROUTINE SUBLO1 - Incorrect node number: ");
            refusal_detail(lpu, "   Loadcase number                           :", c);
            refusal_detail(lpu, "   Node number ( internal )                  :", node);
            refusal_detail(lpu, "   Total number of nodes                     :", a.nnp);
            return 0;
        }
        return node;
    }
    // The element's row in the model, or 0 after a refusal. Elements have no counterpart to the
    // merging of nodes, so the offset alone gives the row.
    std::int64_t element_of(std::int64_t c, std::int64_t v) const {
        const std::int64_t el = v + w.elem_offset;
        if (v < 1 || el < 1 || el > a.nel) {
            blank2(lpu);
            refusal_text(lpu, " * ERROR   IN ROUTINE SUBLO1 - Incorrect elem number:");
            refusal_detail(lpu, "   Loadcase number                           :", c);
            refusal_detail(lpu, "   Element number ( internal )               :", el);
            refusal_detail(lpu, "   Total number of elements                  :", a.nel);
            return 0;
        }
        return el;
    }
    // At is an offset counted from 0, so words at + 1 to at + 3 are changed. It adds, so several
    // records for the same node or element and case sum up.
    static void add3(RealView arr, std::int64_t at, const double v[3]) {
        for (int j = 0; j < 3; ++j) arr.set(at + j + 1, arr[at + j + 1] + v[j]);
    }
    // Steps the status itself and returns false, so a handler can return its result directly and
    // must not call fail() as well.
    bool short_record(std::string_view name, std::int64_t n) {
        head();
        refusal_text(lpu, std::string(47, ' '));
        too_few(lpu, name, n);
        return fail();
    }
    // Offset of the node's six words in its case. With 100 node rows, node 3 of case column 2 has
    // offset 6 * (100 + 2) = 612 and words 613 to 618. The spacing is node_rows, not the number of
    // nodes nnp.
    std::int64_t node_row(std::int64_t col, std::int64_t node) const { return 6 * ((col - 1) * a.node_rows + node - 1); }
    std::int64_t elem_row(std::int64_t col, std::int64_t el) const { return 6 * ((col - 1) * a.element_rows + el - 1); }

    // A beam load given at NPT stations XPOS with three components each
    // (already rotated) as the equivalent linear load between the beam ends.
    bool beam_load(double xlen, std::int64_t npt, ConstRealView xpos, ConstRealView val, double eqv[6]) const {
        // LDCONV also delivers these twelve values, which are not used here. The result in eqv is
        // three components at the first end and then three at the second.
        double fint[12];
        int status = 0;
        LDCONV(xlen, npt, xpos, val, 1, std::span<double>(fint, 12), std::span<double>(eqv, 6), lpu, status);
        return status == 0;
    }
    // The straight distance between the element's first two nodes in the model's coordinates; an
    // element with fewer than two nodes has length 0.
    double element_length(std::int64_t el) const {
        const std::int64_t first = iw_at(a.mpmnpc, el);
        if (iw_at(a.mpmnpc, el + 1) - first < 2) return 0.0;
        return DIST3D(a.tcoord.from(3 * (iw_at(a.mnpc, first) - 1) + 1),
                      a.tcoord.from(3 * (iw_at(a.mnpc, first + 1) - 1) + 1));
    }
    // Goes to the print file alone, and with no print unit (lpu of 0 or below) nothing is written.
    // The load is still read after the warning.
    void complex_warning(const StoredRecord& r, std::int64_t k) const {
        if (r.i64(k) != 1 || lpu <= 0) return;
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        unit_write_line(lpu, " * Warning in routine SUBLO1 - complex loadspecified");
        unit_write_line(lpu, "   only real component of forces are read");
    }

    bool BNLOAD(const StoredRecord& r);
    bool BELLO2(const StoredRecord& r);
    bool BELOAD1(const StoredRecord& r);
    bool BEUSLO(const StoredRecord& r);
    bool BGRAV(const StoredRecord& r);
    bool BNWALO(const StoredRecord& r);
    bool BEWALO1(const StoredRecord& r);
};

// BNLOAD: six values at a node.
bool SuperLoads::BNLOAD(const StoredRecord& r) {
    if (r.n() < 12) return short_record("BNLOAD", r.n());
    const std::int64_t col = case_of(r.i64(1));
    // The node is looked up only if the case was accepted, so a bad record gives one set of
    // refusal lines. A new case keeps its column even when the node is then refused.
    const std::int64_t node = col > 0 ? node_of(r.i64(1), r.i64(5)) : 0;
    if (node == 0) return fail();
    double f[3], m[3];
    // Values 7 to 9 are the forces and 10 to 12 the moments. Each triple is a vector of its own
    // and is turned separately.
    rotate_into(w.place, r, 7, f);
    rotate_into(w.place, r, 10, m);
    add3(a.conloa, node_row(col, node), f);
    add3(a.conloa, node_row(col, node) + 3, m);
    return true;
}

// BELLO2: an edge load on a shell, as nodal forces.
bool SuperLoads::BELLO2(const StoredRecord& r) {
    if (r.n() < 9) return short_record("BELLO2", r.n());
    const std::int64_t col = case_of(r.i64(1));
    const std::int64_t el = col > 0 ? element_of(r.i64(1), r.i64(5)) : 0;
    if (el == 0) return fail();
    int status = 0;
    // The part from value 6 on is handed over, which is 5 values shorter than the record. A local
    // status is used so that the failure lowers the caller's status once, through fail() below.
    ELL2NL(el, r.from(6), r.n() - 5, a.conloa.from(6 * (col - 1) * a.node_rows + 1), a, w.place, lpu, status);
    if (status != 0) {
        head();
        refusal_text(lpu, std::string(47, ' '));
        return fail();
    }
    return true;
}

// BELOAD1: a line load on a beam.
bool SuperLoads::BELOAD1(const StoredRecord& r) {
    if (r.n() < 15) return short_record("BELOAD1", r.n());
    const std::int64_t col = case_of(r.i64(1));
    const std::int64_t el = col > 0 ? element_of(r.i64(1), r.i64(5)) : 0;
    if (el == 0) return fail();
    double q[6];
    rotate_into(w.place, r, 10, q);
    rotate_into(w.place, r, 13, q + 3);
    // The lengths at the two ends that carry no load. If both are practically zero, the
    // intensities of the record are already those at the beam ends and are stored as they are.
    const double l1 = r.v(6), l2 = r.v(7);
    if (l1 + l2 > kTiny) {
        const double xlen = element_length(el);
        // On a beam of length 10 with l1 = 2 and l2 = 3 the load runs from 2 to 7. It is replaced
        // by a linear load over the full length, since the array holds values just for the two
        // ends.
        double xpos[2] = {l1, xlen - l2};
        double eqv[6];
        if (!beam_load(xlen, 2, std::span<double>(xpos, 2), std::span<double>(q, 6), eqv)) {
            head();
            refusal_text(lpu, std::string(47, ' '));
            return fail();
        }
        std::copy(eqv, eqv + 6, q);
    }
    add3(a.disloa, elem_row(col, el), q);
    add3(a.disloa, elem_row(col, el) + 3, q + 3);
    return true;
}

// BEUSLO: corner pressures on a shell.
bool SuperLoads::BEUSLO(const StoredRecord& r) {
    if (r.n() < 6) return short_record("BEUSLO", r.n());
    const std::int64_t col = case_of(r.i64(1));
    if (col == 0) return fail();
    const std::int64_t type = r.i64(2), m = r.i64(6);
    if (type != 1 && type != -1 && type != 2 && type != -2) {
        head();
        refusal_text(lpu, std::string(47, ' '));
        refusal_head(lpu, "BEUSLO");
        refusal_detail(lpu, "   Loadcase number                           :", r.i64(1));
        refusal_text(lpu, "   Only lotyp=-1, non-conservative            ");
        refusal_text(lpu, "   normal pressure available                  ");
        return fail();
    }
    const std::int64_t el = element_of(r.i64(1), r.i64(5));
    if (el == 0) return fail();
    // A pressure on an element of another kind is not an error: it is counted and left out, and
    // the walk goes on. The first such element and its case are kept for the summary written after
    // the last record.
    if (const Word t = iw_at(a.meltyp, el); !type_facts(t).shell && t != elt::kMembrane) {
        if (not_surfaces++ == 0) {
            // The external number is what the user can look up; the row serves instead when MELEX
            // does not reach that far.
            first_not_surface = el <= ssize_of(a.melex) ? iw_at(a.melex, el) : el;
            first_not_surface_case = r.i64(1);
        }
        return true;
    }
    // The corners as the interface file's reader takes them.
    const std::optional<BeusloCorners> corners = beuslo_corners(type, m);
    if (!corners) {
        if (other_counts++ == 0) {
            first_count = m;
            first_count_element = el <= ssize_of(a.melex) ? iw_at(a.melex, el) : el;
            first_count_case = r.i64(1);
        }
        return true;
    }
    // The first test covers just the six values read before the corners were known; the number
    // needed now depends on where the corner values stand.
    if (r.n() < corners->last_value) return short_record("BEUSLO", r.n());
    const std::array<double, 4> p = beuslo_pressures(r, *corners);
    const std::int64_t at = elem_row(col, el);
    // A pressure is a single number per corner with no direction to turn, so the placement is not
    // applied. Four of the element's six words are used, and pressures from several records add
    // up.
    for (std::size_t j = 0; j < 4; ++j)
        a.surloa.set(at + static_cast<std::int64_t>(j) + 1, a.surloa[at + static_cast<std::int64_t>(j) + 1] + p[j]);
    // The kind of the surface load, as the SESAM reader marks it.
    if (!a.mlotyp.empty())
        iw_at(a.mlotyp, (col - 1) * a.element_rows + el) = iw_at(a.meltyp, el) == elt::kMembrane ? 1 : 2;
    return true;
}

// BGRAV: the acceleration of a case. Superelements share their load
// cases, so the same gravity given by several of them is taken once.
bool SuperLoads::BGRAV(const StoredRecord& r) {
    if (r.n() < 7) return short_record("BGRAV", r.n());
    const std::int64_t col = case_of(r.i64(1));
    if (col == 0) return fail();
    double g[3];
    rotate_into(w.place, r, 5, g);
    const std::int64_t at = 3 * (col - 1);
    // Gravity is set, not summed. Three zeros count as not yet given, so a case that first
    // received zero gravity accepts the next one without a comparison.
    const bool unset = a.volmlo[at + 1] == 0.0 && a.volmlo[at + 2] == 0.0 && a.volmlo[at + 3] == 0.0;
    double diff = 0.0, size = 0.0;
    // The comparison is made after turning, in the model's axes, so superelements placed
    // differently can agree. For a largest component of 9.81 the allowed difference is 0.00000981
    // in each component; below a size of 1 the limit stays at 0.000001.
    for (int j = 0; j < 3; ++j) {
        diff = std::max(diff, std::abs(a.volmlo[at + j + 1] - g[j]));
        size = std::max(size, std::abs(g[j]));
    }
    if (unset) {
        for (int j = 0; j < 3; ++j) a.volmlo.set(at + j + 1, g[j]);
    } else if (diff > 1e-6 * std::max(size, 1.0)) {
        head();
        refusal_text(lpu, "   Superelements give different gravity      ");
        refusal_detail(lpu, "   Loadcase number                           :", r.i64(1));
        return fail();
    }
    return true;
}

// BNWALO: a wave load at a node.
bool SuperLoads::BNWALO(const StoredRecord& r) {
    // Value 4 is the number of components, of which at most six are used. With 3 the record needs
    // 7 values and gives forces without moments.
    const std::int64_t d = std::min<std::int64_t>(r.i64(4), 6);
    if (r.n() < 5 || d < 0 || r.n() < d + 4) return short_record("BNWALO", r.n());
    const std::int64_t col = case_of(r.i64(1));
    const std::int64_t node = col > 0 ? node_of(r.i64(1), r.i64(2)) : 0;
    if (node == 0) return fail();
    complex_warning(r, 3);
    double v[6] = {};
    // Components the record does not give keep the 0 from the initialisation, so both triples can
    // be turned without a special case.
    for (std::int64_t j = 0; j < d; ++j) v[j] = r.v(5 + j);
    double f[3], m[3];
    w.place.rotate(v, f);
    w.place.rotate(v + 3, m);
    add3(a.conloa, node_row(col, node), f);
    add3(a.conloa, node_row(col, node) + 3, m);
    return true;
}

// BEWALO1: a wave load along a beam.
bool SuperLoads::BEWALO1(const StoredRecord& r) {
    const std::int64_t kpts = r.i64(4);
    // Each station takes four values, one position and three components, behind the first five.
    // Three stations need 17 values: positions in 6 to 8, components in 9 to 17. Dividing the
    // available length, not multiplying kpts, keeps a huge count from overflowing.
    if (r.n() < 5 || kpts < 1 || kpts > (r.n() - 5) / 4) return short_record("BEWALO1", r.n());
    const std::int64_t col = case_of(r.i64(1));
    const std::int64_t el = col > 0 ? element_of(r.i64(1), r.i64(2)) : 0;
    if (el == 0) return fail();
    complex_warning(r, 3);
    std::vector<double> xpos(static_cast<std::size_t>(kpts)), val(static_cast<std::size_t>(3 * kpts));
    for (std::int64_t p = 0; p < kpts; ++p) {
        xpos[static_cast<std::size_t>(p)] = r.v(6 + p);
        rotate_into(w.place, r, 6 + kpts + 3 * p, val.data() + 3 * p);
    }
    double eqv[6];
    // The beam's length comes from value 5 of the record here, whereas BELOAD1 takes the distance
    // between the nodes.
    if (!beam_load(r.v(5), kpts, std::span<double>(xpos), std::span<double>(val), eqv)) {
        head();
        refusal_text(lpu, std::string(47, ' '));
        return fail();
    }
    add3(a.disloa, elem_row(col, el), eqv);
    add3(a.disloa, elem_row(col, el) + 3, eqv + 3);
    return true;
}

}  // namespace

// Adds the superelement's loads to the model's load arrays, one kind of record after another, and
// stops at the first failure. New load cases get their columns in the order in which this sequence
// meets them, so changing the order of the walks changes the order of the cases in MEXLOA.
void read_superelement_loads(const SuperWindow& w, const LoadArrays& a, int lpu, int& ierr) {
    SuperLoads s{w, a, lpu, ierr};
    // Must come before the first record: without it a case already in MEXLOA would not be
    // recognised, and new cases would be written over the used columns from 1 on.
    s.known_cases();
    constexpr std::int64_t kAll = SuperLoads::kAll;
    if (!walk(w, lpu, "BNLOAD", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BNLOAD(r); }))
        return;
    if (!walk(w, lpu, "BELLO2", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BELLO2(r); }))
        return;
    if (!walk(w, lpu, "BELOAD1", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BELOAD1(r); }))
        return;
    if (!walk(w, lpu, "BEUSLO", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BEUSLO(r); }))
        return;
    if (!walk(w, lpu, "BGRAV", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BGRAV(r); }))
        return;
    if (!walk(w, lpu, "BNWALO", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BNWALO(r); }))
        return;
    if (!walk(w, lpu, "BEWALO1", kAll, [&](const StoredRecord& r, std::int64_t) { return s.BEWALO1(r); }))
        return;
    // Reached when no walk has failed. The pressures left out are summed up here, with the first
    // one named, so a model with many of them does not fill the print file.
    tell_beuslo_counts_not_read(s.other_counts, s.first_count_case, s.first_count_element, s.first_count, "", lpu);
    tell_beuslo_not_read("pressures on elements that are no shells or membranes", s.not_surfaces,
                         s.first_not_surface_case, s.first_not_surface, "", lpu);
}

}  // namespace korvane
