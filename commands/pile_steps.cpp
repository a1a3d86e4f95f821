#include "commands/pile_steps.h"

#include <string>
#include <string_view>
#include <vector>

#include "commands/generated_files.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "soil/pile_generation.h"
#include "soil/sacs_psi.h"
#include "workers/element_lists.h"

namespace korvane {
void piles_step(StepContext& c, int& st) {
    PROPIL(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
    if (st != 0) return;
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const ConstIntArray mnelnp = m.array(arr::MNELNP);
    const IntArray nboun = m.writable(arr::NBOUN);
    if (!m.ok()) return;
    if (static_cast<std::int64_t>(mnelnp.size()) < nnp || static_cast<std::int64_t>(nboun.size()) < 6 * nnp) {
        --st;
        return;
    }
    FIXFRN(nnp, mnelnp, nboun);
}

void piles_passed_over(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t generate = m.count(prm::IFPILE);
    const std::int64_t piles = c.count("PILE", st);
    if (!m.ok() || generate >= 1) return;
    tell_warning("PILE records passed over: " + std::to_string(piles) +
                     " given, and piles are generated only with a GEN_PILE record",
                 c.lpu);
}

void sacs_pile_soil_step(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t iform = m.count(prm::IFORM);
    if (!m.ok() || iform != kSacsFormat) return;
    unit_write_text(kTerminalOut, "SACS PSI output                   ?  ");
    std::string answer;
    if (unit_read_line(kTerminalIn, answer) != 0) answer.clear();
    end_run_at_stop_word(answer);
    if (answer.empty() || answer[0] != 'y') return;
    std::vector<std::string> cards;
    SACPSI(c.iw, cards, c.lpu, st);
    if (st != 0) return;
    const std::string prefix = result_prefix(m);
    if (!m.ok()) return;
    write_generated_file(prefix + "_psi.inp", kPsiUnit, cards, "SACPSI", c.lpu, st);
}

}  // namespace korvane
