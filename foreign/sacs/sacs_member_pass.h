// The state of the member pass of the SACS reader (SAC_ELEM), handed from
// step to step: the reader's tables, the private model, the joints with the
// nodes made inside members, and the elements made so far before they go
// into the private work space. The member cards (sacs_members.cpp), the
// plate cards (sacs_plates.cpp) and the wishbones and hinges
// (sacs_wishbones.cpp) each take the one MemberPass of the run.
//
// Failures: a step writes its own lines, then MemberPass::fail writes the
// pass's routine line ("  *** ERROR IN SAC_ELEM" between empty lines) where
// the step's message asks for it and decrements the status; the step
// returns false and the pass ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"
#include "foreign/sacs/sacs_cards.h"

namespace korvane {
namespace sacs {

struct ReaderData;

using Vec = std::array<double, 3>;

// The elements made so far, before they go into the private work space.
struct Elements {
    SacsTable<Word> melex, meltyp, melmat, melgeo, melloc, melfld, mpmnpc{1}, mnpc, melecc, melfix;
    SacsTable<Vec> ecc;
    SacsTable<Vec> zloc;
    SacsTable<Word> mexloc;
    SacsTable<Word> meltrans;
    SacsFlatMap<bool> ids;  // element ids in use
    std::int64_t nel() const { return static_cast<std::int64_t>(melex.size()); }
};

// Nodes: the joints of the joint pass and the nodes made inside members.
struct Nodes {
    SacsTable<Word> mnpex, nboun;
    SacsTable<double> tcoord;
    std::int64_t nnp = 0;
    Vec at(std::int64_t n) const {
        const auto k = static_cast<std::size_t>(3 * (n - 1));
        return {tcoord[k], tcoord[k + 1], tcoord[k + 2]};
    }
};

// One member pass.
struct MemberPass {
    MemberPass(ReaderData& data, const Model& model, int& status, SacsInput& input, int term_in, int term_out,
               int print_unit, int& pass_status)
        : d(data), m(model), st(status), in(input), lti(term_in), lto(term_out), lpu(print_unit),
          ierr(pass_status) {}

    ReaderData& d;
    const Model& m;
    int& st;  // the status of M's look-ups and bookings
    SacsInput& in;  // the cards of the read and its failure note
    int lti, lto, lpu;
    int& ierr;
    Nodes nodes;
    Elements el;
    std::int64_t mxnp = 0;
    double f = 0;  // input length unit to metres
    std::int64_t nmemb = 0;
    // The group of the last member card (its name as written), and the
    // segment ends of a member, kept from card to card.
    std::string last_group_name;
    std::int32_t last_group = 0;
    std::vector<double> cum;
    // The joints found last on MEMBER cards: the four characters of the
    // name as written, its id and its node (never 0 here). Neighbouring
    // cards name the same joints, and a name held keeps its id and an id
    // its node, so that these answer without the two table look-ups.
    struct RecentJoint {
        std::uint32_t name = 0;
        std::int64_t id = 0, node = 0;
    };
    std::array<RecentJoint, 4> recent{};
    std::size_t recent_next = 0;

    // The routine line of the pass (when LINE) and the status decremented.
    void fail(bool line = true);
    // A new eccentricity V (input units): its number, 0 when V is zero, -1
    // when the table is full.
    std::int64_t add_ecc(const Vec& v);
    // "  *** Number of Generated OFFSETS exceeds max of" between empty lines.
    void ecc_overflow() const;
    // The node of joint ID, 0 when none.
    std::int64_t node_of(std::int64_t id) const;
    // The joint id of the four-character name at column FIRST of CARD, 0
    // when the name table is full.
    std::int64_t joint_id(const std::string& card, int first);
    // The lines of a joint that is no joint of the model, read on a WHAT card.
    void illegal_joint(std::string_view what, std::int64_t id, const std::string& card) const;
};

// The plate cards into three- and four-node shell elements; false on a
// failure (lines written, status decremented).
bool SAC_PLATE(MemberPass& p);

// The wishbone and hinge questions and conversions
// (convert_and_list_wishbones, SAC_H2E) on the model grown in place; NMA of
// the private model grows with the spring materials. False on a failure.
bool wishbones_and_hinges(MemberPass& p);

}  // namespace sacs
}  // namespace korvane
