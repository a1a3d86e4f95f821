/*
 * Turns a beam or shell element into its mass, its share per node, its centre of gravity or its
 * displaced volume. A kernel finds the element's material and geometry rows, has COOELM gather its
 * eccentric node points, and multiplies length or area by density and section. The share functions
 * hold this arithmetic; the lumping kernels call them and add the result to the node table, so a
 * caller that sums shares gets the figures that lumping would give. Coordinate and section calls
 * count failures in a local status that starts at 0, so an IERR already nonzero on entry is not
 * taken for a failure of this element.
 */
#include "properties/element_masses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_faults.h"
#include "properties/section_properties.h"

namespace korvane {
namespace {

// The factor of the rotational terms of dMas2Nmas, in single precision.
constexpr double kRotationalShare = static_cast<double>(1.0e-6f);

// The material index of element IEL when it has a row in the tables, else 0.
std::int64_t material_of(std::int64_t iel, const MassTables& t) {
    // Index 0 stands for "no row" in all that follows, so an element number outside the table ends
    // up like one without a material.
    if (iel < 1 || iel > static_cast<std::int64_t>(t.melmat.size())) return 0;
    const std::int64_t m = iw_at(t.melmat, iel);
    // Word 4, the density, must lie inside the material's own row and inside TMAPA: with MXMAPR =
    // 10 and m = 3 it is word 24, so TMAPA needs at least 24 words.
    if (m < 1 || m > static_cast<std::int64_t>(t.matyp.size()) || t.mxmapr < 4 ||
        (m - 1) * t.mxmapr + 4 > t.tmapa.size())
        return 0;
    return m;
}

// The geometry index of element IEL when it has a row, else 0.
std::int64_t geometry_of(std::int64_t iel, const MassTables& t) {
    if (iel < 1 || iel > static_cast<std::int64_t>(t.melgeo.size())) return 0;
    const std::int64_t g = iw_at(t.melgeo, iel);
    // The whole row must fit, not just one word, because geometry_row hands out a view of all
    // MXGEPR words.
    if (g < 1 || g > static_cast<std::int64_t>(t.mgetyp.size()) || t.mxgepr < 1 ||
        g * t.mxgepr > t.tcrgeo.size())
        return 0;
    return g;
}

int material_type(std::int64_t m, const MassTables& t) { return m > 0 ? iw_at(t.matyp, m) : 0; }
int geometry_type(std::int64_t g, const MassTables& t) { return g > 0 ? iw_at(t.mgetyp, g) : 0; }
// M must be an index above 0 from material_of; 0 would point before the table. The kernels
// therefore test the material type first, since a missing material has type 0, which gives no
// mass.
double density(std::int64_t m, const MassTables& t) { return t.tmapa[(m - 1) * t.mxmapr + 4]; }
// A view into TCRGEO, not a copy: with MXGEPR = 20, geometry 3 is words 41 to 60. G must come from
// geometry_of and be above 0.
ConstRealView geometry_row(std::int64_t g, const MassTables& t) {
    return t.tcrgeo.from((g - 1) * t.mxgepr + 1).first(t.mxgepr);
}
// Word K of the row of geometry G; 0.0 beyond the row.
double geometry_word(std::int64_t g, std::int64_t k, const MassTables& t) {
    return k <= t.mxgepr ? geometry_row(g, t)[k] : 0.0;
}

// Whether G is a plate thickness the shell masses can take: a plate (type
// 10 or 18) whose thickness its check passes (above 0, a finite number).
bool usable_plate(std::int64_t g, const MassTables& t) {
    // The type is tested before the row is formed: a missing geometry has type 0 and stops here,
    // so geometry_row is not called with index 0.
    const int gtype = geometry_type(g, t);
    return (gtype == geo::kPlate || gtype == geo::kPlate2) && !plate_fault(geometry_row(g, t));
}

bool beam_material(int type) { return type == mat::kElasticPlastic || type == mat::kElastic || type == mat::kCompS; }
bool shell_material(int type) {
    return type == mat::kElasticPlastic || type == mat::kElastic || type == mat::kShellMaterial;
}

// Node j (1-based) of element IEL.
std::int64_t node_of(std::int64_t iel, std::int64_t j, const MassTables& t) {
    // MPMNPC gives the 1-based start of the element's list in MNPC: with a start of 11, node 3 is
    // read at position 13. The callers have checked IEL through element_nodes.
    return iw_at(t.mnpc, iw_at(t.mpmnpc, iel) + j - 1);
}

// Adds V to terms FIRST..LAST of node N of the 6-term table; a node beyond
// the table is a fault of the model arrays (caught by the coordinate
// gathering before any kernel adds).
void add_terms(RealView tnmass, std::int64_t n, int first, int last, double v) {
    for (int k = first; k <= last; ++k) {
        // Six terms a node, counted from 1: term 2 of node 3 is word 14.
        const std::int64_t p = 6 * (n - 1) + k;
        tnmass.set(p, tnmass[p] + v);
    }
}

// The section area of a beam's geometry G (0 for a geometry type without a
// section routine); the section routine's failure counted in ST.
double section_area(std::int64_t g, const MassTables& t, int lpu, int& st) {
    // No geometry is no failure: the area is 0 and ST stays as it is.
    if (g == 0) return 0.0;
    const ConstRealView row = geometry_row(g, t);
    // A general beam carries its area as given in its row, so no section routine is run for it.
    if (geometry_type(g, t) == geo::kGeneralBeam) return row.size() >= 1 ? row[1] : 0.0;
    // The section routines work on a copy: an L-section's routine writes
    // into its row, and a mass changes no model array. A pure cache, kept for
    // its room only: every call assigns the whole of it first.
    static thread_local std::vector<double> copy;
    // A row shorter than 20 words is filled up with zeros to 20; a longer one keeps its length.
    // Assigning the whole buffer also removes what an earlier, longer row left behind.
    copy.assign(static_cast<std::size_t>(std::max<std::int64_t>(row.size(), 20)), 0.0);
    for (std::int64_t k = 1; k <= row.size(); ++k) copy[static_cast<std::size_t>(k - 1)] = row[k];
    std::array<double, 60> prop{};
    GEO2CR(RealView(std::span<double>(copy)), RealView(std::span<double>(prop)), geometry_type(g, t), lpu, st);
    // Returned even when GEO2CR has failed, so a caller must look at ST before it uses the area.
    return prop[0];
}

// The node points with eccentricities of element IEL (at most 4) into X;
// false after the failure of the gathering (counted in ST).
bool gather(std::int64_t iel, std::int64_t n, std::array<double, 12>& x, const MassTables& t, int lpu,
            int& st) {
    // X has room for four points, so N must not exceed 4. ST must be 0 on entry, because the
    // result is read from it after the call.
    COOELM(iel, RealView(std::span<double>(x)),
           {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, n, lpu, st);
    return st == 0;
}

RealView point(std::array<double, 12>& x, int j) {
    // Three words for each point, counted from 1: point 2 is words 4 to 6. The view is bound to X
    // and must not outlive it.
    return RealView(std::span<double>(x)).from(3 * (j - 1) + 1).first(3);
}

}  // namespace

MassTables mass_tables(const ModelReader& m) {
    // The look-ups are not checked one by one; the caller asks the reader for its status before it
    // uses the tables.
    MassTables t;
    t.mxmapr = m.count(prm::MXMAPR);
    t.mxgepr = m.count(prm::MXGEPR);
    t.mnpc = m.array(arr::MNPC);
    t.mpmnpc = m.array(arr::MPMNPC);
    t.melecc = m.array(arr::MELECC);
    t.melmat = m.array(arr::MELMAT);
    t.matyp = m.array(arr::MATYP);
    t.melgeo = m.array(arr::MELGEO);
    t.mgetyp = m.array(arr::MGETYP);
    t.tmapa = m.array(arr::TMAPA);
    t.tcrgeo = m.array(arr::TCRGEO);
    t.tcoord = m.array(arr::TCOORD);
    t.ecc = m.array(arr::ECC);
    return t;
}

std::int64_t element_nodes(std::int64_t e, ConstIntArray mpmnpc) {
    // The count is the distance to the next element's start, so the pointer list needs one entry
    // more than there are elements: starts 11 and 15 give 4 nodes. An element without a following
    // entry counts as having none.
    if (e < 1 || e + 1 > static_cast<std::int64_t>(mpmnpc.size())) return 0;
    return static_cast<std::int64_t>(iw_at(mpmnpc, e + 1)) - iw_at(mpmnpc, e);
}

double beam_length(std::int64_t iel, const MassTables& t, int lpu, int& ierr) {
    if (element_nodes(iel, t.mpmnpc) != 2) return 0.0;
    std::array<double, 12> x{};
    int st = 0;
    // Only the count is passed on here, without a routine line, so that the calling kernel can
    // print the failure under its own name.
    if (!gather(iel, 2, x, t, lpu, st)) {
        --ierr;
        return 0.0;
    }
    return DIST3D(point(x, 1), point(x, 2));
}

double beam_mass_share(std::int64_t iel, const MassTables& t, int lpu, int& ierr) {
    if (element_nodes(iel, t.mpmnpc) != 2) return 0.0;
    int st = 0;
    const std::int64_t g = geometry_of(iel, t);
    // Section and length are both worked out before the material is looked at, so a failing
    // section is reported even for a beam whose material gives no mass.
    const double area = section_area(g, t, lpu, st);
    const double len = beam_length(iel, t, lpu, st);
    if (st != 0) {
        fail(lpu, "BeamMass", ierr);
        return 0.0;
    }
    const std::int64_t m = material_of(iel, t);
    if (!beam_material(material_type(m, t))) return 0.0;
    // Half of the beam's mass, for one end: length 4, density 7850 and area 0.01 give 314 for the
    // beam and 157 here.
    return len * density(m, t) * area * 0.5;
}

void BeamMass(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr) {
    if (element_nodes(iel, t.mpmnpc) != 2) return;
    int st = 0;
    const double share = beam_mass_share(iel, t, lpu, st);
    // beam_mass_share has already written the failure line; only the count is passed on.
    if (st != 0) {
        --ierr;
        return;
    }
    // A share of 0 does not tell a massless material from a zero area or length, so the material
    // is asked again; without a mass-giving one the node terms are not touched.
    if (!beam_material(material_type(material_of(iel, t), t))) return;
    add_terms(tnmass, node_of(iel, 1, t), 1, 3, share);
    add_terms(tnmass, node_of(iel, 2, t), 1, 3, share);
}

void lump_beam_mass_per_length(std::int64_t iel, RealView tnmass, ConstRealView xmpl, const MassTables& t, int lpu,
                               int& ierr) {
    if (element_nodes(iel, t.mpmnpc) != 2) return;
    int st = 0;
    const double len = beam_length(iel, t, lpu, st);
    // An XMPL too short for the element is a failure, not a mass of 0. IEL is at least 1 here,
    // since element_nodes gives 0 below that.
    if (st != 0 || iel > xmpl.size()) {
        text_line(lpu, "");
        text_line(lpu, "  *** ERROR IN BeamMass_4  **");
        --ierr;
        return;
    }
    // Length 4 with 50 per unit length puts 100 on each end.
    const double share = len * xmpl[iel] * 0.5;
    add_terms(tnmass, node_of(iel, 1, t), 1, 3, share);
    add_terms(tnmass, node_of(iel, 2, t), 1, 3, share);
}

void beam_mass_and_cog(std::int64_t iel, std::array<double, 3>& cog, double& xmass, ConstRealView xmpl, const MassTables& t,
                       int lpu, int& ierr) {
    if (element_nodes(iel, t.mpmnpc) != 2) return;
    int st = 0;
    const double area = section_area(geometry_of(iel, t), t, lpu, st);
    const double len = beam_length(iel, t, lpu, st);
    // Tested before anything is assigned, so a failure leaves COG and XMASS as they were.
    if (st != 0 || iel > xmpl.size()) return fail(lpu, "BeamMass_2", ierr);
    const std::int64_t m = material_of(iel, t);
    if (!beam_material(material_type(m, t))) return;
    // The whole mass, not the half that goes to one node. A beam without a geometry has area 0,
    // and its mass is then that of XMPL alone.
    xmass = len * (density(m, t) * area + xmpl[iel]);
    const std::int64_t a = node_of(iel, 1, t), b = node_of(iel, 2, t);
    for (int k = 1; k <= 3; ++k)
        cog[static_cast<std::size_t>(k - 1)] = (t.tcoord[3 * (a - 1) + k] + t.tcoord[3 * (b - 1) + k]) * 0.5;
}

namespace {

// The mass of a shell on its first N nodes (3 or 4 corners), 0 when its
// material gives none; a failure under the name ROUTINE.
double shell_mass_on(std::int64_t iel, std::int64_t n, const MassTables& t, std::string_view routine, int lpu,
                     int& ierr) {
    const std::int64_t g = geometry_of(iel, t);
    std::array<double, 12> x{};
    int st = 0;
    // The order matters: the node count is tested first because X holds four points at most, and
    // the coordinates are gathered only for a usable plate. Whichever test fails, one line is
    // written under the caller's name.
    if ((n != 3 && n != 4) || !usable_plate(g, t) || !gather(iel, n, x, t, lpu, st)) {
        fail(lpu, routine, ierr);
        return 0.0;
    }
    const std::int64_t m = material_of(iel, t);
    // Comes after the failure tests, so a bad plate or node count is a failure whatever the
    // material.
    if (!shell_material(material_type(m, t))) return 0.0;
    const double area = n == 4 ? QUADAR(point(x, 1), point(x, 2), point(x, 3), point(x, 4))
                               : TRIARE(point(x, 1), point(x, 2), point(x, 3));
    // An area of 6, density 7850 and thickness 0.01 give 471.
    return area * density(m, t) * geometry_row(g, t)[1];
}

}  // namespace

double shell_mass_share(std::int64_t iel, const MassTables& t, std::string_view routine, int lpu, int& ierr) {
    const std::int64_t n = element_nodes(iel, t.mpmnpc);
    // Refusing other node counts here also keeps the division below from meeting n = 0, which
    // element_nodes returns for an element outside its list.
    if (n != 3 && n != 4) {
        fail(lpu, routine, ierr);
        return 0.0;
    }
    // Each node gets the same part whatever the shape: 471 on four nodes is 117.75 each.
    return shell_mass_on(iel, n, t, routine, lpu, ierr) / static_cast<double>(n);
}

double shell_mass_on_corners(std::int64_t iel, const MassTables& t, int lpu, int& ierr) {
    const std::int64_t n = element_nodes(iel, t.mpmnpc);
    // Three and four nodes take the same path as the lumping kernels, so both give the same mass;
    // the rest of the function handles six and eight.
    if (n == 3 || n == 4) return shell_mass_on(iel, n, t, "ShellMass", lpu, ierr);
    const std::int64_t g = geometry_of(iel, t);
    std::array<double, 24> x{};
    int st = 0;
    // Tested before the gathering, because X has room for eight points only.
    if (n != 6 && n != 8) {
        fail(lpu, "ShellMass", ierr);
        return 0.0;
    }
    COOELM(iel, RealView(std::span<double>(x)),
           {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, n, lpu, st);
    if (st != 0 || !usable_plate(g, t)) {
        fail(lpu, "ShellMass", ierr);
        return 0.0;
    }
    const std::int64_t m = material_of(iel, t);
    if (!shell_material(material_type(m, t))) return 0.0;
    // The corners are the odd positions (a mid-side node after each).
    const ConstRealView all{std::span<double>(x)};
    // Steps over two points at a time: corner 2 starts at word 7 (point 3) and corner 4 at word 19
    // (point 7). The mid-side points do not enter the area.
    const auto corner = [&all](int j) { return all.from(6 * (j - 1) + 1).first(3); };
    const double area = n == 8 ? QUADAR(corner(1), corner(2), corner(3), corner(4))
                               : TRIARE(corner(1), corner(2), corner(3));
    return area * density(m, t) * geometry_row(g, t)[1];
}

namespace {

// The common body of the two shell lumping kernels, which differ only in the name on the failure
// line and in whether terms 4 to 6 are filled.
void shell_lumped(std::int64_t iel, RealView tnmass, const MassTables& t, std::string_view routine,
                  bool rotational, int lpu, int& ierr) {
    int st = 0;
    const double share = shell_mass_share(iel, t, routine, lpu, st);
    // The line under ROUTINE is already written; the count goes up once, and no node has been
    // changed yet.
    if (st != 0) {
        --ierr;
        return;
    }
    if (!shell_material(material_type(material_of(iel, t), t))) return;
    const std::int64_t n = element_nodes(iel, t.mpmnpc);
    // A node that stands twice in the list gets the share twice, so the shares added still sum to
    // the mass of the element.
    for (std::int64_t j = 1; j <= n; ++j) {
        const std::int64_t node = node_of(iel, j, t);
        add_terms(tnmass, node, 1, 3, share);
        // A share of 100 adds about 0.0001 to each rotational term.
        if (rotational) add_terms(tnmass, node, 4, 6, share * kRotationalShare);
    }
}

}  // namespace

void dMas2Nmas(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr) {
    shell_lumped(iel, tnmass, t, "dMas2Nmas", true, lpu, ierr);
}

void lump_shell_mass_translational(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr) {
    shell_lumped(iel, tnmass, t, "dMas2Nmas_3", false, lpu, ierr);
}

void ShellMass(std::int64_t iel, std::array<double, 3>& cog, double& xmass, const MassTables& t, int lpu,
               int& ierr) {
    int st = 0;
    const double share = shell_mass_share(iel, t, "ShellMass", lpu, st);
    if (st != 0) {
        --ierr;
        return;
    }
    if (!shell_material(material_type(material_of(iel, t), t))) return;
    const std::int64_t n = element_nodes(iel, t.mpmnpc);
    // Undoes the division by n in shell_mass_share, giving the mass of the whole shell.
    xmass = share * static_cast<double>(n);
    // Summed apart and assigned at the end, so the sum starts from 0 whatever COG held on entry.
    std::array<double, 3> c{};
    for (std::int64_t j = 1; j <= n; ++j) {
        const std::int64_t node = node_of(iel, j, t);
        for (int k = 1; k <= 3; ++k) c[static_cast<std::size_t>(k - 1)] += t.tcoord[3 * (node - 1) + k];
    }
    for (double& v : c) v /= static_cast<double>(n);
    cog = c;
}

double lumped_share(std::int64_t e, Word type, ConstRealView xmpl, const MassTables& t, int lpu, int& ierr) {
    if (type == elt::kMembrane || type == elt::kQuadShell || type == elt::kTriShell)
        return shell_mass_share(e, t, "dMas2Nmas", lpu, ierr);
    // Other types and beams without two nodes give 0 and no failure, so a caller may pass any
    // element of the model.
    if (type != elt::kBeam || element_nodes(e, t.mpmnpc) != 2) return 0.0;
    int st = 0;
    // This part is 0 for a material that gives no mass; the part from XMPL below is added all the
    // same, as the two beam lumping kernels would do together.
    const double share = beam_mass_share(e, t, lpu, st);
    if (st != 0) {
        --ierr;
        return 0.0;
    }
    // The length is needed again because beam_mass_share returns only the finished product.
    const double len = beam_length(e, t, lpu, st);
    if (st != 0 || e > xmpl.size()) {
        text_line(lpu, "");
        text_line(lpu, "  *** ERROR IN BeamMass_4  **");
        --ierr;
        return 0.0;
    }
    // With 157 from the section, length 4 and 50 per unit length, the share is 157 + 100 = 257,
    // and the beam's mass twice that.
    return share + len * xmpl[e] * 0.5;
}

void beam_volumes_by_class(std::int64_t ncls, std::int64_t nel, RealView vol, ConstIntArray icls, ConstIntArray meltyp,
                           const MassTables& t, int lpu, int& ierr) {
    // Unlike the node masses, the volumes are cleared here, so a second call does not add to the
    // first.
    for (std::int64_t k = 1; k <= ncls && k <= vol.size(); ++k) vol.set(k, 0.0);
    // The shortest of the three bounds ends the loop, so neither list is read past its end.
    const std::int64_t last = std::min({nel, static_cast<std::int64_t>(icls.size()),
                                        static_cast<std::int64_t>(meltyp.size())});
    for (std::int64_t e = 1; e <= last; ++e) {
        const std::int64_t k = iw_at(icls, e);
        if (iw_at(meltyp, e) != elt::kBeam || k < 1 || k > ncls || k > vol.size()) continue;
        const std::int64_t g = geometry_of(e, t);
        const int gtype = geometry_type(g, t);
        // Stays 0 for other sections and for a beam without a geometry; such a beam adds nothing
        // to its class.
        double ao = 0.0;
        if (gtype == geo::kPipe) {
            const double d = geometry_word(g, 2, t);
            // The full circle, not the wall: a diameter of 0.5 gives about 0.19635.
            ao = d * d * 3.14159 * 0.25;
        } else if (gtype == geo::kBox) {
            // The full rectangle of height and width, again without regard to the walls.
            ao = geometry_word(g, 1, t) * geometry_word(g, 5, t);
        }
        int st = 0;
        const double len = beam_length(e, t, lpu, st);
        // One failing beam ends the whole sum; VOL then holds only the volumes of the beams before
        // it.
        if (st != 0) return fail(lpu, "BeamVol1", ierr);
        vol.set(k, vol[k] + len * ao);
    }
}

}  // namespace korvane
