// Arbitrary open thin-walled sections (geometry type 9) and composite
// sections (geometry type 14).
//
// An outline is NP points (y, z) relative to the member axis and NS straight
// segments, segment j running from point ka(j) to point kb(j) with wall
// thickness t(j). It is kept inside the geometry row in one of two forms:
//
// Plain form (written by ARBSTO; at most 200 points and 200 segments):
//   1 NP, 2 NS, 3 .. 2+2NP the pairs (y, z), then the NS thicknesses, then
//   the NS pairs (ka, kb), all as reals.
// Packed form (ARBPAK; each word two single-precision reals, see R4PAIR):
//   1 (NP, NS), 2 .. 1+NP the pairs (y, z), then per segment
//   (t, 1000 ka + kb); kb below 1000.
// A row whose words 1 and 2 both round to 1..200 is read in plain form,
// any other row in packed form.
//
// A composite row: word 1 the number of components n (at most 4); words
// 2 .. n+2 the start words s(1) = 7, s(k+1) = s(k) + c(k) + 2; at s(k) the id
// of the geometry the component was taken from, at s(k)+1 its geometry type
// and from s(k)+2 its c(k) geometry words (pipe 3, I/H profile 6, box 5,
// L-section 7, bar 3).
//
// Points P are handed over as NP pairs (y, z), thicknesses T as NS reals and
// segments NOD as NS pairs of point numbers. Arrays and rows too short for
// the counts they must hold are a fault of the caller and throw
// std::out_of_range (the run then ends with exit code 1).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// An outline as ARBPRP and the checks read it from a row.
struct SectionOutline {
    std::vector<double> y, z, t;
    std::vector<std::int64_t> ka, kb;
    std::int64_t np() const { return static_cast<std::int64_t>(y.size()); }
    std::int64_t ns() const { return static_cast<std::int64_t>(t.size()); }
    // The first segment (1-based) that does not join two of the outline's
    // points; 0 when every segment does.
    std::int64_t first_bad_segment() const;
    // The length of segment J (0-based), which joins two of its points.
    double length(std::size_t j) const;
};
// The outline of GEO in the form its first two words tell; false when the
// row cannot hold the outline its counts tell (a corrupt or foreign row).
bool read_section_outline(ConstRealView geo, SectionOutline& o);

// The components of a composite row as Comp_GeoPrp computes them: N of
// them (0..4), each with its geometry type and its row (its geometry words
// from word 1, an L-section's centroid and shear centre computed again into
// words 9-12). False when the row's count or start words do not describe
// components inside it.
struct CompositeParts {
    static constexpr std::size_t kRow = 99;
    int n = 0;
    std::array<std::int64_t, 4> type{};
    std::array<std::array<double, kRow>, 4> rows{};
};
bool composite_parts(ConstRealView geo, CompositeParts& parts);

// MODE 1 stores the outline into GEO in plain form; MODE 2 fetches it from
// either form into P, T, NOD and sets NP and NS; any other mode does
// nothing. No messages, no status.
// ARBSTO: arbitrary section store.
void ARBSTO(RealView geo, RealView p, RealView t, IntArray nod, std::int64_t& np,
            std::int64_t& ns, int mode);
// The same for the packed form: MODE 1 writes it, MODE 2 reads it.
// ARBPAK: arbitrary section, packed form.
void ARBPAK(RealView geo, RealView p, RealView t, IntArray nod, std::int64_t& np,
            std::int64_t& ns, int mode);
// Divides every segment of the outline in GEO into N equal pieces: NPC =
// NS x N piece records (y, z, a) in PIECES, segment by segment, each at the
// start of its piece with a = segment length x t / N.
// ARBSEG: arbitrary section segments.
void ARBSEG(RealView geo, std::int64_t& npc, std::int64_t n, RealView pieces);
// Section property vector of an arbitrary open section (slots 1-9, sums
// over ten pieces per segment about the outline's origin). A row its check
// refuses (arbitrary_fault, section_faults.h) is refused: an outline that
// does not fit its row ("Outline does not fit its row"), a segment naming a
// point the outline does not have ("Illegal point in segment"), any other
// fault (no segments, a wall of no thickness, a value that is no finite
// number) with the fault in words; its lines on LPU, IERR = -1.
// ARBPRP: arbitrary section properties.
void ARBPRP(RealView geo, RealView prop, int lpu, int& ierr);
// W = largest y - smallest y, H = largest z - smallest z of the outline's
// points (-2.0E20 for a row without points).
// ARBBOX: arbitrary section, bounding box.
void ARBBOX(ConstRealView geo, double& w, double& h);
// Section property vector of a composite: slots 1-20 the sums of the
// components' vectors. It refuses what its check refuses (composite_fault,
// section_faults.h): a malformed component list or none, a nested
// composite, a component its own check refuses (after that component's own
// lines, when its routine refuses it): "*** ERROR IN Comp_StoGeo ***",
// IERR = -1; PROP then holds the sum of the components added so far.
void Comp_GeoPrp(ConstRealView geo, RealView prop, int lpu, int& ierr);

}  // namespace korvane
