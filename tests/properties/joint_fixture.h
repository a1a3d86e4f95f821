// A small model of pipe beams for the joint routines, held in vectors of
// the test's own: nodes by their coordinates, beams by their two nodes and
// geometry, geometries as pipe rows (inner diameter, outer diameter, wall
// thickness, ..., word 6 the outer diameter at end 2), the elements at each
// node as the model input lists them (element order).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "properties/joint_model.h"

namespace korvane::testing {

struct JointFixture {
    static constexpr std::int64_t kSlots = 16;
    static constexpr std::int64_t kGeoWords = 6;

    std::vector<double> tcoord, tcrgeo, ecc = std::vector<double>(9, 0.0);
    std::vector<Word> mnpex, melex, meltyp, melgeo, mgetyp, mexgeo, mnpc, mpmnpc{1}, melecc, mnelnp, melnp;

    // A node at (x, y, z) with external id 100 + its number.
    Word node(double x, double y, double z) {
        tcoord.insert(tcoord.end(), {x, y, z});
        mnpex.push_back(static_cast<Word>(100 + mnpex.size() + 1));
        return static_cast<Word>(mnpex.size());
    }
    // A pipe geometry of outer diameter D and thickness T (type 1, or TYPE),
    // D2 its diameter at end 2 of a tapered member (0: straight).
    Word pipe(double d, double t, double d2 = 0.0, Word type = 1) {
        tcrgeo.insert(tcrgeo.end(), {d - 2 * t, d, t, 0.0, 0.0, d2});
        mgetyp.push_back(type);
        mexgeo.push_back(static_cast<Word>(mgetyp.size()));
        return static_cast<Word>(mgetyp.size());
    }
    // A beam from node N1 to node N2 of geometry G (external id its number).
    Word beam(Word n1, Word n2, Word g, Word type = 15) {
        mnpc.insert(mnpc.end(), {n1, n2});
        melecc.insert(melecc.end(), {0, 0});
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        meltyp.push_back(type);
        melgeo.push_back(g);
        melex.push_back(static_cast<Word>(melex.size() + 1));
        return static_cast<Word>(melex.size());
    }
    // The elements at each node, in element order.
    void index() {
        mnelnp.assign(mnpex.size(), 0);
        melnp.assign(mnpex.size() * kSlots, 0);
        for (std::size_t e = 1; e < mpmnpc.size(); ++e)
            for (Word p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
                const auto n = static_cast<std::size_t>(mnpc[static_cast<std::size_t>(p - 1)]);
                melnp[(n - 1) * kSlots + static_cast<std::size_t>(mnelnp[n - 1]++)] = static_cast<Word>(e);
            }
    }
    JointModel model() {
        index();
        JointModel jm;
        jm.nnp = static_cast<std::int64_t>(mnpex.size());
        jm.nel = static_cast<std::int64_t>(melex.size());
        jm.mxelnp = kSlots;
        jm.mxgepr = kGeoWords;
        jm.mnpex = mnpex, jm.melex = melex, jm.meltyp = meltyp, jm.melgeo = melgeo, jm.mgetyp = mgetyp;
        jm.mexgeo = mexgeo, jm.mnpc = mnpc, jm.mpmnpc = mpmnpc, jm.melecc = melecc;
        jm.mnelnp = mnelnp, jm.melnp = melnp;
        jm.tcrgeo = RealView(std::span<double>(tcrgeo));
        jm.tcoord = RealView(std::span<double>(tcoord));
        jm.ecc = RealView(std::span<double>(ecc));
        return jm;
    }
};

}  // namespace korvane::testing
