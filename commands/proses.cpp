#include "commands/proses.h"

#include <cstdint>
#include <span>

#include "commands/blades.h"
#include "commands/boundary_change_command.h"
#include "commands/connect_command.h"
#include "commands/eccentric_elements.h"
#include "commands/element_check_steps.h"
#include "commands/element_type_steps.h"
#include "commands/generation_records.h"
#include "commands/hinge_elements.h"
#include "commands/joint_steps.h"
#include "commands/load_case_commands.h"
#include "commands/load_case_steps.h"
#include "commands/mass_steps.h"
#include "commands/member_imperfection_records.h"
#include "commands/mesh_settings.h"
#include "commands/model_change_command.h"
#include "commands/model_edit_steps.h"
#include "commands/nearest_search.h"
#include "commands/non_structural.h"
#include "commands/numbering_steps.h"
#include "commands/offshore_switch_steps.h"
#include "commands/old_model_ids.h"
#include "commands/pile_steps.h"
#include "commands/print_steps.h"
#include "commands/refinement_steps.h"
#include "commands/removal_steps.h"
#include "commands/set_steps.h"
#include "commands/shell_removal_command.h"
#include "commands/shrink_steps.h"
#include "commands/skid_command.h"
#include "commands/step_table.h"
#include "commands/weld_lines.h"
#include "commands/zevaver_journal.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/status.h"
#include "records/identifier_table.h"

namespace korvane {
namespace {

// ---- The table ----

// Each row ends with the file that holds its handler (a test checks it).
// clang-format off
constexpr Step kSteps[] = {
    {1,  when(above_0(prm::nNSet), kNoSacsInput, kNoMerge), node_sets, "Pro_NodeSet", {}, reads("NODESET")},  // commands/set_steps.cpp
    {1,  when(is_0(prm::nNSet), kNoMerge), node_set_names_without_sets, "Pro_Name_nSet"},  // commands/set_steps.cpp
    {2,  when(above_0(prm::LRUSAC), kNoMerge), sacs_group_records_refused, "Pro_Grup", {}, reads("GROUPDEF", "GROUPNOD")},  // commands/set_steps.cpp
    {2,  when({}, kNoSacsInput, kNoMerge), groups, "Pro_Grup", reads("GROUPDEF", "GROUPNOD")},  // commands/set_steps.cpp
    {3,  when(above_0(prm::nNSet)), node_set_loads, "QorLoa_nSet", {}, reads("NODELOAD")},  // commands/set_steps.cpp
    {4,  kAlways, parts, "Pro_Part", {}, reads("PARTDATA", "PARTELEM")},  // commands/set_steps.cpp
    {4,  kAlways, names_of_no_kind, "Pro_Name"},  // commands/set_steps.cpp
    {5,  when(keyword("MKMISC")), refine_beams_step, "Pro_MkMisc"},  // commands/model_edit_steps.cpp
    {6,  when(keyword("CHG_BOUN")), boundary_codes_step, "Pro_ChgBou"},  // commands/boundary_change_command.cpp
    {6,  when(any_keyword("CHG_MAT", "CHG_GEO")), property_changes_step, "Pro_ChgProp"},  // commands/model_edit_steps.cpp
    {7,  when(above_0(prm::NELZON)), refined_properties, "ZONPRP", {}, reads("REFINE")},  // commands/refinement_steps.cpp
    {7,  when(above_0(prm::iConRefn), above_0(prm::NELZON)), tapered_segments_step, "BCLABL", {}, reads("REFINE")},  // commands/element_type_steps.cpp
    {8,  when(is_1(prm::iBCLabel)), boundary_labels_step, "BCLABW"},  // commands/mass_steps.cpp
    {9,  when(above_0(prm::NBLADE, "nBlade")), blades_step, "Pro_BladProp", reads("TOWERPAR"), reads("BLADE", "BLADPROP", "BLADELEM")},  // commands/blades.cpp
    {10, kAlways, model_limited, "LIMSTR", {}, reads("LIMITMOD")},  // commands/shrink_steps.cpp
    {11, when(keyword("CHECKELM")), element_topology_checked, "CHKELM"},  // commands/element_check_steps.cpp
    {12, when(keyword("MERGELEM")), elements_merged, "Merge_Elm"},  // commands/element_check_steps.cpp
    {13, kAlways, duplicate_properties, "ShriPrp00", reads("SHRIPROP")},  // commands/shrink_steps.cpp
    {14, when(keyword("FATIGUE")), fatigue_joints, "Pro_FatNp"},  // commands/joint_steps.cpp
    {15, when(keyword("PILE")), piles_passed_over, ""},  // commands/pile_steps.cpp
    {15, when(above_0(prm::NPILE), kNoMerge), piles_step, "PROPIL",  // commands/pile_steps.cpp
     reads("PILE", "PILEGEO", "SOILCHAR", "PILE_D-T", "API_SOIL", "DISCSOIL", "SOILDIAM", "PILGROUP", "PILEOPT",
           "PILEMAT", "X_SOILDA")},
    {15, when(above_0(prm::NPILE), kNoMerge), sacs_pile_soil_step, "SACPSI"},  // commands/pile_steps.cpp
    {16, kAlways, mesh_settings_step, "PRMESH",  // commands/mesh_settings.cpp
     reads("MESHLSEC", "MESHARBO", "MESHPIPE", "MESHBOX", "MESHIPRO", "MESHQUAD", "MESHBAR", "MESHCOMP")},
    {17, kAlways, prescribed_motions_step, "PROPDI",  // commands/model_edit_steps.cpp
     reads("NODEDISP", "NODEVELO", "NODEACC", "BNDISPL", "SOILDISP", "SOILACC")},
    {18, when(keyword("CHJOINT"), all_keywords("INT_ELNO", "INT_NPNO")), chord_joints, "PRO_INTJNT"},  // commands/joint_steps.cpp
    {19, when(keyword("INT_ELNO")), elements_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {19, when(keyword("INT_NPNO")), nodes_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {19, when(keyword("INT_GENO")), geometries_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {19, when(keyword("INT_MANO")), materials_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {19, when(keyword("INT_ECNO")), eccentricities_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {19, when(keyword("INT_LCNO")), local_axes_renumbered, "SETSEQ"},  // commands/numbering_steps.cpp
    {20, when(keyword("MERGLOAD")), merge_loads_step, "MRGLOA"},  // commands/load_case_commands.cpp
    {21, when(keyword("COMBLOAD")), combine_loads_step, "Pro_CombLoad"},  // commands/load_case_commands.cpp
    {22, when(keyword("SCALELOA")), scale_loads_step, "SCALOA"},  // commands/load_case_commands.cpp
    {23, when(any_keyword("SURF2CON", "RM_2D_EL")), surface_loads_to_nodes, "LDCON1"},  // commands/load_case_steps.cpp
    {24, when(keyword("RM_2D_EL")), shells_removed_step, "RM2DEL"},  // commands/shell_removal_command.cpp
    {25, when(keyword("RMFREENP")), free_nodes_removed, "FIXFR2"},  // commands/removal_steps.cpp
    {26, when(keyword("MK_ADDMA")), added_masses_step, "mk_AddMa",  // commands/mass_steps.cpp
     reads("M_GROWTH", "HYDRO_CM", "HYD_CDCM", "FLOODED", "BUOYANCY")},
    {27, when(keyword("CHG2GENB")), general_beams_step, "Pro_Chg2Gen"},  // commands/model_edit_steps.cpp
    {28, when(keyword("GEBE2PIP")), general_beams_to_pipes_step, "Pro_GeBe2Pip"},  // commands/model_edit_steps.cpp
    {29, when(keyword("PRINTMAS")), mass_report_step, "Pri_Mass"},  // commands/mass_steps.cpp
    {30, when(keyword("MOVELOAD")), move_loads_step, "Pro_MovLoa"},  // commands/load_case_steps.cpp
    {31, when(keyword("LOA2MASS")), loads_to_masses_step, "Lo2Mass"},  // commands/mass_steps.cpp
    {32, when(keyword("MAP_MASS")), mass_mapping_step, "MapMass"},  // commands/mass_steps.cpp
    {33, kAlways, fire_protection_step, "HPARAT", {}, reads("HPARATIO")},  // commands/mass_steps.cpp
    {34, when(any_keyword("STRUTRAN", "COOTRANS")), transforms_passed_over, ""},  // commands/model_edit_steps.cpp
    {34, when(keyword("LOADTRAN"), keyword_not_once("STRUTRAN")), load_turns_passed_over, ""},  // commands/model_edit_steps.cpp
    {34, when(keyword_once("STRUTRAN")), structure_moved, "PRSTRA"},  // commands/model_edit_steps.cpp
    {35, when(keyword("COOTRANS"), keyword_not_once("STRUTRAN")), coordinates_moved_step, "Pro_CooTrans"},  // commands/model_edit_steps.cpp
    {36, kAlways, vortex_switch, "IVORTX", {}, reads("VORTEX")},  // commands/offshore_switch_steps.cpp
    {36, when(keyword("VORTEX")), vortex_table, "WORTEX"},  // commands/offshore_switch_steps.cpp
    {37, kAlways, hot_spot_switch, "IHOTSP", reads("HOTSPOT")},  // commands/offshore_switch_steps.cpp
    {38, when(keyword("PRINTELM")), element_prints, "PROPRI"},  // commands/print_steps.cpp
    {39, when(keyword("PRINTNOD")), node_print, "PrintNod"},  // commands/print_steps.cpp
    {40, when(keyword("MKGROUP")), groupdef_print, "Pro_MkGrup"},  // commands/print_steps.cpp
    {41, when(keyword("CONVUNIT")), units_converted_step, "PROUNI"},  // commands/model_edit_steps.cpp
    {42, when(keyword("MKPRETUB")), pretubes_step, "PROMKP"},  // commands/zevaver_journal.cpp
    {43, when(keyword("JNTCLASS")), joint_classes_step, "Pro_Jnt_class"},  // commands/joint_steps.cpp
    {44, when(keyword("VIEWTUBE")), counted_only, ""},  // commands/step_table.cpp
    {45, when(any_keyword("SHRINK", "EXTRACT")), shrunk_or_extracted, "PROSHR"},  // commands/shrink_steps.cpp
    {46, when(keyword("MT1_ELEM")), doubled_elements_reported, "MT1_ELEM"},  // commands/element_check_steps.cpp
    {47, kAlways, joint_selection, "SELECT"},  // commands/joint_steps.cpp
    {47, when({}, not_all_keywords("INT_ELNO", "INT_NPNO")), joints_selected, "PROSEL", {}, reads("SELECT", "SCANNING", "CHJOINT")},  // commands/joint_steps.cpp
    {48, when(keyword("WRIJOINT")), joints_written, "SESJNT"},  // commands/joint_steps.cpp
    {49, when(keyword("MAKELOAD")), make_loads_step, "Pro_MakeLoad"},  // commands/load_case_steps.cpp
    {50, when(keyword("ELMTRANS")), element_transformation_step, "Pro_ElmTrans"},  // commands/element_type_steps.cpp
    {51, when(keyword("WELDLINE")), weld_lines_step, "Pro_WeldLine"},  // commands/weld_lines.cpp
    {52, when(is_1(prm::iMeshQ4)), quad_shells_refined, "MeshQ4_00", {}, reads("SWITCHES")},  // commands/refinement_steps.cpp
    {53, when(above_0(prm::nEcc2Elm)), eccentric_elements_step, "Pro_Ecc2Elm", {}, reads("ECC2ELM")},  // commands/eccentric_elements.cpp
    {54, when(above_0(prm::nHin2Elm)), hinge_elements_step, "Pro_Hin2Elm", {}, reads("HING2ELM")},  // commands/hinge_elements.cpp
    {55, when(keyword("MOORING")), moorings_step, "Pro_MkMoor"},  // commands/generation_records.cpp
    {56, when(keyword("MKINPILE")), inner_piles_step, "Pro_MkInPile"},  // commands/generation_records.cpp
    {57, when(keyword("MKSKID")), skids_step, "Pro_MkSkid"},  // commands/skid_command.cpp
    {58, when(above_0(prm::iWoodSW)), wood_springs_made, "Wood00", {}, reads("SWITCHES")},  // commands/refinement_steps.cpp
    {59, when(keyword("FINDNEAR")), find_near_step, "Pro_FindNear"},  // commands/nearest_search.cpp
    {60, when(keyword("PILEGEN")), pile_data_step, "Pro_PileGen"},  // commands/generation_records.cpp
    {61, kAlways, old_model_ids_step, "MAPOLD", {}, reads("CHG_IDS")},  // commands/old_model_ids.cpp
    {62, kAlways, id_offsets, "mrg_AddID", {}, reads("ID_ADD_N", "ID_ADD_E", "ID_ADD_G", "ID_ADD_M", "ID_ADD_X", "ID_ADD_L", "ID_ADD_A")},  // commands/numbering_steps.cpp
    {63, when(keyword("MEMBER")), member_records_passed_over, ""},  // commands/member_imperfection_records.cpp
    {63, when(above_0(prm::nMembImp)), member_imperfections_step, "Pro_MembImp", reads("MEMBER")},  // commands/member_imperfection_records.cpp
    {64, when(keyword("CHGMODEL")), model_changes_step, "Pro_ChgModel"},  // commands/model_change_command.cpp
    {65, when(keyword("CHG_ELEM")), element_nodes_step, "Pro_ChgElem"},  // commands/model_edit_steps.cpp
    {66, when(is_1(prm::iRemEcc)), eccentricities_removed, "MELECC", {}, reads("REMOVE")},  // commands/removal_steps.cpp
    {67, when(is_1(prm::iRemGrup)), groups_removed, "MEGR", {}, reads("REMOVE")},  // commands/removal_steps.cpp
    {68, when(is_1(prm::iRemHing)), hinges_removed, "MELFIX", {}, reads("REMOVE")},  // commands/removal_steps.cpp
    {69, when(any_keyword("NONSTRU", "STRUCTEL")), non_structural_passed_over, ""},  // commands/non_structural.cpp
    {69, when(is_1(prm::iDelNons)), non_structural_step, "Pro_NonStru", reads("NONSTRU", "STRUCTEL")},  // commands/non_structural.cpp
    {70, when(above_0(prm::NELConn)), connections_step, "Pro_ChgModel_2", {}, reads("CONNECT")},  // commands/connect_command.cpp
    {71, when(above_0(prm::iCrazyRg)), spring_limits_step, "CRZRIG", {}, reads("SWITCHES")},  // commands/element_type_steps.cpp
};
// clang-format on

}  // namespace

std::span<const Step> command_steps() { return kSteps; }

void PROSES(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            IntArray mstru, int lpu, int& ierr, const RecordLines* lines) {
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const ConstIntArray mnumb = m.array(arr::MNUMB);
    if (!m.ok() || static_cast<std::int64_t>(mnumb.size()) < kIdentifierSlots)
        return fail_old_spaced(lpu, "PROSES", ierr);
    StepContext c{iw, rw, mfirst, mlast, recs, mnumb.first(kIdentifierSlots), mstru, lpu, ierr};
    c.lines = lines;
    run_steps(command_steps(), c, ierr);
}

}  // namespace korvane
