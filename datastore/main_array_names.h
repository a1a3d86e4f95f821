// The fixed list of array names of the main work array: the slot of a name
// is its array number (slots 1 to 11, 160 and 197 to 200 are blank). The
// three directory arrays of the named-array manager follow the list, at
// 201, 202 and 203.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "datastore/name_code.h"

namespace korvane {

inline constexpr int kMainArraySlots = 200;       // NSLOT of the main work array
inline constexpr int kMainArrayNumbers = 203;     // array slots m of its memory system

// Item k-1 is the name of slot k.
inline constexpr std::array<std::string_view, kMainArraySlots> kMainArrayNames = {
    "", "", "", "", "", "", "", "",  // 1..8
    "", "", "", "MNT", "MELEX", "MELTYP", "MELMAT", "MELLOC",  // 9..16
    "MELGEO", "MNPC", "MELECC", "MPMNPC", "MGETYP", "MEXGEO", "NBOUN", "MTCEQ",  // 17..24
    "MMCEQ", "MPMCEQ", "MEXECC", "NDTRAN", "MNELNP", "MELNP", "MEXMAT", "MATYP",  // 25..32
    "TMAPA", "TCOORD", "TCRGEO", "ECC", "ZLOC", "RNTRAN", "TROT", "MSTRU",  // 33..40
    "SCRTCH", "MSCRA", "MELFIX", "MEXFIX", "MFIRST", "MNUMB", "MLAST", "TSCRA",  // 41..48
    "CONLOA", "MNPCEX", "MPNPCX", "CRODAT", "ECCVEC", "MASTEL", "ETA", "YZLOC",  // 49..56
    "VRTXPR", "EXPCOO", "MPART", "MNSKIP", "MNPMRG", "MPPOLY", "MESHPR", "MPILE",  // 57..64
    "PILGEO", "SOILDA", "PIL_DT", "MELFLD", "MEL2PI", "KRESTR", "NODUSE", "MSC",  // 65..72
    "IELCOR", "COORDI", "IELDAT", "ADSTIF", "ADMASS", "ADDAMP", "ECCDAT", "EMADAT",  // 73..80
    "CROPAR", "TSCRA2", "MNPC3", "MPNPC3", "MSN2KN", "MEGR", "MPAR", "MPMEGR",  // 81..88
    "NODOPT", "REMOVE", "MSKPEL", "MSKPNP", "VOLUME", "ICEGR", "MSUBST", "MSUBNO",  // 89..96
    "MSUBEL", "MPSUB", "TSUBST", "STRTRA", "MELPRP", "MEXLOA", "MEDC", "MPMEDC",  // 97..104
    "MLINP", "TNMASS", "ADMA", "TWLHYD", "MELED", "MPELED", "MEXLOC", "MLOTYP",  // 105..112
    "DISLOA", "VOLMLO", "SURLOA", "MPARNT", "MELDIV", "MELIMP", "MEXIMP", "MIMPTY",  // 113..120
    "TIMPER", "MNPEX", "TEMPLO", "MNELED", "SELECT", "MJNSEL", "JOINTS", "MJNTDA",  // 121..128
    "MJNTBR", "DTJOIN", "RWL", "IWL", "MEXTRA", "TGLRES", "MGLRES", "WALOPR",  // 129..136
    "MPEVEC", "ICRPRE", "ICTEXT", "NPSO", "MELSO", "TGEPA", "U", "UL",  // 137..144
    "TMIDU", "YLOC", "MFRACT", "RELPA", "TNPRES", "TELRES", "ICNRES", "ICERES",  // 145..152
    "ICFILE", "TZYB", "MELMOD", "MPMPPD", "MPPRDI", "PREDIS", "ICSUBF", "",  // 153..160
    "ICGRUP", "MMGNOD", "MMGRUP", "MPMGRP", "MPGNOD", "SOILSU", "ICLOTY", "MSOILN",  // 161..168
    "BLADPROP", "BLADGEN", "TSUGEO", "MSUTYP", "PILGRDAT", "MWELDLIN", "MELWELD", "MEMBIMP",  // 169..176
    "PILEOPT", "MPILEOPT", "X_SOILDA", "X_ELMASS", "MELTRANS", "SOILCYC", "MSOILCYC", "SPRDMP",  // 177..184
    "MSCRA2", "ICNSET", "MPMNSET", "MNSET", "MEXNSET", "SOILRATE", "MSOILRAT", "MELPAS",  // 185..192
    "MNKEEP", "MELPART", "MPARTINF", "ICPARTID", "", "", "", "",  // 193..200
};

namespace detail {

struct SlotCode {
    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
    int slot = 0;
};

constexpr bool code_less(const SlotCode& a, const SlotCode& b) {
    return a.c1 != b.c1 ? a.c1 < b.c1 : a.c2 < b.c2;
}

constexpr SlotCode slot_code(std::string_view name, int slot) {
    const std::string_view head = name.substr(0, std::min<std::size_t>(name.size(), 4));
    const std::string_view tail = name.size() > 4 ? name.substr(4) : std::string_view{};
    return {encode_word(head), encode_word(tail), slot};
}

constexpr int count_listed() {
    int n = 0;
    for (std::string_view s : kMainArrayNames) n += s.empty() ? 0 : 1;
    return n + 3;
}

// The listed names and the directory arrays, sorted by name code.
constexpr auto make_slot_index() {
    std::array<SlotCode, count_listed()> index{};
    std::size_t k = 0;
    for (int slot = 1; slot <= kMainArraySlots; ++slot) {
        const std::string_view s = kMainArrayNames[static_cast<std::size_t>(slot - 1)];
        if (!s.empty()) index[k++] = slot_code(s, slot);
    }
    index[k++] = slot_code("NUMRAF", kMainArraySlots + 1);
    index[k++] = slot_code("KEYRAF", kMainArraySlots + 2);
    index[k++] = slot_code("IARRNM", kMainArraySlots + 3);
    std::sort(index.begin(), index.end(), code_less);
    return index;
}

inline constexpr auto kMainSlotIndex = make_slot_index();

constexpr bool codes_unique() {
    for (std::size_t k = 1; k < kMainSlotIndex.size(); ++k)
        if (!code_less(kMainSlotIndex[k - 1], kMainSlotIndex[k])) return false;
    return kMainSlotIndex[0].c1 > 0;
}
static_assert(codes_unique(), "the fixed list holds each legal name once");

}  // namespace detail

// The slot that the fixed list gives the name code (c1, c2), 0 when the list
// does not hold it.
constexpr int main_array_slot(std::int32_t c1, std::int32_t c2) {
    const detail::SlotCode key{c1, c2, 0};
    const auto it = std::lower_bound(detail::kMainSlotIndex.begin(), detail::kMainSlotIndex.end(),
                                     key, detail::code_less);
    if (it == detail::kMainSlotIndex.end() || it->c1 != c1 || it->c2 != c2) return 0;
    return it->slot;
}

// The slot of a listed name (exact case), 0 when it is not listed.
constexpr int main_array_slot(std::string_view name) {
    if (name.empty() || name.size() > 8) return 0;
    const detail::SlotCode c = detail::slot_code(name, 0);
    if (c.c1 < 0 || c.c2 < 0) return 0;
    return main_array_slot(c.c1, c.c2);
}

static_assert(detail::count_listed() == 187);
static_assert(main_array_slot("MNT") == 12);
static_assert(main_array_slot("MSTRU") == 40);
static_assert(main_array_slot("U") == 143);
static_assert(main_array_slot("ICPARTID") == 196);
static_assert(main_array_slot("IARRNM") == 203);
static_assert(main_array_slot("Mstru") == 0);
static_assert(main_array_slot("NOSUCH") == 0);

}  // namespace korvane
