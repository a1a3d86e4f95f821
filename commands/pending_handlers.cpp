#include "commands/pending_handlers.h"

#include <string>

#include "datastore/units.h"
#include "records/record_store.h"

namespace korvane {
namespace {

constexpr int kTerminal = 6;

// clang-format off
constexpr PendingHandler kTable[] = {
    {1,  "Pro_NodeSet",   "nNSet > 0", {}},
    {2,  "Pro_Grup",      "", {"GROUPDEF", "GROUPNOD"}},
    {3,  "QorLoa_nSet",   "nNSet > 0", {}},
    {4,  "Pro_Part",      "", {"PARTDATA", "PARTELEM"}},
    {5,  "Pro_MkMisc",    "", {"MKMISC"}},
    {6,  "Pro_ChgBou",    "", {"CHG_BOUN"}},
    {6,  "Pro_ChgProp",   "", {"CHG_MAT", "CHG_GEO"}},
    {7,  "BCLABL",        "iConRefn > 0", {}},
    {8,  "BCLABW",        "iBCLabel = 1", {}},
    {9,  "Pro_BladProp",  "nBlade > 0", {}},
    {10, "LIMSTR",        "", {"LIMITMOD"}},
    {11, "CHKELM",        "CHECKELM", {}},
    {12, "Merge_Elm",     "MERGELEM", {}},
    {13, "ShriPrp00",     "", {"SHRIPROP"}},
    {15, "PROPIL",        "NPILE > 0", {}},
    {16, "PRMESH",        "", {"MESHLSEC", "MESHARBO", "MESHPIPE", "MESHBOX", "MESHIPRO",
                               "MESHQUAD", "MESHBAR", "MESHCOMP"}},
    {17, "PROPDI",        "", {"NODEDISP", "NODEVELO", "NODEACC", "BNDISPL", "SOILDISP",
                               "SOILACC"}},
    {20, "MRGLOA",        "MERGLOAD", {}},
    {21, "Pro_CombLoad",  "COMBLOAD", {}},
    {22, "SCALOA",        "SCALELOA", {}},
    {23, "LDCON1",        "SURF2CON or RM_2D_EL", {}},
    {24, "RM2DEL",        "RM_2D_EL", {}},
    {26, "mk_AddMa",      "MK_ADDMA", {}},
    {27, "Pro_Chg2Gen",   "CHG2GENB", {}},
    {28, "Pro_GeBe2Pip",  "GEBE2PIP", {}},
    {29, "Pri_Mass",      "PRINTMAS", {}},
    {30, "Pro_MovLoa",    "MOVELOAD", {}},
    {31, "Lo2Mass",       "LOA2MASS", {}},
    {32, "MapMass",       "MAP_MASS", {}},
    {33, "HPARAT",        "", {"HPARATIO"}},
    {35, "Pro_CooTrans",  "COOTRANS", {}},
    {36, "WORTEX",        "VORTEX", {}},
    {38, "PROPRI",        "PRINTELM", {}},
    {39, "PrintNod",      "PRINTNOD", {}},
    {40, "Pro_MkGrup",    "MKGROUP", {}},
    {41, "PROUNI",        "CONVUNIT", {}},
    {42, "PROMKP",        "MKPRETUB", {}},
    {43, "Pro_Jnt_class", "JNTCLASS", {}},
    {45, "PROSHR",        "SHRINK or EXTRACT", {}},
    {46, "MT1_ELEM",      "MT1_ELEM", {}},
    {47, "PROSEL",        "", {"SELECT", "SCANNING", "CHJOINT"}},
    {48, "SESJNT",        "WRIJOINT", {}},
    {49, "Pro_MakeLoad",  "MAKELOAD", {}},
    {50, "Pro_ElmTrans",  "ELMTRANS", {}},
    {51, "Pro_WeldLine",  "WELDLINE", {}},
    {52, "MeshQ4_00",     "iMeshQ4 = 1", {}},
    {53, "Pro_Ecc2Elm",   "nEcc2Elm > 0", {}},
    {54, "Pro_Hin2Elm",   "nHin2Elm > 0", {}},
    {55, "Pro_MkMoor",    "nMooring > 0", {}},
    {56, "Pro_MkInPile",  "MKINPILE", {}},
    {57, "Pro_MkSkid",    "MKSKID", {}},
    {58, "Wood00",        "iWoodSW > 0", {}},
    {59, "Pro_FindNear",  "", {"FINDNEAR"}},
    {60, "Pro_PileGen",   "PILEGEN", {}},
    {61, "MAPOLD",        "", {"CHG_IDS"}},
    {63, "Pro_MembImp",   "nMembImp > 0", {}},
    {64, "Pro_ChgModel",  "CHGMODEL", {}},
    {65, "Pro_ChgElem",   "", {"CHG_ELEM"}},
    {69, "Pro_NonStru",   "iDelNons = 1", {}},
    {70, "Pro_ChgModel_2", "NELConn > 0", {}},
    {71, "CRZRIG",        "iCrazyRg > 0", {}},
};
// clang-format on

void report(std::string_view what, std::string_view handler, int lpu) {
    std::string line = "   ";
    line += what;
    line += ": ";
    line += handler;
    line += " is not available in this version of Korvane";
    for (const int unit : {lpu, kTerminal}) {
        if (unit <= 0) continue;
        unit_write_line(unit, "");
        unit_write_line(unit, line);
    }
}

}  // namespace

std::span<const PendingHandler> pending_handlers() { return kTable; }

const PendingHandler* pending_handler(int step, std::string_view handler) {
    for (const PendingHandler& row : kTable) {
        if (row.step == step && row.handler == handler) return &row;
    }
    return nullptr;
}

bool pending_gate_fails(int step, int lpu, int& ierr) {
    for (const PendingHandler& row : kTable) {
        if (row.step != step || row.gate.empty()) continue;
        report(row.gate, row.handler, lpu);
        --ierr;
        return true;
    }
    return false;
}

bool pending_records_fail(int step, ConstIntArray mnumb, int lpu, int& ierr) {
    for (const PendingHandler& row : kTable) {
        if (row.step != step) continue;
        for (const std::string_view ident : row.identifiers) {
            if (ident.empty()) continue;
            const int id = KEYIDX(ident);
            if (id < 1 || iw_at(mnumb, id) < 1) continue;
            report(ident, row.handler, lpu);
            --ierr;
            return true;
        }
    }
    return false;
}

}  // namespace korvane
