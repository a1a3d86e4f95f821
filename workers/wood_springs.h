// Wood springs: every beam of a wood material (type 29) becomes two elastic
// halves joined by a zero-length spring, with end springs where it meets
// other beams; the elastic and spring materials come from the wood
// material's strength and the section of each (geometry, material) pair.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "workers/model_growth.h"

namespace korvane {

inline constexpr std::int64_t kWoodIdOffset = 10000;

// IPAIR(e) := the number of the pair (MELGEO(e), MELMAT(e)) among the pairs
// in order of first appearance over the elements 1 .. N; PAIRS holds them.
// UNQPAI: unique pairs.
void UNQPAI(std::int64_t n, ConstIntArray melgeo, ConstIntArray melmat, std::vector<std::array<Word, 2>>& pairs,
            IntArray ipair);

// The two spring sets of a pair: the set-1 and set-2 material numbers.
struct WoodSprings {
    Word stiff = 0, soft = 0;
};

// The materials of every pair of a wood material (wood_pair_materials each): one
// elastic material per wood material (word 11 of its row), two spring sets
// per pair (words 12 and 13, and SPRINGS per pair). A failure of a pair:
// its lines; the other pairs are treated, then IERR = -1.
// EXPLOP: expand the pairs of the wood materials.
void EXPLOP(const std::vector<std::array<Word, 2>>& pairs, const GrowthArrays& a, ModelCounts& n,
            std::vector<Word>& processed, std::int64_t iwodspri, std::vector<WoodSprings>& springs, int lpu,
            int& ierr);

// The curve set at reference number N.NMA + 1 (six curve materials after
// it) from the capacities P, stiffnesses K and tension ratio R.
// WODCRV: wood curves.
void WODCRV(const GrowthArrays& a, ModelCounts& n, const std::array<double, 6>& p, const std::array<double, 6>& k,
            double r, int lpu, int& ierr);
// The plastic-spring material N.NMA + 1.
// WODPLS: wood plastic spring.
void WODPLS(const GrowthArrays& a, ModelCounts& n, const std::array<double, 6>& p, const std::array<double, 6>& k,
            int lpu, int& ierr);

// The elements (type ITYPE) of the node NODE in element order, once per
// occurrence, as the index of the beams per node holds them.
class NodeBeams {
public:
    NodeBeams(const GrowthArrays& a, std::int64_t nel, std::int64_t rooms);
    const std::vector<Word>& at(Word node) const { return lists_[static_cast<std::size_t>(node)]; }
    void add(Word node, Word e) { lists_[static_cast<std::size_t>(node)].push_back(e); }
    void remove(Word node, Word e);

private:
    std::vector<std::vector<Word>> lists_;
};

// The angle in degrees at NODE between beam IEL and the one other beam
// there; -999.9 when there are not exactly two, 999.9 for a far node on
// NODE.
double beam_angle_at_node(std::int64_t iel, Word node, const GrowthArrays& a, const NodeBeams& beams);

// The whole generation on the work array. A failure: its lines and "***
// ERROR IN Wood00 ***"; IERR = -1.
void generate_wood_springs(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
