// Hinge springs in the files that have no spring element between two nodes.
//
// A hinged member end becomes a spring of zero length (HING2ELM, the SACS,
// STAAD and structure-file readers' hinges): the spring joins the end's
// joint to a node of its own at the same place, and the member ends on that
// node, which nothing else uses. A file that leaves the spring out would
// leave the member hanging from that node; so the writers of such files
// join the member back: the spring's two nodes are written as one (the
// lower of the two internal numbers, the joint the spring was made at), the
// spring itself is left out, and the node it made is not written.
//
// The spring's stiffness per degree of freedom (a linear bearing: words 2
// to 7 of its material; a spring reference material: 0 for none, else its
// curve) tells what it releases: a stiffness of 0 is a released degree of
// freedom. A file that holds end releases (the SESAM file's BELFIX, the
// PREFRAME journal's hinges) writes them on the member's end where the
// spring joins exactly one two-node beam (on a node nothing else uses) and
// acts in that beam's axes (its element transformation names the beam, or
// its released and connected degrees of freedom are alike in each of the
// three translations and the three rotations, so that no axes matter); any
// other join is a fixed joint. A stiffness neither 0 nor the spring's
// connected one (a partial release) is written connected and counted.
//
// Nothing of the model changes: the joins are a map the writers apply as
// they write, so that the other outputs of the run see the model as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"
#include "modelout/written_losses.h"

namespace korvane {

// The model arrays the joins are found from (internal numbers, 1-based).
struct JoinArrays {
    std::int64_t nnp = 0, nel = 0, nma = 0, mxmapr = 0;
    ConstIntArray meltyp, mnpc, mpmnpc, melmat, matyp;
    ConstIntArray meltrans;  // element transformations; empty: none given
    ConstRealView tcoord, tmapa;
};

class HingeJoins {
public:
    HingeJoins() = default;
    explicit HingeJoins(const JoinArrays& a);

    // Whether any spring is joined.
    bool any() const { return joined_ > 0; }
    // The node that node N is written as: the one its springs join it to,
    // else N itself.
    std::int64_t node(std::int64_t n) const {
        return n >= 1 && n < static_cast<std::int64_t>(root_.size()) ? root_[static_cast<std::size_t>(n)] : n;
    }
    // Whether node N is written as another one (and so not written itself).
    bool joined_away(std::int64_t n) const { return node(n) != n; }
    // Whether element E is a spring left out, its two nodes joined.
    bool spring(std::int64_t e) const { return kind(e) == Kind::kJoined; }
    // Whether element E is a zero-length spring type whose nodes lie apart
    // (a wishbone, a bearing between two places): no join, left out by the
    // files as an element they have none for.
    bool apart(std::int64_t e) const { return kind(e) == Kind::kApart; }
    // The end code (six digits, 1 connected, 0 released) that a spring gives
    // the member end at node-list position POS: 111111 where none releases it.
    std::int32_t release(std::int64_t pos) const;
    // The end code C with the release of position POS: each digit the lower.
    std::int32_t with_release(std::int32_t c, std::int64_t pos) const;

    std::int64_t joined_springs() const { return joined_; }
    std::int64_t released_springs() const { return released_; }
    std::int64_t partial_springs() const { return partial_; }
    std::int64_t springs_in_other_axes() const { return other_axes_; }
    std::int64_t springs_apart() const { return apart_; }

    // The element kind of element E (of TYPE) in words for a line of what a
    // file leaves out: a spring apart is a two-node bearing spring.
    std::string kind_words(std::int64_t e, std::int32_t type) const;

    // Adds to LOSSES how the springs are written: with RELEASES (a file that
    // holds end releases) the springs written as releases and the others
    // as fixed joints, else every joined spring as a fixed joint; the
    // partial releases and the springs in axes that are not their member's.
    void count(WrittenLosses& losses, bool releases) const;

private:
    enum class Kind : std::uint8_t { kNone, kJoined, kApart };
    Kind kind(std::int64_t e) const {
        return e >= 1 && e <= static_cast<std::int64_t>(kind_.size()) ? kind_[static_cast<std::size_t>(e - 1)]
                                                                        : Kind::kNone;
    }
    std::vector<std::int64_t> root_;       // per node (index 0 unused)
    std::vector<Kind> kind_;               // per element
    std::vector<std::pair<std::int64_t, std::int32_t>> releases_;  // (position, code), by position
    std::int64_t joined_ = 0, released_ = 0, partial_ = 0, other_axes_ = 0, apart_ = 0;
};

}  // namespace korvane
