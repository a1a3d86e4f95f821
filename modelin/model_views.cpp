#include "modelin/model_views.h"

#include "datastore/model_access.h"

namespace korvane {

ElementArrays element_arrays(const Model& m) {
    ElementArrays e;
    e.meltyp = m.writable(arr::MELTYP);
    e.melmat = m.writable(arr::MELMAT);
    e.melgeo = m.writable(arr::MELGEO);
    e.melloc = m.writable(arr::MELLOC);
    e.melex = m.writable(arr::MELEX);
    e.mnpc = m.writable(arr::MNPC);
    e.mpmnpc = m.writable(arr::MPMNPC);
    e.melecc = m.writable(arr::MELECC);
    return e;
}

NodeElements node_elements(const Model& m) {
    NodeElements n;
    n.mxelnp = m.count(prm::MXELNP);
    n.mnelnp = m.writable(arr::MNELNP);
    n.melnp = m.writable(arr::MELNP);
    return n;
}

LoadArrays load_arrays(const Model& m) {
    LoadArrays a;
    a.mexloa = m.writable(arr::MEXLOA);
    a.mlotyp = m.writable(arr::MLOTYP);
    a.conloa = m.writable(arr::CONLOA);
    a.disloa = m.writable(arr::DISLOA);
    a.surloa = m.writable(arr::SURLOA);
    a.volmlo = m.writable(arr::VOLMLO);
    a.templo = m.writable(arr::TEMPLO);
    a.mnpex = m.writable(arr::MNPEX);
    a.melex = m.writable(arr::MELEX);
    a.meltyp = m.writable(arr::MELTYP);
    a.melmat = m.writable(arr::MELMAT);
    a.mexmat = m.writable(arr::MEXMAT);
    a.melgeo = m.writable(arr::MELGEO);
    a.mexgeo = m.writable(arr::MEXGEO);
    a.mnpc = m.writable(arr::MNPC);
    a.mpmnpc = m.writable(arr::MPMNPC);
    a.melecc = m.writable(arr::MELECC);
    a.mnpmrg = m.writable(arr::MNPMRG);
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    return a;
}

}  // namespace korvane
