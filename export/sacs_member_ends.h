// The member ends of the SACS file: the releases its MEMBER cards carry,
// and what becomes of the model's zero-length hinge springs.
//
// A MEMBER card holds a release per end, one character per degree of
// freedom (x, y, z, rx, ry, rz of the member's local axes) in columns
// 23-28 for end A and 29-34 for end B, 1 released and 0 or blank
// connected: the columns and the reading of the program's own SACS reader
// (foreign/sacs/sacs_members.cpp), which turns them into the end-fixation
// digits and, asked to, into hinge springs. The file writes there:
//
// - a beam end's hinge (a digit 0 of its MELFIX code; 2, connected through
//   a transformation, is connected);
// - a hinge spring that releases one member end (modelout/hinge_joins.h:
//   whole degrees of freedom in that member's axes, or alike in every
//   axis), its member joined to the joint;
// - a hinge spring between two joints that other elements use (a SACS
//   wishbone, pile to leg) as a member of zero length between them, its
//   released degrees of freedom at end B; its group is the spring's section
//   with no material (SACS takes its steel: the member has no length). Its
//   stiffness must be whole (each degree of freedom 0 or the connected
//   one), in global axes (the reader gives such a member no axes of its
//   own) or alike in every axis.
//
// The file writes no local axes: a member is read back in the default axes
// (local z from global Z, from global Y for a vertical member). A release
// in local axes that differ from those is written turned (the y and z digits
// swapped) when the axes are the default ones turned by a quarter, and only
// when its y and z digits are alike otherwise; one that cannot be so
// written is written connected, and counted. So is every spring of partial
// stiffness (connected), and every other spring is a fixed joint.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "export/export_support.h"
#include "modelout/hinge_joins.h"
#include "modelout/written_losses.h"

namespace korvane {

class SacsMemberEnds {
public:
    SacsMemberEnds(const ModelReader& m, const xport::ModelView& v);

    // The joins of the springs the file does not write as members.
    const HingeJoins& joins() const { return joins_; }
    // Whether element E (internal number) is a spring written as a member
    // of zero length.
    bool member(std::int64_t e) const { return flag(member_, e); }
    // Whether element E is written on a MEMBER card (a beam, or a spring
    // written as a member).
    bool written(std::int64_t e) const;
    // The release field of end K (1 A, 2 B) of element E: six characters,
    // empty when the end is connected.
    std::string field(std::int64_t e, int k) const;
    // The element types and materials the groups are told by: a spring
    // written as a member takes the type kMemberSpring and no material, so
    // that the springs of one section share a group.
    const std::vector<Word>& group_types() const { return types_; }
    const std::vector<Word>& group_materials() const { return materials_; }
    static constexpr Word kMemberSpring = elt::kTwoNodeSpring40;

    // Adds to LOSSES how the springs and hinges are written.
    void count(WrittenLosses& losses) const;

private:
    static bool flag(const std::vector<char>& f, std::int64_t e) {
        return e >= 1 && e < static_cast<std::int64_t>(f.size()) && f[static_cast<std::size_t>(e)] != 0;
    }
    struct Candidate {
        std::int64_t element = 0;
        std::array<int, 6> digits{};
        Word transformation = 0;  // MELTRANS: 0 global axes, -1 or -2 those of the beam at node 1 or 2
    };
    void plan_members(const ModelReader& m, const xport::ModelView& v, const HingeJoins& all);
    struct Joints;
    Joints joints(const xport::ModelView& v) const;
    bool reads_back_alike(const xport::ModelView& v, const Joints& j, const Candidate& c) const;
    void plan_fields(const ModelReader& m, const xport::ModelView& v);

    const xport::ModelView& v_;
    HingeJoins joins_;
    std::vector<char> member_;                        // per element (index 0 unused)
    std::vector<std::array<std::int32_t, 2>> codes_;  // per element: the end codes written (111111: none)
    std::vector<Word> types_, materials_;
    std::int64_t members_ = 0, springs_skew_ = 0, hinges_skew_ = 0;
};

}  // namespace korvane
