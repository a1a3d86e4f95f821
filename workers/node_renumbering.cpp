#include "workers/node_renumbering.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// Node statuses while a component is numbered (a positive value is the new
// number).
constexpr Word kInactive = -2;
constexpr Word kPreactive = -1;
constexpr Word kActive = 0;
// Weights of the distance and of the current degree.
constexpr std::int64_t kW1 = 1;
constexpr std::int64_t kW2 = 2;

// The error messages of the renumbering; IERR := -1.
void RNUMER(int icode, std::int64_t i1, std::int64_t i2, std::int64_t i3, int lpu, int& ierr) {
    ierr = -1;
    if (lpu <= 0) return;
    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    unit_write_line(lpu, " *** ERROR RETURN DURING NODE RENUMBERING");
    switch (icode) {
        case 1:
            unit_write_line(lpu, "     Inconsistent (corrupt?) data");
            fmt::LineBuilder().text("     Element").i(i1, 8).text("  connected to node").i(i2, 8).write(lpu);
            fmt::LineBuilder().text("     in problem with only").i(i3, 8).text("  nodes").write(lpu);
            break;
        case 3:
            fmt::LineBuilder().text("     Temporary scratch storage of").i(i1, 8).text("  locations").write(lpu);
            fmt::LineBuilder().text("     exceeded by").i(i2, 8).text("  locations").write(lpu);
            break;
        case 8:
            unit_write_line(lpu, "     Cannot assemble adjacency list");
            unit_write_line(lpu, "     Inconsistent (corrupt?) data");
            break;
        default:
            break;
    }
}

// The arrays of the method, 1-based, carved from the work space.
struct Space {
    IntArray xadj;    // NNP+1
    IntArray adj;     // the neighbour lists
    IntArray xls;     // NNP+1 level pointers
    IntArray ls;      // NNP nodes by level; the numbering queue
    IntArray hlevel;  // NNP last level; the priorities while numbering
    IntArray mark;    // NODOPT
    std::int64_t nnp = 0;

    Word& XADJ(std::int64_t i) const { return iw_at(xadj, i); }
    Word& ADJ(std::int64_t i) const { return iw_at(adj, i); }
    Word& XLS(std::int64_t i) const { return iw_at(xls, i); }
    Word& LS(std::int64_t i) const { return iw_at(ls, i); }
    Word& HLEVEL(std::int64_t i) const { return iw_at(hlevel, i); }
    Word& MARK(std::int64_t i) const { return iw_at(mark, i); }
    std::int64_t degree(std::int64_t node) const { return XADJ(node + 1) - XADJ(node); }
};

// The adjacency lists of the elements' nodes into XADJ and the LADJ words of
// ADJ. False after a capacity or assembly error (reported).
bool ADJGRF(ConstIntArray mpmnpc, ConstIntArray mnpc, std::int64_t nnp, std::int64_t nel,
            IntArray xadj, IntArray adj, std::int64_t ladj, int lpu, int& ierr) {
    // Upper bound: every node of an element of k nodes gets k - 1 slots.
    std::vector<std::int64_t> start(static_cast<std::size_t>(nnp + 2), 0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t a = iw_at(mpmnpc, e), b = iw_at(mpmnpc, e + 1);
        for (std::int64_t k = a; k < b; ++k)
            start[static_cast<std::size_t>(iw_at(mnpc, k))] += b - a - 1;
    }
    std::int64_t sum = 1;
    for (std::int64_t i = 1; i <= nnp + 1; ++i) {
        const std::int64_t c = start[static_cast<std::size_t>(i)];
        start[static_cast<std::size_t>(i)] = sum;
        sum += c;
    }
    const std::int64_t bound = start[static_cast<std::size_t>(nnp + 1)] - 1;
    if (bound > ladj) {
        RNUMER(3, ladj, bound - ladj, 0, lpu, ierr);
        return false;
    }
    // Assembly: slots fill from the start of each node's stretch and are never
    // emptied, so "the first empty slot" is the fill count plus one, and a
    // neighbour already written is found in the set of pairs.
    std::vector<std::int64_t> fill(static_cast<std::size_t>(nnp + 1), 0);
    std::unordered_set<std::uint64_t> pairs;
    const auto key = [](std::int64_t i, std::int64_t j) {
        return (static_cast<std::uint64_t>(i) << 32) | static_cast<std::uint64_t>(j);
    };
    const auto room = [&](std::int64_t i) {
        return start[static_cast<std::size_t>(i + 1)] - start[static_cast<std::size_t>(i)] -
               fill[static_cast<std::size_t>(i)];
    };
    const auto put = [&](std::int64_t i, std::int64_t j) {
        iw_at(adj, start[static_cast<std::size_t>(i)] + fill[static_cast<std::size_t>(i)]) =
            static_cast<Word>(j);
        ++fill[static_cast<std::size_t>(i)];
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t p0 = iw_at(mpmnpc, e), p1 = iw_at(mpmnpc, e + 1);
        for (std::int64_t a = p0; a < p1 - 1; ++a) {
            for (std::int64_t b = a + 1; b < p1; ++b) {
                const std::int64_t na = iw_at(mnpc, a), nb = iw_at(mnpc, b);
                if (pairs.contains(key(na, nb))) continue;
                if (room(na) < 1) {
                    RNUMER(8, 0, 0, 0, lpu, ierr);
                    return false;
                }
                put(na, nb);
                pairs.insert(key(na, nb));
                if (room(nb) < 1) {
                    RNUMER(8, 0, 0, 0, lpu, ierr);
                    return false;
                }
                put(nb, na);
                pairs.insert(key(nb, na));
            }
        }
    }
    // Compaction: the lists without gaps, in node order.
    std::int64_t to = 1;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const std::int64_t from = start[static_cast<std::size_t>(i)];
        iw_at(xadj, i) = static_cast<Word>(to);
        for (std::int64_t k = 0; k < fill[static_cast<std::size_t>(i)]; ++k)
            iw_at(adj, to++) = iw_at(adj, from + k);
    }
    iw_at(xadj, nnp + 1) = static_cast<Word>(to);
    return true;
}

// Rooted level structure from ROOT, abandoned as soon as its width reaches
// MAXWID. Marks used: 1 while visited; reset before returning.
void LEVSTR(const Space& s, std::int64_t root, std::int64_t maxwid, std::int64_t& depth,
            std::int64_t& width) {
    s.MARK(root) = 1;
    s.LS(1) = static_cast<Word>(root);
    std::int64_t nc = 1, lstop = 0, lwdth = 1;
    width = 1;
    depth = 0;
    bool complete = true;
    while (lwdth > 0) {
        const std::int64_t lstrt = lstop + 1;
        lstop = nc;
        ++depth;
        s.XLS(depth) = static_cast<Word>(lstrt);
        for (std::int64_t i = lstrt; i <= lstop; ++i) {
            const std::int64_t node = s.LS(i);
            for (std::int64_t j = s.XADJ(node); j < s.XADJ(node + 1); ++j) {
                const std::int64_t nbr = s.ADJ(j);
                if (s.MARK(nbr) == 0) {
                    s.LS(++nc) = static_cast<Word>(nbr);
                    s.MARK(nbr) = 1;
                }
            }
        }
        lwdth = nc - lstop;
        width = std::max(lwdth, width);
        if (width >= maxwid) {
            complete = false;
            break;
        }
    }
    if (complete) s.XLS(depth + 1) = static_cast<Word>(lstop + 1);
    for (std::int64_t i = 1; i <= nc; ++i) s.MARK(s.LS(i)) = 0;
}

// Start node, end node and node count of the next component; marks its
// nodes with their distance from the end node.
void PERNOD(const Space& s, std::int64_t& snode, std::int64_t& enode, std::int64_t& nc) {
    const std::int64_t nnp = s.nnp;
    // The unnumbered node of least degree (lowest index among equals).
    snode = 0;
    std::int64_t mindeg = nnp;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (s.MARK(i) != 0) continue;
        if (s.degree(i) < mindeg) {
            snode = i;
            mindeg = s.degree(i);
        }
    }
    // A node listed as its own neighbour can reach a degree of NNP: the
    // first unnumbered node then starts.
    for (std::int64_t i = 1; snode == 0 && i <= nnp; ++i)
        if (s.MARK(i) == 0) snode = i;

    std::int64_t sdepth = 0, width = 0;
    LEVSTR(s, snode, nnp + 1, sdepth, width);
    nc = s.XLS(sdepth + 1) - 1;

    std::int64_t node = 0, depth = 0;
    enode = 0;
    for (bool restart = true; restart;) {
        restart = false;
        // The last level, sorted by degree (stable), one node per degree.
        std::vector<Word> last(s.ls.begin() + (s.XLS(sdepth) - 1), s.ls.begin() + (s.XLS(sdepth + 1) - 1));
        std::stable_sort(last.begin(), last.end(),
                         [&](Word a, Word b) { return s.degree(a) < s.degree(b); });
        std::int64_t hsize = 0;
        for (std::size_t i = 0; i < last.size(); ++i)
            if (i == 0 || s.degree(last[i]) != s.degree(s.HLEVEL(hsize))) s.HLEVEL(++hsize) = last[i];
        std::int64_t ewidth = nc + 1;
        for (std::int64_t i = 1; i <= hsize; ++i) {
            node = s.HLEVEL(i);
            std::int64_t w = 0;
            LEVSTR(s, node, ewidth, depth, w);
            if (w < ewidth) {
                if (depth > sdepth) {
                    snode = node;
                    sdepth = depth;
                    restart = true;
                    break;
                }
                enode = node;
                ewidth = w;
            }
        }
    }
    if (node != enode) LEVSTR(s, enode, nnp + 1, depth, width);
    // Distances from the end node.
    for (std::int64_t lev = 1; lev <= depth; ++lev)
        for (std::int64_t k = s.XLS(lev); k < s.XLS(lev + 1); ++k)
            s.MARK(s.LS(k)) = static_cast<Word>(lev - 1);
}

// Numbers the component of SNODE (NC nodes in LS) from LSTNUM + 1 on.
void NUMCMP(const Space& s, std::int64_t snode, std::int64_t nc, std::int64_t& lstnum) {
    for (std::int64_t i = 1; i <= nc; ++i) {
        const std::int64_t node = s.LS(i);
        s.HLEVEL(node) = static_cast<Word>(kW1 * s.MARK(node) - kW2 * (s.degree(node) + 1));
        s.MARK(node) = kInactive;
    }
    // The queue is LS(1..nn), kept in the order the moves leave it; a heap on
    // (priority, queue position) finds the first entry of highest priority.
    std::int64_t nn = 0;
    std::vector<std::int64_t> heap;
    std::vector<std::int64_t> qpos(static_cast<std::size_t>(s.nnp + 1), 0);
    std::vector<std::int64_t> hpos(static_cast<std::size_t>(s.nnp + 1), -1);
    const auto better = [&](std::int64_t a, std::int64_t b) {
        const Word pa = s.HLEVEL(a), pb = s.HLEVEL(b);
        return pa > pb || (pa == pb && qpos[static_cast<std::size_t>(a)] < qpos[static_cast<std::size_t>(b)]);
    };
    const auto place = [&](std::size_t h, std::int64_t node) {
        heap[h] = node;
        hpos[static_cast<std::size_t>(node)] = static_cast<std::int64_t>(h);
    };
    const auto up = [&](std::int64_t node) {
        std::size_t h = static_cast<std::size_t>(hpos[static_cast<std::size_t>(node)]);
        while (h > 0) {
            const std::size_t parent = (h - 1) / 2;
            if (!better(node, heap[parent])) break;
            place(h, heap[parent]);
            h = parent;
        }
        place(h, node);
    };
    const auto down = [&](std::int64_t node) {
        std::size_t h = static_cast<std::size_t>(hpos[static_cast<std::size_t>(node)]);
        for (;;) {
            std::size_t c = 2 * h + 1;
            if (c >= heap.size()) break;
            if (c + 1 < heap.size() && better(heap[c + 1], heap[c])) ++c;
            if (!better(heap[c], node)) break;
            place(h, heap[c]);
            h = c;
        }
        place(h, node);
    };
    const auto join = [&](std::int64_t node) {
        s.LS(++nn) = static_cast<Word>(node);
        qpos[static_cast<std::size_t>(node)] = nn;
        s.MARK(node) = kPreactive;
        heap.push_back(node);
        hpos[static_cast<std::size_t>(node)] = static_cast<std::int64_t>(heap.size() - 1);
        up(node);
    };
    const auto raise = [&](std::int64_t node) {
        s.HLEVEL(node) = static_cast<Word>(s.HLEVEL(node) + kW2);
        if (hpos[static_cast<std::size_t>(node)] >= 0) up(node);
    };

    join(snode);
    while (nn > 0) {
        const std::int64_t next = heap.front();
        // Out of the heap.
        const std::int64_t tail = heap.back();
        heap.pop_back();
        hpos[static_cast<std::size_t>(next)] = -1;
        if (tail != next) {
            place(0, tail);
            down(tail);
        }
        // Out of the queue: the last entry moves into its place.
        const std::int64_t addr = qpos[static_cast<std::size_t>(next)];
        const std::int64_t moved = s.LS(nn);
        s.LS(addr) = static_cast<Word>(moved);
        --nn;
        if (moved != next) {
            qpos[static_cast<std::size_t>(moved)] = addr;
            up(moved);
        }

        if (s.MARK(next) == kPreactive) {
            for (std::int64_t j = s.XADJ(next); j < s.XADJ(next + 1); ++j) {
                const std::int64_t nbr = s.ADJ(j);
                raise(nbr);
                if (s.MARK(nbr) == kInactive) join(nbr);
            }
        }
        s.MARK(next) = static_cast<Word>(++lstnum);
        for (std::int64_t j = s.XADJ(next); j < s.XADJ(next + 1); ++j) {
            const std::int64_t nbr = s.ADJ(j);
            if (s.MARK(nbr) != kPreactive) continue;
            raise(nbr);
            s.MARK(nbr) = kActive;
            for (std::int64_t k = s.XADJ(nbr); k < s.XADJ(nbr + 1); ++k) {
                const std::int64_t nabor = s.ADJ(k);
                raise(nabor);
                if (s.MARK(nabor) == kInactive) join(nabor);
            }
        }
    }
}

// Integer rows: row i of IARR (NCOL words per node) to row NODOPT(i),
// through IWORK (at least NCOL·NNP words).
void GEORGI(std::int64_t ncol, std::int64_t nnp, ConstIntArray nodopt, IntArray iarr, IntArray iwork,
            int& ierr) {
    ierr = 0;
    for (std::int64_t k = 1; k <= ncol * nnp; ++k) iw_at(iwork, k) = iw_at(iarr, k);
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const std::int64_t to = iw_at(nodopt, i);
        for (std::int64_t c = 1; c <= ncol; ++c)
            iw_at(iarr, (to - 1) * ncol + c) = iw_at(iwork, (i - 1) * ncol + c);
    }
}

// Real rows of NSET sets of NCOL·NNP values each, through RWORK (NCOL·NNP
// reals): one set at a time.
void REOR3D(std::int64_t ncol, std::int64_t nnp, std::int64_t nset, ConstIntArray nodopt, RealView rarr,
            RealView rwork, int& ierr) {
    ierr = 0;
    for (std::int64_t s = 0; s < nset; ++s) {
        const std::int64_t base = s * ncol * nnp;
        for (std::int64_t k = 1; k <= ncol * nnp; ++k) rwork.set(k, rarr[base + k]);
        for (std::int64_t i = 1; i <= nnp; ++i) {
            const std::int64_t to = iw_at(nodopt, i);
            for (std::int64_t c = 1; c <= ncol; ++c)
                rarr.set(base + (to - 1) * ncol + c, rwork[(i - 1) * ncol + c]);
        }
    }
}

}  // namespace

void PRFBND(std::int64_t nnp, ConstIntArray xadj, ConstIntArray adj, ConstIntArray nodopt,
            std::int64_t& oldpro, std::int64_t& newpro, std::int64_t& oldbnd,
            std::int64_t& newbnd) {
    oldpro = newpro = oldbnd = newbnd = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        std::int64_t oldmin = i;
        std::int64_t newmin = iw_at(nodopt, i);
        for (std::int64_t j = iw_at(xadj, i); j < iw_at(xadj, i + 1); ++j) {
            const std::int64_t nbr = iw_at(adj, j);
            oldmin = std::min(oldmin, nbr);
            newmin = std::min<std::int64_t>(newmin, iw_at(nodopt, nbr));
        }
        const std::int64_t dold = std::max<std::int64_t>(i - oldmin, 0);
        const std::int64_t dnew = std::max<std::int64_t>(iw_at(nodopt, i) - newmin, 0);
        oldpro += dold;
        newpro += dnew;
        oldbnd = std::max(oldbnd, dold);
        newbnd = std::max(newbnd, dnew);
    }
    oldpro += nnp;
    newpro += nnp;
    ++oldbnd;
    ++newbnd;
}

void SWSNUM(const NodeConnectivity& c, IntArray nodopt, IntArray work, std::int64_t lwork, std::int64_t& icode,
            int lpu, int& ierr) {
    const ConstIntArray mpmnpc = c.mpmnpc;
    const ConstIntArray mnpc = c.mnpc;
    const std::int64_t nnp = c.nnp, nel = c.nel;
    ierr = 0;
    // 1. Every node of the element lists must be a node of the model.
    bool bad = false;
    for (std::int64_t e = 1; e <= nel; ++e) {
        for (std::int64_t k = iw_at(mpmnpc, e); k < iw_at(mpmnpc, e + 1); ++k) {
            const std::int64_t node = iw_at(mnpc, k);
            if (node < 1 || node > nnp) {
                RNUMER(1, e, node, nnp, lpu, ierr);
                bad = true;
            }
        }
    }
    if (bad) return;
    if (lwork < 2 * nnp + 2 || static_cast<std::int64_t>(work.size()) < lwork) {
        RNUMER(3, lwork, 2 * nnp + 2 - lwork, 0, lpu, ierr);
        return;
    }

    // 2. The adjacency graph.
    IntArray xadj = work.first(static_cast<std::size_t>(nnp + 1));
    const std::int64_t ladj = lwork - nnp - 1;
    IntArray adj = work.subspan(static_cast<std::size_t>(nnp + 1), static_cast<std::size_t>(ladj));
    if (!ADJGRF(mpmnpc, mnpc, nnp, nel, xadj, adj, ladj, lpu, ierr)) return;

    // 3. Room for the level structures behind the packed lists.
    const std::int64_t e2 = iw_at(xadj, nnp + 1) - 1;
    if (4 * nnp + 2 + e2 > lwork) {
        RNUMER(3, lwork, 4 * nnp + 2 + e2 - lwork, 0, lpu, ierr);
        return;
    }
    Space s;
    s.nnp = nnp;
    s.xadj = xadj;
    s.adj = work.subspan(static_cast<std::size_t>(nnp + 1), static_cast<std::size_t>(e2));
    std::size_t at = static_cast<std::size_t>(nnp + 1 + e2);
    s.xls = work.subspan(at, static_cast<std::size_t>(nnp + 1));
    at += static_cast<std::size_t>(nnp + 1);
    s.ls = work.subspan(at, static_cast<std::size_t>(nnp));
    at += static_cast<std::size_t>(nnp);
    s.hlevel = work.subspan(at, static_cast<std::size_t>(nnp));
    s.mark = nodopt.first(static_cast<std::size_t>(nnp));

    // 4, 5. Component by component.
    std::fill(s.mark.begin(), s.mark.end(), 0);
    std::int64_t lstnum = 0;
    while (lstnum < nnp) {
        std::int64_t snode = 0, enode = 0, nc = 0;
        PERNOD(s, snode, enode, nc);
        NUMCMP(s, snode, nc, lstnum);
    }

    // 6. Profiles of the old and the new order.
    std::int64_t oldpro = 0, newpro = 0, oldbnd = 0, newbnd = 0;
    PRFBND(nnp, xadj, s.adj, nodopt, oldpro, newpro, oldbnd, newbnd);
    icode = oldpro > 0 ? (100 * newpro) / oldpro : 100;
}

bool profile_order(const ModelReader& m, Scratch& scratch, NodeOrder& o) {
    int& status = m.status();
    o.nnp = m.count(prm::NNP);
    o.nel = m.count(prm::NEL);
    o.nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    if (status != 0) return false;
    const std::int64_t nnp = o.nnp, nel = o.nel, nldcs = o.nldcs;
    if (nnp < 1) return true;

    // The arrays must hold the rows they are said to hold.
    const auto have = [&](std::int64_t len, std::int64_t need) { return need >= 0 && len >= need; };
    const auto size = [](ConstIntArray a) { return static_cast<std::int64_t>(a.size()); };
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (status != 0 || !have(size(mpmnpc), std::max<std::int64_t>(nel, 0) + 1)) return false;
    const std::int64_t nw = nel >= 1 ? iw_at(mpmnpc, nel + 1) - 1 : 0;
    if (!have(size(m.array(arr::MNPC)), nw) || !have(size(m.array(arr::MNPEX)), nnp) ||
        !have(size(m.array(arr::NBOUN)), 6 * nnp) || !have(m.array(arr::TCOORD).size(), 3 * nnp) ||
        !have(m.array(arr::TNMASS).size(), 6 * nnp) || !have(m.array(arr::CONLOA).size(), 6 * nnp * nldcs) ||
        status != 0)
        return false;

    // Scratch: the method's work space, one real array's rows, the result.
    // Booking moves none of the model's arrays.
    o.mscra = scratch.book(arr::MSCRA, 100 * nnp);
    if (status != 0) return false;
    o.tscra = scratch.book(arr::TSCRA, 6 * nnp);
    if (status != 0) return false;
    o.nodopt = scratch.book(arr::NODOPT, nnp);
    if (status != 0) return false;

    // Words 1..8·NNP+1 of MSCRA are reserved, the first NNP holding the
    // labels; the method works behind them.
    for (std::int64_t i = 1; i <= nnp; ++i) iw_at(o.mscra, i) = static_cast<Word>(i);
    const std::int64_t lwork = 92 * nnp - 2;
    const IntArray work = o.mscra.subspan(static_cast<std::size_t>(8 * nnp + 1), static_cast<std::size_t>(lwork));
    std::int64_t icode = 100;
    int st = 0;
    SWSNUM({m.array(arr::MPMNPC), m.array(arr::MNPC), nnp, std::max<std::int64_t>(nel, 0)}, o.nodopt, work, lwork,
           icode, m.lpu(), st);
    if (st != 0) {
        fail_set(m.lpu(), "OPTMAN", status);
        return false;
    }
    o.accepted = icode < 100;
    return true;
}

void move_to_order(const NodeOrder& o, const NodeRows& r) {
    const std::int64_t nnp = o.nnp, nel = std::max<std::int64_t>(o.nel, 0);
    const std::int64_t nw = nel >= 1 ? iw_at(r.mpmnpc, nel + 1) - 1 : 0;
    for (std::int64_t k = 1; k <= nw; ++k) iw_at(r.mnpc, k) = iw_at(o.nodopt, iw_at(r.mnpc, k));
    int st = 0;
    GEORGI(1, nnp, o.nodopt, r.mnpex, o.mscra, st);
    GEORGI(6, nnp, o.nodopt, r.nboun, o.mscra, st);
    REOR3D(3, nnp, 1, o.nodopt, r.tcoord, o.tscra, st);
    REOR3D(6, nnp, 1, o.nodopt, r.tnmass, o.tscra, st);
    REOR3D(6, nnp, o.nldcs, o.nodopt, r.conloa, o.tscra, st);
}

void SUBOPT(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int status = 0;
    const Model m(iw, lpu, status);
    Scratch scratch(m);
    NodeOrder o;
    if (!profile_order(m, scratch, o)) return fail_set(lpu, "SUBOPT", ierr);
    if (o.nnp < 1) return;
    if (o.accepted) {
        move_to_order(o, {.mnpc = m.writable(arr::MNPC),
                          .mpmnpc = m.array(arr::MPMNPC),
                          .mnpex = m.writable(arr::MNPEX),
                          .nboun = m.writable(arr::NBOUN),
                          .tcoord = m.writable(arr::TCOORD),
                          .tnmass = m.writable(arr::TNMASS),
                          .conloa = m.writable(arr::CONLOA)});
        if (status != 0) return fail_set(lpu, "SUBOPT", ierr);
    }
    // Freed cleared, in the reverse order of booking.
    m.clear(arr::NODOPT);
    scratch.release(arr::NODOPT);
    m.clear(arr::TSCRA);
    scratch.release(arr::TSCRA);
    m.clear(arr::MSCRA);
    scratch.release(arr::MSCRA);
    if (status != 0) return fail_set(lpu, "SUBOPT", ierr);
}

}  // namespace korvane
