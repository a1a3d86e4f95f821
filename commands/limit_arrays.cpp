#include "commands/limit_arrays.h"

namespace korvane {

void take_limit_arrays(const Model& m, LimitArrays& a, bool loads) {
    a.melgeo = m.writable(arr::MELGEO);
    a.mnpc = m.writable(arr::MNPC);
    a.mpmnpc = m.writable(arr::MPMNPC);
    a.mnpex = m.writable(arr::MNPEX);
    a.melnp = m.writable(arr::MELNP);
    a.mnelnp = m.writable(arr::MNELNP);
    a.melex = m.writable(arr::MELEX);
    a.meltyp = m.writable(arr::MELTYP);
    a.melmat = m.writable(arr::MELMAT);
    a.melloc = m.writable(arr::MELLOC);
    a.melecc = m.writable(arr::MELECC);
    a.nboun = m.writable(arr::NBOUN);
    a.mgetyp = m.writable(arr::MGETYP);
    a.melfix = m.booked(arr::MELFIX) ? m.writable(arr::MELFIX) : IntArray{};
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    a.tcrgeo = m.writable(arr::TCRGEO);
    if (!loads) return;
    a.tnmass = m.booked(arr::TNMASS) ? m.writable(arr::TNMASS) : RealView{};
    a.conloa = m.booked(arr::CONLOA) ? m.writable(arr::CONLOA) : RealView{};
    a.disloa = m.booked(arr::DISLOA) ? m.writable(arr::DISLOA) : RealView{};
    a.x_elmass = m.booked(arr::X_ELMASS) ? m.writable(arr::X_ELMASS) : RealView{};
    a.adma = m.booked(arr::ADMA) ? m.writable(arr::ADMA) : RealView{};
}

}  // namespace korvane
