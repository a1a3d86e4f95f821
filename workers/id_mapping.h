// The ids of an old model for the current one (CHG_IDS): the old model is
// read from a structure file of the system's own format (its NODE records
// and the element records BEAM, QUADSHEL, MEMBRANE, TRISHELL and SPRNG2GR),
// then every current node takes the id of the nearest old node within a
// tolerance and every current element the id of the old element on the same
// node ids in the same order; what finds no counterpart gets an offset plus
// its own id.
//
// Lines of the old file: a blank line, or one whose first non-blank
// character is "'", "!", "$" or "#", is a comment; the first word of a line,
// upper-cased (its first 8 characters), picks the record; items are
// separated by blanks, tabs or commas; continuation lines are not followed.
// Ids must be whole numbers that fit 32 bits.
//
// The searches give what comparing with every old node and element gives:
// the nearest old node is found in a tree of the old nodes (the first in
// file order among equally near ones), the old elements of a node-id
// sequence by a sorted table of the sequences' hashes.
//
// Failures of the reading passes: the detail lines, then
// "*** ERROR IN INPQUADSHEL" or "*** ERROR IN INPBEAM" through the message
// output, IERR := -1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/nearest_points.h"
#include "datastore/work_array.h"

namespace korvane {

// One item of a line: KIND 1 an integer, 2 a real (VALUE the number, an
// integer as a real), 3 a word or other text (TEXT its first 16
// characters, a view into the line).
struct OldLineItem {
    int kind = 3;
    double value = 0.0;
    std::string_view text;
};

// The items of LINE, from its first on, classified in turn.
// RDMIX: read mixed items of a line.
void RDMIX(std::string_view line, std::vector<OldLineItem>& items);

// First pass over the old model on IUNIT (read from its start): NNOLD the
// NODE records, NEOLD the element records whose first word is followed by
// a number. A read error fails.
// INPQUADSHEL: input quad shells (old model, first pass).
void INPQUADSHEL(int iunit, std::int64_t& nnold, std::int64_t& neold, int lpu, int& ierr);

// The old model's tables the second pass fills.
struct OldModel {
    std::int64_t nnold = 0;  // the old nodes
    std::int64_t neold = 0;  // the old elements
    IntArray oldnid{};       // the node ids
    RealView oldxyz{};       // the node coordinates, three reals a node
    IntArray oldeid{};       // the element ids
    IntArray oldptr{};       // where the nodes of each element start in OLDNODES
    IntArray oldnodes{};     // the element nodes, as positions in OLDNID
};

// Second pass: OLDNID(1..NNOLD) the node ids and OLDXYZ(3, NNOLD) their
// coordinates; OLDEID(1..NEOLD) the element ids and the pointer list
// OLDPTR(1..NEOLD+1)/OLDNODES of their nodes as positions in OLDNID (the
// first node of an id), in file order. OLDNODES holds 4 NEOLD at least. A
// record without its numbers (an id that is not a whole number, a
// coordinate that is not a number, too few node ids), an element node id
// that is not an old node id, or counts other than those given, fail.
// INPBEAM: input beams (old model, second pass).
void INPBEAM(int iunit, const OldModel& old, int lpu, int& ierr);

// The old nodes for the nearest-node search within the tolerance TOL.
class OldNodes {
public:
    OldNodes(RealView oldxyz, std::int64_t nnold, double tol);
    // The position of the nearest old node at most TOL from P (the first
    // in file order among equally near ones); 0 when there is none.
    std::int64_t nearest(const std::array<double, 3>& p) const { return tree_.nearest(p); }

private:
    NearestPoints tree_;
};

// NEARID: the old node for the point P (see OldNodes::nearest).
std::int64_t NEARID(const OldNodes& old, const std::array<double, 3>& p);

// The old elements by their node-id sequences.
class OldElements {
public:
    OldElements(ConstIntArray oldnid, ConstIntArray oldptr, ConstIntArray oldnodes, std::int64_t neold);
    // FOUND := the positions (ascending) of the old elements whose node ids
    // are IDS, the same number in the same order.
    void matches(const std::vector<Word>& ids, std::vector<std::int64_t>& found) const;

private:
    std::uint64_t sequence_hash(std::int64_t e) const;
    ConstIntArray oldnid_, oldptr_, oldnodes_;
    std::vector<std::pair<std::uint64_t, std::int64_t>> table_;  // (hash, position), sorted
};

// CHIDRP: the number of old elements whose node ids are IDS; FOUND their positions.
std::int64_t CHIDRP(const OldElements& old, const std::vector<Word>& ids, std::vector<std::int64_t>& found);

// The current model and the old one for CHIDMAP.
struct IdMapModel {
    std::int64_t nel = 0, nnp = 0;
    IntArray mnpex, melex;
    ConstIntArray mnpc, mpmnpc;
    ConstRealView tcoord;
    std::int64_t nnold = 0, neold = 0;
    ConstIntArray oldnid, oldeid, oldptr, oldnodes;
    RealView oldxyz;
};

// What the mapping found: the current nodes and elements that took an old
// id (the others took the offset).
struct IdMapCounts {
    std::int64_t nodes_matched = 0;
    std::int64_t elements_matched = 0;
};

// The mapping: NEWNID(1..NNP) and NEWEID(1..NEL) from the old ids, the id
// offset IOFF plus the current id for what finds no counterpart; an element
// whose node ids match several old elements gets the offset id and the
// terminal line " nFound:" I2, " for nodes:" 2I8, " : " and the matching old
// ids in I8 fields. Ids that repeat afterwards are renumbered by NUMOCC
// (with its lines). Then MNPEX and MELEX take the new ids; COUNTS what
// matched. An id beyond 32 bits fails before anything is changed: the
// detail line (on the print file and the terminal) and
// "  *** ERROR IN CHIDMAP ***" after an empty line, IERR := -1.
// CHIDMAP: change id map.
void CHIDMAP(double tol, std::int64_t ioff, const IdMapModel& m, IntArray newnid, IntArray neweid,
             IdMapCounts& counts, int lpu, int& ierr);

}  // namespace korvane
