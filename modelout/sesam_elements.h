// Element helpers shared by the SESAM card writers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "datastore/model_codes.h"
#include "datastore/work_array.h"

namespace korvane::sesam {

// The node-list entries of one element: positions first .. first+count-1 of
// MNPC (and of the arrays parallel to it).
struct NodeRange {
    std::int64_t first = 1;
    std::int64_t count = 0;
};

// The entries of element e (1-based) from the pointer list MPMNPC, checked
// against the length of the member array; a pointer list out of order or
// beyond its members is a fault of the model arrays and stops the run.
inline NodeRange element_nodes(std::string_view routine, ConstIntArray mpmnpc, std::int64_t e,
                               std::int64_t members) {
    const std::int64_t p = iw_at(mpmnpc, e);
    const std::int64_t q = iw_at(mpmnpc, e + 1);
    if (p < 1 || q < p || q - 1 > members) {
        std::string msg(routine);
        msg += ": node list of element ";
        msg += std::to_string(e);
        msg += " runs from ";
        msg += std::to_string(p);
        msg += " to ";
        msg += std::to_string(q - 1);
        msg += " in an array of ";
        msg += std::to_string(members);
        throw std::out_of_range(msg);
    }
    return {p, q - p};
}

// The one-node element types whose local-axis reference is a node
// transformation (BNTRCOS) rather than a unit vector (GUNIVEC).
constexpr bool refers_to_node_transformation(std::int32_t type) {
    return type == elt::kNodeMass || type == elt::kSpringToGround || type == elt::kGroundSpring48 ||
           type == elt::kGroundSpring181;
}

}  // namespace korvane::sesam
