// The element pass, first half: MEMBER INCIDENCES and ELEMENT INCIDENCES
// with their generation forms, the element arrays and the elements of every
// node; then the groups of START GROUP DEFINITION. The properties follow
// (staad_properties.cpp).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "foreign/staad/staad_commands.h"
#include "foreign/staad/staad_deck.h"
#include "foreign/staad/staad_passes.h"
#include "foreign/staad/staad_support.h"
#include "modelin/booking.h"
#include "records/free_format.h"
#include "workers/element_lists.h"

namespace korvane {

void stad_properties(IntArray iwx, stad::Reading& rd, int lto, int lpu, int& ierr);

namespace {

constexpr std::int64_t kMaxElements = 50'000;
constexpr std::int64_t kGroupNameWords = 40;

// A record of the incidence data: FORM 2 member, 3 triangle, 4
// quadrilateral, -1 REPEAT, -2 REPEAT ALL.
struct Record {
    int form = 0;
    std::int64_t e1 = 0, e2 = 0, mi = 1, ji = 1, n = 0;
    std::array<std::int64_t, 4> nodes{};
    std::int64_t line = 0;  // the file's line the record was read from
};

// A record as a group keeps it until the group is expanded: every id and
// count of a record read fits 32 bits (stad::id_item), a REPEAT's count,
// id and node increments in the places of a member's ids, and its form in
// the low bits of its line number (no file has 2^60 lines), so that a
// group of 50,000 members fits one large page (40 bytes a record).
struct KeptRecord {
    std::array<std::int32_t, 8> v{};  // e1, e2, mi, ji, nodes; a REPEAT: n, 0, mi, ji
    std::int64_t line_form = 0;       // 8 x line + form + 2

    int form() const { return static_cast<int>(line_form & 7) - 2; }
    static KeptRecord of(const Record& r) {
        KeptRecord k;
        const auto w = [](std::int64_t x) { return static_cast<std::int32_t>(x); };
        if (r.form < 0) {
            k.v = {w(r.n), 0, w(r.mi), w(r.ji), 0, 0, 0, 0};
        } else {
            k.v = {w(r.e1), w(r.e2), w(r.mi), w(r.ji), w(r.nodes[0]), w(r.nodes[1]), w(r.nodes[2]), w(r.nodes[3])};
        }
        k.line_form = 8 * r.line + (r.form + 2);
        return k;
    }
    Record record() const {
        Record r;
        r.form = form();
        r.line = line_form >> 3;
        r.mi = v[2];
        r.ji = v[3];
        if (r.form < 0) {
            r.n = v[0];
            return r;
        }
        r.e1 = v[0];
        r.e2 = v[1];
        for (std::size_t i = 0; i < 4; ++i) r.nodes[i] = v[4 + i];
        return r;
    }
};
static_assert(sizeof(KeptRecord) == 40);

// An element as generated: its id, type and internal node numbers, in one
// row, so that the table of 50,000 members fills one large page rather
// than a room of its own for each column.
struct ElementRow {
    std::int64_t id = 0;
    std::int32_t type = 0;
    std::int32_t nodes_in = 0;  // nodes used of NODES
    std::array<Word, 4> nodes{};
    std::int64_t line = 0;      // the incidence line that gave it
};

struct Elements {
    StadTable<ElementRow> rows;
    std::int64_t node_words = 0;  // of every row
    stad::IdSet& seen;  // the reading's, emptied
    const stad::IdIndex* joints = nullptr;
    stad::Reading& rd;
    int lpu = 0;
    Elements(stad::Reading& r, int pu) : seen(r.seen), rd(r), lpu(pu) { seen.clear(); }
};

void elem_chain(stad::Reading& rd, int lpu, bool elem03) {
    if (elem03) {
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, "  *** ERROR IN Stad_Elem03 ***");
    }
    stad::line(rd, lpu, "");
    stad::line(rd, lpu, "  *** ERROR IN Stad_Elem01 ***");
    stad::pass_line(rd, lpu, "Stad_Elem");
}

// One row of elements of the record's form: members (Stad_Elem02),
// triangles (Stad_Elem04) or quadrilaterals (Stad_Elem05).
bool generate_row(const Record& r, Elements& s) {
    const int type = r.form == 2 ? elt::kBeam : (r.form == 3 ? elt::kTriShell : elt::kQuadShell);
    const int nn = type_facts(type).nodes;
    const std::string_view routine = r.form == 2 ? "Stad_Elem02" : (r.form == 3 ? "Stad_Elem04" : "Stad_Elem05");
    const auto head = [&] {
        stad::line(s.rd, s.lpu, "");
        stad::line(s.rd, s.lpu, "  *** ERROR IN " + std::string(routine) + " ***");
        stad::line(s.rd, s.lpu, "");
        stad::line(s.rd, s.lpu, "");
        stad::line(s.rd, s.lpu, "   Error during read of MEMBER INCIDENCES input: ");
    };
    const std::int64_t m = r.mi != 0 ? (r.e2 - r.e1) / r.mi : 0;
    for (std::int64_t j = 0; j <= std::max<std::int64_t>(m, 0); ++j) {
        const std::int64_t id = r.e1 + j * r.mi;
        // Repeats shift ids as they go: one beyond what an id holds is
        // refused, never wrapped (the increments fit 32 bits and the
        // generated count is bounded, so the sum itself cannot overflow).
        if (id < 1 || id > ids::kLargestId) {
            head();
            stad::line(s.rd, s.lpu, "   Element number " + std::to_string(id) + " generated from line " +
                                  std::to_string(r.line) + " is outside 1.." + std::to_string(ids::kLargestId) +
                                  " (the largest id the written files hold)");
            return false;
        }
        if (s.seen.contains(id)) {
            head();
            stad::detail(s.rd, s.lpu, "   Doubly defined elem number: ", id);
            stad::at_line(s.rd, s.lpu, r.line);
            return false;
        }
        if (static_cast<std::int64_t>(s.rows.size()) >= kMaxElements) {
            head();
            stad::detail(s.rd, s.lpu, "   Elements Exceeds Maximum of  : ", kMaxElements);
            stad::at_line(s.rd, s.lpu, r.line);
            return false;
        }
        std::array<Word, 4> internal{};
        for (int k = 0; k < nn; ++k) {
            const std::int64_t node = s.joints->find(r.nodes[static_cast<std::size_t>(k)] + j * r.ji);
            if (node == 0) {
                head();
                stad::detail(s.rd, s.lpu, "   Nonexistng nodes for elem number: ", id);
                stad::line(s.rd, s.lpu, "   Nodes 1  2 : " + fmt::int_field(r.nodes[0] + j * r.ji, 10) +
                                      fmt::int_field(r.nodes[1] + j * r.ji, 10));
                stad::line(s.rd, s.lpu, "   Element " + std::to_string(id) + " of line " + std::to_string(r.line) +
                                          " names joint " + std::to_string(r.nodes[static_cast<std::size_t>(k)] + j * r.ji) +
                                          ", which no JOINT COORDINATES line gives");
                return false;
            }
            internal[static_cast<std::size_t>(k)] = static_cast<Word>(node);
        }
        // A plate with a joint twice among its corners has no area to solve,
        // and the structure file written from it would refuse it.
        if (const auto k = type == elt::kBeam ? -1
                                              : first_repeated(std::span<const Word>(internal.data(),
                                                                                     static_cast<std::size_t>(nn)));
            k >= 0) {
            head();
            stad::line(s.rd, s.lpu, "   Element " + std::to_string(id) + " (line " + std::to_string(r.line) +
                                      ") names joint " +
                                      std::to_string(r.nodes[static_cast<std::size_t>(k)] + j * r.ji) +
                                      " twice: a plate needs distinct corners (a triangle gives three joints)");
            return false;
        }
        s.seen.insert(id);
        s.rows.push_back({id, type, nn, internal, r.line});
        s.node_words += nn;
    }
    return true;
}

// Printed as Stad_Elem02, Stad_Elem04 and Stad_Elem05.
bool generate_member_row(const Record& r, Elements& s) { return generate_row(r, s); }
bool generate_triangle_row(const Record& r, Elements& s) { return generate_row(r, s); }
bool generate_quad_row(const Record& r, Elements& s) { return generate_row(r, s); }

// Printed as Stad_Elem03.
// A record shifted by the group and repeat shifts, then generated.
bool generate_shifted_element_record(Record r, std::int64_t ge, std::int64_t gn, std::int64_t re, std::int64_t rn,
                                     Elements& s) {
    r.e1 += ge + re;
    r.e2 += ge + re;
    for (std::int64_t& n : r.nodes) n += gn + rn;
    const bool ok = r.form == 2   ? generate_member_row(r, s)
                    : r.form == 3 ? generate_triangle_row(r, s)
                                  : generate_quad_row(r, s);
    if (!ok) {
        elem_chain(s.rd, s.lpu, true);
        return false;
    }
    return true;
}

// Printed as Stad_Elem01.
// Expands a group.
bool expand_element_group(const StadTable<KeptRecord>& recs, Elements& s) {
    const std::size_t nrec = recs.size();
    for (std::size_t c = 0; c + 1 < nrec; ++c) {
        if (recs[c].form() == -2) {
            stad::line(s.rd, s.lpu, "");
            stad::line(s.rd, s.lpu, "   REPEAT ALL on line " + std::to_string(recs[c].record().line) +
                                        " is not the last line of its incidences");
            elem_chain(s.rd, s.lpu, false);
            return false;
        }
    }
    const auto run = [&](std::size_t upto, std::int64_t ge, std::int64_t gn) {
        Record prev;  // form 0: none yet
        for (std::size_t c = 0; c < upto; ++c) {
            const Record r = recs[c].record();
            if (r.form > 0) {
                prev = r;
                if (!generate_shifted_element_record(r, ge, gn, 0, 0, s)) return false;
                continue;
            }
            if (prev.form == 0) {
                stad::line(s.rd, s.lpu, "");
                stad::line(s.rd, s.lpu, "   REPEAT on line " + std::to_string(r.line) +
                                            " repeats no incidence line (none before it since the block or the last "
                                            "REPEAT ALL began)");
                elem_chain(s.rd, s.lpu, false);
                return false;
            }
            for (std::int64_t j = 1; j <= r.n; ++j)
                if (!generate_shifted_element_record(prev, ge, gn, j * r.mi, j * r.ji, s)) return false;
        }
        return true;
    };
    const bool all = nrec > 0 && recs.back().form() == -2;
    if (!run(all ? nrec - 1 : nrec, 0, 0)) return false;
    if (!all) return true;
    const Record ra = recs.back().record();
    for (std::int64_t r = 1; r <= ra.n; ++r)
        if (!run(nrec - 1, r * ra.mi, r * ra.ji)) return false;
    return true;
}

std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

void pack_error(stad::Reading& rd, int lpu, std::string_view detail = {}) {
    stad::line(rd, lpu, "");
    stad::line(rd, lpu, "  *** ERROR IN Stad_ElmPack01 ***");
    if (!detail.empty()) {
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, detail);
    }
    stad::pass_line(rd, lpu, "Stad_Elem");
}

// Printed as Stad_ElmPack01.
// The records of one line's packages; CLOSED is set by a
// REPEAT ALL record.
bool read_element_packages(const stad::Line& l, int kind, StadTable<KeptRecord>& recs, bool& closed, int lpu) {
    const bool rep = l.starts(1, "R");
    const bool rep_all = rep && l.starts(2, "A");
    for (int p = 1; p <= l.npack; ++p) {
        const int f = l.pstart[static_cast<std::size_t>(p - 1)];
        const int q = l.pstart[static_cast<std::size_t>(p)] - 1 - f;
        const auto v = [&](int i) { return l.value(f + i - 1); };
        // Ids and counts are whole numbers that fit an id; the first item
        // that is not says why the line is refused.
        std::string why;
        const auto vi = [&](int i, std::int64_t& out) {
            const std::string w = stad::id_item(l, f + i - 1, INT32_MIN + 1, out);
            if (!w.empty() && why.empty())
                why = stad::on_line(l, "Incidence") + ": " +
                      (l.is_text(f + i - 1) ? std::string(trimmed(l.text(f + i - 1))) : number_text(v(i))) + " " + w;
            return w.empty();
        };
        Record r;
        r.line = l.lineno;
        bool ok = q >= 3;
        if (ok && rep_all) {
            ok = q >= 5 && vi(3, r.n) && vi(4, r.mi) && vi(5, r.ji);
            r.form = -2;
        } else if (ok && rep) {
            ok = q >= 4 && vi(2, r.n) && vi(3, r.mi) && vi(4, r.ji);
            r.form = -1;
        } else if (ok && kind == 1) {
            r.form = 2;
            ok = vi(1, r.e1) && vi(2, r.nodes[0]) && vi(3, r.nodes[1]);
            r.e2 = r.e1;
            if (q >= 4) ok = ok && vi(4, r.e2);
            if (q >= 5) ok = ok && vi(5, r.mi);
            if (q >= 6) ok = ok && vi(6, r.ji);
        } else if (ok) {
            ok = q >= 4 && l.is_number(f + 3);
            int nn = 3;
            int to_at = 0;
            if (ok && q == 4) {
                nn = 3;
            } else if (ok && l.starts(f + 4, "TO")) {
                nn = 3;
                to_at = 5;
            } else if (ok && l.is_number(f + 4) && q == 5) {
                nn = 4;
            } else if (ok && l.is_number(f + 4) && l.starts(f + 5, "TO")) {
                nn = 4;
                to_at = 6;
            } else {
                ok = false;
            }
            r.form = nn;
            ok = ok && vi(1, r.e1);
            for (int k = 0; ok && k < nn; ++k) ok = vi(2 + k, r.nodes[static_cast<std::size_t>(k)]);
            r.e2 = r.e1;
            if (ok && to_at > 0) {
                if (q >= to_at + 1) ok = vi(to_at + 1, r.e2);
                if (ok && q >= to_at + 2) ok = vi(to_at + 2, r.mi);
                if (ok && q >= to_at + 3) ok = vi(to_at + 3, r.ji);
            }
        }
        // Values past those of the form (STAAD.Pro Help, TR.12 Member
        // Incidences and TR.13 Element Incidences: i1 i2 i3 (i4 i5 i6), the
        // nodes, TO and three numbers, REPEAT n mi ji) were passed over.
        int most = q;
        if (rep_all)
            most = 5;
        else if (rep)
            most = 4;
        else if (kind == 1)
            most = 6;
        else if (r.form > 0)
            most = l.starts(f + r.form + 1, "TO") ? r.form + 5 : r.form + 1;
        if (ok && why.empty() && q > most)
            why = stad::on_line(l, "Incidence") + " not read: " + std::to_string(q) + " values, " +
                  std::to_string(most) + " at most";
        if (ok && r.form > 0 && (r.e1 < 1 || r.e2 < 1))
            why = stad::on_line(l, "Member number") + " is below 1: " + std::to_string(std::min(r.e1, r.e2));
        if (!ok || !why.empty()) {
            pack_error(l.reading, lpu, why.empty() ? stad::on_line(l, "Incidence") + " not read" : why);
            return false;
        }
        if (r.form < 0 && r.n < 1) {
            pack_error(l.reading, lpu, stad::on_line(l, "Repeat count below 1"));
            return false;
        }
        if (r.form > 0 && r.mi == 0) {
            pack_error(l.reading, lpu, stad::on_line(l, "Element increment of 0"));
            return false;
        }
        recs.push_back(KeptRecord::of(r));
        if (rep_all) {
            closed = true;
            return true;
        }
    }
    return true;
}

std::string name_text(std::string_view s) {
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The group lines of START GROUP DEFINITION as they are read: the groups
// into RD's groups, their names in order into NAMES, looked up in the
// element arrays of the model; ST below 0 after a faulty line (its lines
// on LPU).
struct GroupReading {
    stad::Reading& rd;
    std::vector<std::string>& names;
    ConstIntArray melex, meltyp;
    std::int64_t nel = 0;
    const stad::IdIndex& elements;
    int lpu = 0;
    int& st;
    std::int64_t line = 0;  // the file line of the group line at hand
    std::vector<std::int64_t> ids{};
    // Inside a JOINT, FLOOR or SOLID section: the kind of its groups,
    // which are not read (a GEOMETRY group lists members and elements, as
    // a MEMBER or ELEMENT group does), and the lines passed over so.
    std::string skipping{};
    std::int64_t skipped = 0;

    // The failure of the line at hand: the routine's lines, then TEXT and
    // the line.
    void fail(std::string_view text) {
        stad::pass_line(rd, lpu, "STAD_GROUP");
        stad::line(rd, lpu, text);
        stad::at_line(rd, lpu, line);
        --st;
    }
};

// Whether L is a section word of the group lines (MEMBER, ELEMENT,
// GEOMETRY; JOINT, FLOOR, SOLID), which sets the kind of the groups after it.
bool group_kind_word(GroupReading& r, const stad::Line& l) {
    if (l.starts(1, "MEM") || l.starts(1, "ELE") || l.starts(1, "GEO")) {
        r.skipping.clear();
        return true;
    }
    if (l.starts(1, "JOI") || l.starts(1, "FLO") || l.starts(1, "SOL")) {
        r.skipping = l.starts(1, "JOI") ? "joint" : (l.starts(1, "FLO") ? "floor" : "solid");
        return true;
    }
    return false;
}

// ALL: every member and element; BEAM: every member; PLATE: every plate
// (STAAD.Pro Help, TR.16.1), as the only word of the list: whether L's
// list is one, its elements put into the group at hand.
bool whole_kind_group(GroupReading& r, const stad::Line& l) {
    if (l.n != 2 || !(l.starts(2, "ALL") || l.starts(2, "BEA") || l.starts(2, "PLA"))) return false;
    const bool all = l.starts(2, "ALL"), beams = l.starts(2, "BEA");
    stad::Groups& g = r.rd.groups;
    for (std::int64_t e = 1; e <= r.nel; ++e) {
        if (!all && (iw_at(r.meltyp, e) == elt::kBeam) != beams) continue;
        g.members.back().push_back(static_cast<Word>(e));
        g.ids.back().push_back(iw_at(r.melex, e));
    }
    return true;
}

// The ids of L's list (items 2 on) put into the group NAME at hand; false
// after a faulty list or an id that is no member or element.
bool listed_group(GroupReading& r, const stad::Line& l, const std::string& name) {
    if (!stad::id_list(l, 2, l.n, r.ids, r.lpu, r.st)) {
        stad::pass_line(r.rd, r.lpu, "STAD_GROUP");
        return false;
    }
    if (r.ids.empty()) {
        r.fail("  *** No element found for GroupID :  " + name);
        return false;
    }
    stad::Groups& g = r.rd.groups;
    for (const std::int64_t id : r.ids) {
        const std::int64_t e = r.elements.find(id);
        if (e == 0) {
            stad::pass_line(r.rd, r.lpu, "STAD_GROUP");
            stad::detail(r.rd, r.lpu, "  *** Illegal Member/Elem ID :", id);
            stad::at_line(r.rd, r.lpu, l.lineno);
            --r.st;
            return false;
        }
        g.members.back().push_back(static_cast<Word>(e));
        g.ids.back().push_back(id);
    }
    return true;
}

// A group line of a members' or elements' section: the group named by
// item 1 with its list; false after a failure.
bool group_definition(GroupReading& r, const stad::Line& l) {
    stad::Groups& g = r.rd.groups;
    const std::string name = l.text(1);
    if (g.numbers.count(name) != 0) {
        r.fail("  *** Doubly defined GroupID :  " + name);
        return false;
    }
    g.numbers.emplace(name, static_cast<int>(r.names.size()) + 1);
    r.names.push_back(name);
    g.members.emplace_back();
    g.ids.emplace_back();
    return whole_kind_group(r, l) || listed_group(r, l, name);
}

// The group lines after START GROUP DEFINITION up to END GROUP DEFINITION,
// the end of the data or a failure.
void group_lines(GroupReading& r) {
    stad::Line l(r.rd);
    for (;;) {
        if (!stad::read_all(l, r.rd, r.lpu, r.st) || l.n < 0) return;
        if (l.n == 0 || !l.is_text(1)) {
            if (l.n > 0 && !r.skipping.empty()) {
                ++r.skipped;
                stad::take(l);  // counted in the warning of the lines passed over
            }
            continue;
        }
        stad::take(l);
        r.line = l.lineno;
        if (l.starts(1, "END")) {
            if (l.starts(2, "GRO")) return;
            continue;
        }
        if (group_kind_word(r, l)) continue;
        if (!r.skipping.empty()) {
            ++r.skipped;
            r.rd.groups.not_read.emplace(l.text(1), r.skipping);
            continue;
        }
        if (!group_definition(r, l)) return;
    }
}

// The groups of START GROUP DEFINITION, when the file has it, read into
// RD's groups and their names in order into NAMES; the lines of joint,
// floor and solid groups passed over told on LTO and LPU. ST below 0
// after a failure.
void read_groups(IntArray iwx, stad::Reading& rd, std::vector<std::string>& names, int lto, int lpu, int& st) {
    const ModelReader m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const stad::IdIndex elements(melex, nel);
    if (st != 0) return;
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    if (st != 0 || !stad::find("START", 5, "GROUP", 5, u, rd, lpu, st)) return;
    stad::take_found(rd);
    GroupReading r{.rd = rd,
                   .names = names,
                   .melex = melex,
                   .meltyp = meltyp,
                   .nel = nel,
                   .elements = elements,
                   .lpu = lpu,
                   .st = st};
    group_lines(r);
    if (r.skipped > 0)
        stad::warn(lto, lpu,
                   "   " + fmt::int_field(r.skipped, 5) + " lines of joint, floor or solid groups passed over");
}

// The groups G, named NAMES in order, booked into the model: their
// members in MEGR (MPMEGR), their names in ICGRUP and ICEGR, the member
// groups in MMGRUP (MPMGRP), and their counts. ST below 0 when the
// arrays cannot be booked.
void store_groups(IntArray iwx, const stad::Groups& g, const std::vector<std::string>& names, int lpu, int& st) {
    const auto ngr = static_cast<std::int64_t>(names.size());
    std::int64_t nwords = 0;
    for (const auto& mem : g.members) nwords += static_cast<std::int64_t>(mem.size());
    const Model m(iwx, lpu, st);
    const IntArray megr = m.book(arr::MEGR, nwords, "STRU");
    const IntArray mpmegr = m.book(arr::MPMEGR, ngr + 1, "STRU");
    const IntArray icgrup = m.book(arr::ICGRUP, kGroupNameWords * ngr, "STRU");
    const IntArray icegr = m.book(arr::ICEGR, kGroupNameWords * ngr, "STRU");
    const IntArray mpmgrp = m.book(arr::MPMGRP, ngr + 1, "STRU");
    const IntArray mmgrup = m.book(arr::MMGRUP, 3 * ngr, "STRU");
    if (st != 0) return;
    // The private work space does not clear what it books; the member
    // groups fill one word of their three.
    std::fill(mmgrup.begin(), mmgrup.end(), Word{0});
    std::int64_t p = 1;
    for (std::int64_t k = 1; k <= ngr; ++k) {
        const std::string name = name_text(names[static_cast<std::size_t>(k - 1)]);
        for (std::int64_t c = 1; c <= kGroupNameWords; ++c) {
            const auto i = static_cast<std::size_t>(c - 1);
            const Word code = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
            iw_at(icgrup, (k - 1) * kGroupNameWords + c) = code;
            iw_at(icegr, (k - 1) * kGroupNameWords + c) = code;
        }
        iw_at(mpmegr, k) = static_cast<Word>(p);
        for (const Word e : g.members[static_cast<std::size_t>(k - 1)]) iw_at(megr, p++) = e;
        iw_at(mpmgrp, k) = static_cast<Word>(3 * (k - 1) + 1);
        iw_at(mmgrup, 3 * (k - 1) + 1) = static_cast<Word>(k);
    }
    iw_at(mpmegr, ngr + 1) = static_cast<Word>(p);
    iw_at(mpmgrp, ngr + 1) = static_cast<Word>(3 * ngr + 1);
    m.put(prm::NELGRP, ngr);
    m.put(prm::MXGRUP, ngr);
    m.put(prm::MXICEGPR, kGroupNameWords);
    m.put(prm::NwMMGRUP, 3 * ngr);
    m.put(prm::NwMMGNOD, 0);
    m.put(prm::NwMEGR, nwords);
}

// START GROUP DEFINITION (STAD_GROUP): the groups read, their count told
// on LTO, and the groups booked into the model.
void STAD_GROUP(IntArray iwx, stad::Reading& rd, int lto, int lpu, int& ierr) {
    int st = 0;
    rd.groups = {};
    std::vector<std::string> names;
    read_groups(iwx, rd, names, lto, lpu, st);
    if (st != 0) {
        ierr += st;
        return;
    }
    if (lto > 0) {
        stad::line(rd, lto, "");
        stad::line(rd, lto, "   " + fmt::int_field(static_cast<std::int64_t>(names.size()), 5) +
                                " *MEMBER GROUPS* decoded.       ");
    }
    store_groups(iwx, rd.groups, names, lpu, st);
    ierr += st;
}

// The data lines of one incidence block of KIND (1 members, 2 elements),
// from the line after its command line up to the line that ends it (left
// in L; L.n -1 at the end of the data): its elements added to S, NLINES
// counting its lines. A faulty line: its lines on LPU, ST -1.
void incidence_block(stad::Line& l, int kind, StadTable<KeptRecord>& recs, Elements& s, int& nlines,
                     stad::Reading& rd, int lpu, int& st) {
    for (;;) {
        recs.clear();
        bool closed = false;
        bool ended = false;
        while (!closed) {
            if (!stad::read_packs(l, rd, lpu, st)) return;
            if (l.n < 0 || (l.n > 0 && l.is_text(1) && !l.starts(1, "REP"))) {
                ended = true;
                break;
            }
            if (l.n == 0) continue;
            stad::take(l);
            ++nlines;
            if (!read_element_packages(l, kind, recs, closed, lpu)) {
                st = -1;
                return;
            }
        }
        if (!recs.empty() && !expand_element_group(recs, s)) {
            st = -1;
            return;
        }
        if (ended) return;
    }
}

}  // namespace

void Stad_Elem(IntArray iwx, ConstRealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    Elements s(rd, lpu);
    const auto room = static_cast<std::size_t>(stad::first_room(rd, kMaxElements));
    s.seen.reserve(room);
    s.rows.reserve(room);
    std::int64_t nnp = 0;
    std::int64_t nbeam = 0;
    int nlines = 0;
    {
        const ModelReader m(iwx, lpu, st);
        nnp = m.count(prm::NNP);
        const stad::IdIndex joints(m.array(arr::MNPEX, nnp), nnp);
        if (st != 0) {
            stad::pass_line(rd, lpu, "Stad_Elem");
            ierr += st;
            return;
        }
        s.joints = &joints;
        for (int kind = 1; kind <= 2 && st == 0; ++kind) {
            stad::Units u = stad::units("METER", "KN");
            STAD_OPEN(rd, lpu, st);
            bool found = st == 0 && (kind == 1 ? stad::find("MEMBER", 3, "INCIDENCES", 3, u, rd, lpu, st)
                                                     : stad::find("ELEMENT", 7, "INCIDENCES", 3, u, rd, lpu, st));
            // Every block of the command in the file, in file order (STAAD
            // repeats the command as often as it likes).
            const std::string_view first_word = kind == 1 ? "MEM" : "ELE";
            if (found) stad::take_found(rd);
            stad::Line l(rd);
            StadTable<KeptRecord> recs;
            if (found) recs.reserve(room);  // untouched until written: no copies as it grows
            while (found && st == 0) {
                incidence_block(l, kind, recs, s, nlines, rd, lpu, st);
                if (st != 0 || l.n < 0) break;
                // The line that ended the block opens another, or the
                // search goes on behind it.
                if (l.n > 0 && l.starts(1, first_word) && l.starts(2, "INC")) {
                    stad::take(l);
                    continue;
                }
                found = kind == 1 ? stad::find("MEMBER", 3, "INCIDENCES", 3, u, rd, lpu, st)
                                  : stad::find("ELEMENT", 7, "INCIDENCES", 3, u, rd, lpu, st);
                if (found) stad::take_found(rd);
            }
            if (kind == 1) nbeam = static_cast<std::int64_t>(s.rows.size());
        }
        s.joints = nullptr;
    }
    if (st != 0) {
        ierr += st;
        return;
    }
    const auto nel = static_cast<std::int64_t>(s.rows.size());
    if (nel == 0) {
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, "  *** No Element data found ***");
        // The file read to its end: its last line named, as a line is named.
        stad::line(rd, lpu, "   No data line under MEMBER INCIDENCES or ELEMENT INCIDENCES in " +
                                unit_file_name(rd.lu) +
                                (rd.deck != nullptr ? " (its " + std::to_string(rd.deck->lines()) + " lines, to line " +
                                                          std::to_string(rd.deck->lines()) + " of " +
                                                          unit_file_name(rd.lu) + ")"
                                                    : ""));
        stad::line(rd, lpu, "");
        --ierr;
        return;
    }
    if (lto > 0) {
        stad::line(rd, lto, "");
        stad::line(rd, lto, "   " + fmt::int_field(nlines, 5) + " *MEMBER INCIDENCES* lines read.");
        stad::line(rd, lto, std::string(16, ' ') + fmt::int_field(nbeam, 5) + " Beam  Elements.  ");
        stad::line(rd, lto, std::string(16, ' ') + fmt::int_field(nel - nbeam, 5) + " Plate Elements.  ");
        stad::line(rd, lto, "        " + std::string(" Totally") + fmt::int_field(nel, 5) + " Elements Detected. ");
        stad::line(rd, lto, "");
    }
    const auto nwmnpc = s.node_words;
    const Model m(iwx, lpu, st);
    const IntArray melex = m.book(arr::MELEX, nel, "STRU");
    const IntArray meltyp = m.book(arr::MELTYP, nel + 1, "STRU");
    const IntArray mpmnpc = m.book(arr::MPMNPC, nel + 1, "STRU");
    const IntArray mnpc = m.book(arr::MNPC, nwmnpc, "STRU");
    m.book(arr::MELGEO, nel, "STRU");
    m.book(arr::MELMAT, nel, "STRU");
    // The private work space does not clear what it books: the end mark of
    // MELTYP and the geometries and materials, given by later passes.
    for (const ArrayName a : {ArrayName(arr::MELTYP), ArrayName(arr::MELGEO), ArrayName(arr::MELMAT)}) m.clear(a);
    if (st != 0) {
        stad::pass_line(rd, lpu, "Stad_Elem");
        ierr += st;
        return;
    }
    std::int64_t at = 1;  // the first word of the element's nodes in MNPC
    rd.element_lines.assign(static_cast<std::size_t>(nel), 0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const ElementRow& r = s.rows[static_cast<std::size_t>(e - 1)];
        rd.element_lines[static_cast<std::size_t>(e - 1)] = r.line;
        iw_at(melex, e) = static_cast<Word>(r.id);
        iw_at(meltyp, e) = r.type;
        iw_at(mpmnpc, e) = static_cast<Word>(at);
        for (std::int32_t k = 0; k < r.nodes_in; ++k) iw_at(mnpc, at++) = r.nodes[static_cast<std::size_t>(k)];
    }
    iw_at(mpmnpc, nel + 1) = static_cast<Word>(at);

    // The elements of every joint.
    m.put(prm::NEL, nel);
    m.put(prm::NBEAM, nbeam);
    m.put(prm::NWMNPC, nwmnpc);
    m.put(prm::NLC, nel);
    m.put(prm::NTRANS, 0);
    m.put(prm::NECC, 0);
    if (st != 0) {
        stad::pass_line(rd, lpu, "Stad_Elem");
        ierr += st;
        return;
    }
    book_node_elements(m, nel, nnp, -std::max(lpu, 1), -std::max(lpu, 1));
    if (st != 0) {
        stad::pass_line(rd, lpu, "Stad_Elem");
        ierr += st;
        return;
    }
    STAD_OPEN(rd, lpu, st);
    if (st == 0) STAD_GROUP(iwx, rd, lto, lpu, st);
    if (st == 0) stad_properties(iwx, rd, lto, lpu, st);
    ierr += st;
}

}  // namespace korvane
