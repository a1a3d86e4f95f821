// The identifier table: the common vocabulary of the control file, the
// Pelix structure file and the SESAM interface file. A record identifier's
// number is its slot (1..570). Names are upper case and compared on 8
// characters, blank padded; an empty entry is a blank slot. Slot 160 holds
// eight zero bytes and matches no input. MOVBYU stands in slots 224 and 255;
// a look-up finds 224.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvane {

inline constexpr int kIdentifierSlots = 570;

// The entry of eight zero bytes.
inline constexpr std::string_view kZeroSlot{"\0\0\0\0\0\0\0\0", 8};

// Item k-1 is the name in slot k.
inline constexpr std::array<std::string_view, kIdentifierSlots> kIdentifierTable = {
    "CPROPAR", "CPELIX", "CCOMB", "CNODES", "CSAVE", "CRESTART",  // 1..6
    "CPRINT", "CNOHINX", "CELHINX", "PLASTHIN", "GIMPER", "GELIMP",  // 7..12
    "CICYLUN", "IDENT", "HEAD", "IEND", "MSPUD", "MISOPL",  // 13..18
    "MISOIEP", "MISOSEL", "MGSPRNG", "MFRACT", "CFRACT", "MREF",  // 19..24
    "GNODE", "GCOORD", "BNTRCOS", "MSHIP", "NO_MNODE", "GELMNT1",  // 25..30
    "GELREF1", "SHELL", "OVERLAP", "CHJOINT", "GPIPE", "GIORH",  // 31..36
    "GBOX", "GBEAMG", "GBOUND", "GUNIVEC", "GECCEN", "NONSTRU",  // 37..42
    "GELTH", "BEMASS1", "BNBCD", "BNINCO", "BELFIX", "BLINDP2",  // 43..48
    "", "BNLOAD", "BELOAD1", "BGRAV", "BNWALO", "BEWALO1",  // 49..54
    "BELTEMP", "BEISTE", "BEUSLO", "", "BIMPACT", "REFINE",  // 55..60
    "CUNFAL", "CITER", "DUMPWORK", "TOTL2INC", "MPLASMON", "MPLASCYC",  // 61..66
    "CBIFURC", "CMAXSTEP", "CTFRACT", "TFRACT", "USERFRAC", "EIGENVAL",  // 67..72
    "BNMASS", "CDYNPAR", "", "ACTIVELM", "SURFPLOT", "LCASETIM",  // 73..78
    "EXTPRES", "SURFLEV", "AMATRIX", "AMDSTIFF", "AMDLOAD", "SUBSTRU",  // 79..84
    "CINIDEF", "UTILFLAG", "DYNAMIC", "STATIC", "TMPLOCON", "RAYLDAMP",  // 85..90
    "LUMPMASS", "CONSIMAS", "PCOR_ON", "PCOR_OFF", "BELPRESS", "COROSPRI",  // 91..96
    "ARC_OFF", "DETEROFF", "SURF2OFF", "DENT_OFF", "DYNIMPCT", "TIRMFULL",  // 97..102
    "GLSEC", "GCHAN", "GBARM", "GUSYI", "DETER_ON", "SPARSE",  // 103..108
    "SKYSOL", "STEELTDE", "ALUMTDEP", "USERTDEP", "TEMPDEPY", "WAVEDATA",  // 109..114
    "WINDDATA", "MGDAMP", "TDEPFUNC", "TAVROLIN", "JSURFSIZ", "TIMEHIST",  // 115..120
    "LOADHIST", "POSTCOLL", "JNTPLAS", "POST70", "MESHLSEC", "MESHARBO",  // 121..126
    "MESHPIPE", "MESHBOX", "MESHIPRO", "MESHQUAD", "NODE", "BEAM",  // 127..132
    "SPRNG2GR", "SUPERELM", "NOADDLOA", "MEMBRANE", "TRISHELL", "QUADSHEL",  // 133..138
    "SOLID8", "PIPE", "BOX", "IHPROFIL", "PLTHICK", "LSECTION",  // 139..144
    "CHANNEL", "BAR", "USYMMI", "GENBEAM", "ARBITOPN", "NODELOAD",  // 145..150
    "BEAMLOAD", "PRESSURE", "GRAVITY", "NODEMASS", "NODTRANS", "UNITVEC",  // 151..156
    "ECCENT", "DISCRCUR", "STRUTRAN", kZeroSlot, "SPRIDIAG", "SPRIFULL",  // 157..162
    "ELASTIC", "HYPELAST", "ELPLCURV", "ADDMBEAM", "INI_VELO", "SUBSHELL",  // 163..168
    "ELEMTEMP", "BANANA", "BEAMHING", "DENT_TYP", "COROLOAD", "NODEDISP",  // 169..174
    "NODEVELO", "NODEACC", "BNDISPL", "CURRENT", "M_GROWTH", "HYDROPAR",  // 175..180
    "WAVCASE1", "REL_VELO", "EQ_CORR", "FLUIDINT", "WAVE_KRF", "HYDRO_CD",  // 181..186
    "CABLENET", "TEMPCAP", "LITER", "SURFPIPE", "SURFBOX", "SURFIH",  // 187..192
    "SURFLSEC", "SURFARBI", "PILE", "PILEGEO", "SOILCHAR", "KAMELEON",  // 193..198
    "PILE_D-T", "ABAQUS", "BELLO2", "BSELL", "COMBLOAD", "CONVUNIT",  // 199..204
    "CSUBSTRU", "MAXWAVE", "PALMIR", "EXCLUDE", "EXTRACT", "TIMBA",  // 205..210
    "KOLUN", "GELMNT2", "FLOODED", "HOTSPOT", "HPARATIO", "ID_ADD",  // 211..216
    "BUOYANCY", "LIMITMOD", "LOADFILE", "LOADTRAN", "MEMBER", "MERGLOAD",  // 217..222
    "MKPRETUB", "MOVBYU", "HESTORA", "NOBANANA", "OPTION", "PATRAN",  // 223..228
    "PRINTELM", "MAKEPASS", "RAF", "RM_2D_EL", "SACS", "SCANNING",  // 229..234
    "SELECT", "SESAM", "SHADPLOT", "SHRINK", "SHRIPROP", "SUBBOUND",  // 235..240
    "SUBSMULT", "SUBSTIFF", "SURF2CON", "DERAP", "TOLMERGE", "TUBEHAVE",  // 241..246
    "QOR", "DLOA2NLO", "VIEWTUBE", "VORTEX", "WINDELEM", "WRIJOINT",  // 247..252
    "SUBTRANS", "TIRM", "MOVBYU", "SUB_STRU", "PREFRAME", "IOP_STRU",  // 253..258
    "INT_ELNO", "ELEMFLUX", "ELMGRAD", "ELMINSID", "ELMINSUL", "ELMTHERM",  // 259..264
    "EXP_BOX", "EXP_IPRO", "EXP_LSEC", "EXP_QUAD", "FIREINT", "GLVIEW",  // 265..270
    "HCFIRE", "HEATELEM", "INITEMP", "INSIDDEP", "INSIDPAR", "INSULDEP",  // 271..276
    "INSULPAR", "INS_BOX", "INS_IPRO", "INS_PIPE", "INS_QUAD", "ISOFIRE",  // 277..282
    "JNTTRANS", "LIMTFIRE", "LIN_RULE", "MOVFIRE", "MOVIEPRI", "NODETEMP",  // 283..288
    "NOLINEAR", "REMESH_B", "REMESH_I", "SHAPFACT", "SINGFACE", "STAT_INI",  // 289..294
    "TCONHEAT", "TEMPMESH", "TEMPRANG", "TEMPSIM", "THERMDEP", "THERMPAR",  // 295..300
    "TIMINSUL", "TMPCASE1", "TOTALTMP", "TVOLHEAT", "USERFIRE", "USERJET",  // 301..306
    "USERTEMP", "EXP_ELEM", "WINDFIEL", "WINDPAR", "API_SOIL", "TAML2PLX",  // 307..312
    "HYDRO_CM", "HYD_CDCM", "MT1_ELEM", "MESH_TYP", "JNT_FORM", "SPRI_MOD",  // 313..318
    "SOILDISP", "SOILACC", "SCALELOA", "LOA2MASS", "JNTFRACT", "JIM",  // 319..324
    "INTGPIPE", "INTGBOX", "INTGIPRO", "DYNRES_N", "DYNRES_E", "DYNRES_G",  // 325..330
    "ID_ADD_N", "ID_ADD_E", "ID_ADD_G", "ID_ADD_M", "ID_ADD_X", "ID_ADD_L",  // 331..336
    "ID_ADD_A", "MK_ADDMA", "MERGSTRU", "WRUPDCOO", "DAMPRATI", "ARBSWITC",  // 337..342
    "WAVMXSCL", "INT_NPNO", "INT_ECNO", "INT_MANO", "INT_GENO", "INT_LCNO",  // 343..348
    "INVISIBL", "TEMP_PLO", "TIMEUNIT", "INI_TIME", "WAVE_INT", "DISCSOIL",  // 349..354
    "CONV_DEP", "JNTCLASS", "SHIELD", "TRISH6", "INTGARBO", "MSHGLSP",  // 355..360
    "SI", "WET_ELEM", "MERGELEM", "UNPROTEC", "SHELLOAD", "SI_STIFF",  // 361..366
    "MAXIMPAC", "SPRIDAMP", "HOTLIST", "MAXEVENT", "LIN_ELEM", "INTGEBE",  // 367..372
    "KEEPLOAD", "GIRDER", "PANEL", "STRUCTEL", "BUOYELEM", "BUOYGEO",  // 373..378
    "TIMDEPMA", "GROUPDEF", "GROUPNOD", "DATACHEC", "BUOYHIST", "VTF",  // 379..384
    "VTFPRESS", "CURRHIST", "CODCHECK", "CAFLXELM", "CAFLXDAT", "PIPEPRES",  // 385..390
    "BEAMTYPE", "CURFIELD", "NET_DRAG", "BUOYELM4", "HYDMASS", "PRINTMAS",  // 391..396
    "MKGROUP", "BEAMBUOY", "BUCKMODE", "CHG2GENB", "ITERSKIP", "DRY_ELEM",  // 397..402
    "SPUDMAT", "INS_GRUP", "EXP_GRUP", "GEN_PILE", "LINESPRI", "LSMAT",  // 403..408
    "LSGEO", "GUIDETUB", "INTERFAC", "COOTRANS", "FATIGUE", "SSH_LOAD",  // 409..414
    "FIRECHK", "CHG_MAT", "CHG_GEO", "SOILUNLO", "GEBE2PIP", "HYDROCOE",  // 415..420
    "CHG_IDS", "SHELPRES", "HYBERKEY", "PRESSDAT", "SOILDIAM", "RADGROUP",  // 421..426
    "NOEXPOSU", "MULT_IMP", "TDSETNAM", "GSETMEMB", "JOINTGAP", "COMPOSIT",  // 427..432
    "MESHBAR", "MESHCOMP", "EXP_BAR", "EXP_COMP", "SPRIFORC", "MATERIAL",  // 433..438
    "CURRBLOC", "MAP_MASS", "CURDIROF", "CHG_BOUN", "LSBEAM", "KEEPELAS",  // 439..444
    "TDLOAD", "CHECKELM", "MGMASS", "HYBERMOD", "GROUTED", "KAMELEXP",  // 445..450
    "HYBERDAT", "EIGFORCE", "BIMPDATA", "BUOYFORM", "CFD_SECT", "RISERNOD",  // 451..456
    "USERDELU", "JNTOPTIO", "DISPMODE", "PARTDATA", "MKIPRES", "SYSDAMP",  // 457..462
    "WINGPROF", "BLADPROP", "BLADELEM", "BLADE", "BLADEGEN", "W_COEFFS",  // 463..468
    "ELMCOEFF", "RMFREENP", "CAP_RED", "WINDHIST", "DELUGPAR", "TOWERPAR",  // 469..474
    "GWF", "ELMTRANS", "PITCHELM", "LOCNMASS", "DAMPDEP", "PILGROUP",  // 475..480
    "ELEMDAMP", "NONHYDRO", "NONAERO", "CONTROL", "INTFLUID", "ICELOAD",  // 481..486
    "MAXICE", "SPOOLWAV", "PARTELEM", "PIPEDATA", "CHGCHILD", "SWITCHES",  // 487..492
    "MAXWIND", "WINMXSCL", "COOLMEDI", "MAKELOAD", "PILEGEN", "PRINTNOD",  // 493..498
    "WELDLINE", "F2S", "DAMPDATA", "WEIGHT", "MAGNET", "ACCFIELD",  // 499..504
    "OCCURREN", "SPRISCAL", "HYDBODY1", "HYDBODY3", "HBODYDAT", "PILEOPT",  // 505..510
    "USERFLUX", "DYNRES_X", "X_ELMASS", "X_SOILDA", "EXPOSURE", "ILLEGAL",  // 511..516
    "STRAINMO", "VESSEL", "IW_INC", "GEOMETRY", "REMOVE", "FATGROUP",  // 517..522
    "ECC2ELM", "HING2ELM", "USERFLAR", "LOAFIELD", "PRESSHIS", "DAMAGE",  // 523..528
    "USERSPIL", "EQUIP_1N", "EQUIP_2N", "EQUIP_4N", "PUSHDOWN", "FINDNEAR",  // 529..534
    "DELUGEXP", "PILEMAT", "PFPSCALE", "FIREFRAC", "SPRITYPE", "WKINCORR",  // 535..540
    "HYDBODY2", "SURFIMP", "ELMPAR", "DRAGLOAD", "PIPEFLOW", "ACTIVSUR",  // 541..546
    "EXPLOCAL", "PFPLOCAL", "MKSKID", "CHGMODEL", "PFP_HIST", "TERMINAT",  // 547..552
    "NODESET", "INNERPIL", "SPRIDISP", "MOVELOAD", "MKMISC", "LOAD",  // 553..558
    "MOORING", "CHG_ELEM", "MKINPILE", "BULLTEMP", "CONNECT", "HYDROXTR",  // 559..564
    "", "", "", "", "", "",  // 565..570
};

static_assert(kIdentifierTable[14] == "HEAD" && kIdentifierTable[130] == "NODE");
static_assert(kIdentifierTable[223] == "MOVBYU" && kIdentifierTable[254] == "MOVBYU");
static_assert(kIdentifierTable[159] == kZeroSlot && kIdentifierTable[48].empty());
static_assert(kIdentifierTable[563] == "HYDROXTR" && kIdentifierTable[569].empty());

constexpr bool identifier_names_fit() {
    for (std::string_view s : kIdentifierTable)
        if (s.size() > 8) return false;
    return true;
}
static_assert(identifier_names_fit());

// The first slot of NAME as a look-up of the table finds it (its first 8
// characters, trailing blanks dropped); 0 when the table does not hold it.
constexpr int identifier_slot(std::string_view name) {
    name = name.substr(0, name.size() < 8 ? name.size() : 8);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return 0;
    for (int slot = 1; slot <= kIdentifierSlots; ++slot) {
        const std::string_view s = kIdentifierTable[static_cast<std::size_t>(slot - 1)];
        if (s != kZeroSlot && s == name) return slot;
    }
    return 0;
}

// A record identifier that the program names: made at compile time from a
// name of the table only, so a misspelt identifier does not compile. A
// literal converts to it where a RecordId is asked for:
//
//     walk_records("REFINE", mfirst, mlast, recs, ...);
//     constexpr int gnode = RecordId("GNODE").id();
//
// Names read from a file are looked up at run time (KEYIDX, GTIDEN).
class RecordId {
public:
    template <std::size_t N>
    consteval RecordId(const char (&name)[N]) : RecordId(std::string_view(name, N - 1)) {}
    consteval explicit RecordId(std::string_view name) : name_(name), id_(identifier_slot(name)) {
        if (id_ == 0) throw "not a name of the identifier table";
    }
    // The identifier number (the slot, 1..570).
    constexpr int id() const noexcept { return id_; }
    // The name as the program spells it.
    constexpr std::string_view name() const noexcept { return name_; }

private:
    std::string_view name_;
    int id_ = 0;
};

static_assert(RecordId("HEAD").id() == 15 && RecordId("MOVBYU").id() == 224);
static_assert(RecordId("MEMBER  ").id() == RecordId("MEMBER").id());

}  // namespace korvane
