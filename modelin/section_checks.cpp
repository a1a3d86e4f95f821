#include "modelin/section_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/refusal_lines.h"
#include "properties/section_faults.h"

namespace korvane {
namespace {

constexpr std::size_t kMsgWidth = 40;

void set_msg(std::string& msg, std::string_view text) {
    msg.assign(kMsgWidth, ' ');
    msg.replace(0, std::min(text.size(), kMsgWidth), text.substr(0, kMsgWidth));
}

// The dimension check of one section kind: the names of the row's words
// (printed in 12 characters with a leading blank) and the words checked.
struct Dimensions {
    std::string_view routine;
    std::array<std::string_view, 6> names;
    int nwords;         // words printed
    int first_checked;  // words first_checked..last_checked are checked
    int last_checked;
};

constexpr double kSmallest = 1.0E-20;

void check_dimensions(const Dimensions& d, ConstRealView row, int lpu, int& ierr) {
    require_elements(d.routine, d.nwords, row.size());
    const auto name12 = [](std::string_view name) {
        std::string s(12, ' ');
        s.replace(1, name.size(), name);
        return s;
    };
    for (int w = d.first_checked; w <= d.last_checked; ++w) {
        if (!(row[w] < kSmallest)) continue;
        static constexpr fmt::Field kIllegal[] = {fmt::Slash(), fmt::Slash(),
                                                  fmt::Lit("   Illegal parameter no "), fmt::I(2),
                                                  fmt::Lit(" : "), fmt::A()};
        const std::string name = name12(d.names[static_cast<std::size_t>(w - 1)]);
        refusal_lines(lpu, fmt::Record(kIllegal).item(w).item(name).lines());
        static constexpr fmt::Field kAll[] = {fmt::Slash(), fmt::Lit("   Print of all parameters")};
        refusal_lines(lpu, fmt::Record(kAll).lines());
        for (int k = 1; k <= d.nwords; ++k) {
            static constexpr fmt::Field kPar[] = {fmt::Lit("   Par "), fmt::I(3), fmt::X(2),
                                                  fmt::A(), fmt::Lit(" : "), fmt::F(15, 5)};
            refusal_lines(lpu, fmt::Record(kPar)
                                   .item(k)
                                   .item(name12(d.names[static_cast<std::size_t>(k - 1)]))
                                   .item(row[k])
                                   .lines());
        }
        ierr = -1;
        return;
    }
}

constexpr Dimensions kPipe{"Check_Pipe", {"Di", "Do", "Thickness", "SfY", "SfZ", "Diam-2"}, 6, 2, 3};
constexpr Dimensions kIProfile{
    "Check_I", {"Height", "T_Web", "U_Flange_W", "U_Flange_T", "L_Flange_W", "L_Flange_T"}, 6, 1,
    6};
constexpr Dimensions kBox{"Check_Box", {"Height", "T_Side", "T_Bottom", "T_Top", "Width", ""}, 5,
                          1, 5};

struct PropertyText {
    int word;
    std::string_view name;  // as the texts name it
    std::string_view absolute;
    std::string_view relative;
};

constexpr PropertyText kProperties[] = {
    {1, "Area", " Too small Area                         ", ""},
    {2, "Torsional Stiffness", " Too small Torsional Stiffness          ", " Torsional Stiffness  / Area too small  "},
    {3, "Y - Rot.  Stiffness", " Too small Y - Rot.  Stiffness          ", " Y - Rot.  Stiffness  / Area too small  "},
    {4, "Z - Rot.  Stiffness", " Too small Z - Rot.  Stiffness          ", " Z - Rot.  Stiffness  / Area too small  "},
    {5, "Product of Inertia", "", ""},
    {6, "Torsional Capacity", " Too small Torsional Capacity           ", " Torsional Capacity   / Area too small  "},
    {7, "Y - Rot.  Capacity", " Too small Y - Rot.  Capacity           ", " Y - Rot.  Capacity   / Area too small  "},
    {8, "Z - Rot.  Capacity", " Too small Z - Rot.  Capacity           ", " Z - Rot.  Capacity   / Area too small  "},
    {9, "Shear Area in Y-Dir", " Too small Shear Area in Y-Dir          ", " Shear Area in Y-Dir  / Area too small  "},
    {10, "Shear Area in Z-Dir", " Too small Shear Area in Z-Dir          ", " Shear Area in Z-Dir  / Area too small  "},
};

// The text SECLIM leaves for the general beam's fault F.
std::string seclim_text(const SectionFault& f) {
    for (const PropertyText& p : kProperties) {
        if (p.word != f.word) continue;
        switch (f.rule) {
            case SectionRule::NotFinite: return " No finite number: " + std::string(p.name);
            case SectionRule::TooLarge: return " Too large (1E+99): " + std::string(p.name);
            case SectionRule::SmallProperty: return std::string(p.relative);
            default: return std::string(p.absolute);
        }
    }
    return " Too small Area";
}

}  // namespace

void Check_Pipe(ConstRealView row, std::string& /*msg*/, int lpu, int& ierr) {
    check_dimensions(kPipe, row, lpu, ierr);
}
void Check_I(ConstRealView row, std::string& /*msg*/, int lpu, int& ierr) {
    check_dimensions(kIProfile, row, lpu, ierr);
}
void Check_Box(ConstRealView row, std::string& /*msg*/, int lpu, int& ierr) {
    check_dimensions(kBox, row, lpu, ierr);
}

void SECLIM(ConstRealView row, std::string& msg, int /*isw*/, int /*lpu*/, int& ierr) {
    require_elements("SECLIM", 10, row.size());
    set_msg(msg, "OK");
    // The check of the general beam (section_faults.h): a row fails only
    // when some property is below the limit in absolute terms and some
    // property is below it relative to the area, when its area is not above
    // 0, or when a property is no finite number or beyond the written
    // fields. A shear area of exactly 0 is one not given and fails no check.
    const std::optional<SectionFault> f = general_beam_fault(row);
    if (!f) return;
    set_msg(msg, seclim_text(*f));
    ierr = -1;
}

void GeoCheck(ConstRealView row, int itype, std::string& msg, int isw, int lpu, int& ierr) {
    set_msg(msg, "OK  :)");
    int status = 0;
    switch (itype) {
        case geo::kPipe: Check_Pipe(row, msg, lpu, status); break;
        case geo::kIProfile: Check_I(row, msg, lpu, status); break;
        case geo::kBox: Check_Box(row, msg, lpu, status); break;
        case geo::kGeneralBeam: SECLIM(row, msg, isw, lpu, status); break;
        default: break;
    }
    if (status != 0) fail(lpu, "GeoCheck", ierr);
}

void CHKGEOID(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr, const PropertyPlace* place) {
    int status = 0;
    const ModelReader m(iw, lpu, status);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const ConstIntArray mgetyp = m.array(arr::MGETYP);
    const ConstRealView tcrgeo = m.array(arr::TCRGEO);
    const std::int64_t mxgepr = m.count(prm::MXGEPR), nge = m.count(prm::NGE);
    // The rows of NGE geometries must lie inside their arrays.
    const bool fits = status == 0 && nge >= 0 && mxgepr >= 0 && nge <= std::ssize(mexgeo) &&
                      nge <= std::ssize(mgetyp) && nge * mxgepr <= tcrgeo.size();
    if (!fits) {
        fail_set(lpu, "CHKGEOID", ierr);
        return;
    }
    std::int64_t failed = 0;
    std::string msg(kMsgWidth, ' ');
    for (std::int64_t g = 1; g <= nge; ++g) {
        const ConstRealView row = tcrgeo.from((g - 1) * mxgepr + 1);
        int one = 0;
        GeoCheck(row, iw_at(mgetyp, g), msg, 0, lpu, one);
        if (one != 0) {
            static constexpr fmt::Field kId[] = {fmt::Lit(" Error for Geometry ID :"), fmt::I(10)};
            refusal_lines(lpu, fmt::Record(kId).item(iw_at(mexgeo, g)).lines());
            if (place != nullptr && *place) {
                const std::string where = (*place)(PropertyKind::Geometry, g, iw_at(mexgeo, g));
                if (!where.empty()) refusal_text(lpu, "   " + where);
            }
            // A general beam's check writes no lines of its own: the one
            // that stopped it is named here.
            if (iw_at(mgetyp, g) == geo::kGeneralBeam)
                refusal_text(lpu, " Check failed          :" + msg.substr(0, msg.find_last_not_of(' ') + 1));
            ++failed;
        }
    }
    if (failed > 0) ierr = -1;
}

}  // namespace korvane
