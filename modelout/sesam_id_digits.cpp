#include "modelout/sesam_id_digits.h"

#include <algorithm>

#include "datastore/model_access.h"
#include "datastore/units.h"
#include "modelout/sesam_card.h"

namespace korvane {

std::vector<std::string> wide_id_lines(const std::vector<WrittenIds>& kinds, bool sacs) {
    std::vector<std::string> lines;
    std::vector<std::string> commands;
    bool unnumbered = false;
    for (const WrittenIds& k : kinds) {
        const std::int64_t n = std::min<std::int64_t>(k.count, static_cast<std::int64_t>(k.ids.size()));
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::int64_t id = iw_at(k.ids, i);
            if (sesam::exact_in_e16_8(id)) continue;
            lines.push_back("   The SESAM file holds ids of at most eight significant digits: " + std::string(k.what) +
                            " " + std::to_string(id) + " has more");
            if (k.command.empty()) {
                unnumbered = true;
            } else {
                commands.emplace_back(k.command);
            }
            break;
        }
    }
    if (lines.empty()) return lines;
    if (sacs)
        lines.emplace_back("   SACS input: answer yes to \"Switch IDs to internal nos (1,2,3.) ?\", and every id "
                           "becomes 1, 2, 3, ...");
    if (!commands.empty()) {
        std::string list;
        for (std::size_t k = 0; k < commands.size(); ++k)
            list += (k == 0 ? "" : k + 1 == commands.size() ? " and " : ", ") + commands[k];
        lines.push_back(std::string(sacs ? "   Or give " : "   Give ") + list +
                        " in the control file: the ids of that kind become 1, 2, 3, ... in the model's order");
    }
    if (unnumbered)
        lines.emplace_back("   No command numbers load cases or node transformations anew: give them ids of eight "
                           "digits at most in the input");
    return lines;
}

bool tell_wide_ids(const ModelReader& here) {
    const int lpu = here.lpu();
    std::vector<WrittenIds> kinds;
    const auto kind = [&](std::string_view what, std::string_view command, IntArrayName a, Param count) {
        if (!here.booked(a)) return;
        const std::int64_t n = here.count(count);
        const ConstIntArray ids = here.array(a);
        if (here.ok()) kinds.push_back({what, command, ids, n});
    };
    kind("node", "INT_NPNO", arr::MNPEX, prm::NNP);
    kind("element", "INT_ELNO", arr::MELEX, prm::NEL);
    kind("material", "INT_MANO", arr::MEXMAT, prm::NMA);
    kind("geometry", "INT_GENO", arr::MEXGEO, prm::NGE);
    kind("eccentricity", "INT_ECNO", arr::MEXECC, prm::NECC);
    kind("local axes", "INT_LCNO", arr::MEXLOC, prm::NLC);
    kind("node transformation", "", arr::MEXTRA, prm::NTRANS);
    kind("load case", "", arr::MEXLOA, prm::NLDCS);
    const bool sacs = here.count(prm::LRUSAC) > 0;
    const std::vector<std::string> lines = wide_id_lines(kinds, sacs && here.ok());
    for (const std::string& line : lines) {
        if (lpu > 0) unit_write_line(lpu, line);
        if (lpu != kTerminalOut) unit_write_line(kTerminalOut, line);
    }
    return !lines.empty();
}

}  // namespace korvane
