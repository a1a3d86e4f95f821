#include "modelin/model_views.h"

#include "datastore/model_access.h"

namespace korvane {

ConstElementArrays element_arrays(const ModelReader& m) {
    ConstElementArrays e;
    e.meltyp = m.array(arr::MELTYP);
    e.melmat = m.array(arr::MELMAT);
    e.melgeo = m.array(arr::MELGEO);
    e.melloc = m.array(arr::MELLOC);
    e.melex = m.array(arr::MELEX);
    e.mnpc = m.array(arr::MNPC);
    e.mpmnpc = m.array(arr::MPMNPC);
    e.melecc = m.array(arr::MELECC);
    return e;
}

ElementArrays writable_element_arrays(const Model& m) {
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
    a.mnpex = m.array(arr::MNPEX);
    a.melex = m.array(arr::MELEX);
    a.meltyp = m.array(arr::MELTYP);
    a.melmat = m.array(arr::MELMAT);
    a.mexmat = m.array(arr::MEXMAT);
    a.melgeo = m.array(arr::MELGEO);
    a.mexgeo = m.array(arr::MEXGEO);
    a.mnpc = m.array(arr::MNPC);
    a.mpmnpc = m.array(arr::MPMNPC);
    a.melecc = m.array(arr::MELECC);
    a.mnpmrg = m.array(arr::MNPMRG);
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    return a;
}

}  // namespace korvane
