// The labels of the SACS file's member groups and the titles of its load
// cases, as far as the model holds them.
//
// A group of the file is one section and one material (SACGRPTB); a SACS
// deck's group may hold several (its segments), and the model keeps each
// deck group as an element group named " Member Group <name>" (the SACS
// reader's). A group of the file takes that name when all its members are
// of one such element group and no other group of the file takes it; every
// other group is numbered 001, 002, ..., past the numbers a name takes.
// A load case's title (ICLOTY, the LOADLB card a SACS deck gives, the
// TITLE of a STAAD load) is written on a LOADLB card after its LOADCN
// card, in the 62 columns the SACS reader reads (11-72).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/model_access.h"
#include "export/export_support.h"

namespace korvane {

class SacsGroupLabels {
public:
    // The labels of the NGROUP groups of MELPRP; WRITTEN tells per element
    // (internal number from 1) whether it is a member of the file, and
    // GROUPS per group (from 1) whether it is written. False from ok() after
    // the refusal line when a number does not fit its three columns.
    SacsGroupLabels(const ModelReader& m, const xport::ModelView& v, std::int64_t ngroup, ConstIntArray melprp,
                    const std::vector<char>& written, const std::vector<char>& groups);
    bool ok() const { return ok_; }
    // The three characters of group G's label.
    const std::string& label(std::int64_t g) const { return labels_[static_cast<std::size_t>(g)]; }
    // The written groups labelled by number.
    std::int64_t numbered() const { return numbered_; }

private:
    std::vector<std::string> labels_;  // per group (index 0 unused)
    std::int64_t numbered_ = 0;
    bool ok_ = true;
};

// The title of each load case (index c - 1), its trailing blanks cut;
// empty for a case without one.
std::vector<std::string> load_case_titles(const ModelReader& m, std::int64_t nldcs);

// The columns of a LOADLB card's title.
inline constexpr std::size_t kLoadTitleColumns = 62;

}  // namespace korvane
