// The cross sections and eccentricities of a SESAM interface file.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"
#include "modelin/model_views.h"
#include "records/record_store.h"
#include "records/stored_record.h"

namespace korvane {

// Fills the geometry table (MEXGEO external number, MGETYP type code,
// TCRGEO MXGEPR reals per geometry) from GPIPE, GIORH, GBOX, GLSEC, GBARM,
// GBEAMG and GELTH, in this order, slots from 1. A GBEAMG record whose
// number is already in the table takes no slot. NGE in: the slots; out: the
// geometries read when fewer. A number below 1, more geometries than NGE or
// a GLSEC or GBARM record too short: the error lines and IERR decremented.
// Reads the cross sections of the interface file (prints as PROGE1).
void read_sesam_geometries(std::int64_t& nge, const RecordStoreView& rs, std::int64_t mxgepr, IntArray mexgeo,
                           IntArray mgetyp, RealView tcrgeo, int lpu, int& ierr);

// Whether the pipe of a GPIPE record (DI, DY, T in values 2 to 4) lies
// inside itself, as the structure file holds pipes: an outer diameter DY
// and a wall thickness T above 0 (1.0E-30), and T below DY/2, and an inner
// diameter DI, when given (not 0), that is DY - 2T (T within one per cent of
// (DY - DI)/2, as the section properties require). A record without T, with
// a wall of 0 or one beyond the radius, or whose DI disagrees, is refused:
// after the routine line of ROUTINE, its lines name the record, its
// geometry number and both values on LPU, and IERR is decremented.
bool gpipe_fits(const StoredRecord& r, std::string_view routine, int lpu, int& ierr);

// The pipes of GPIPE records whose DI was taken as DY - 2T: the structure
// file holds a pipe by DY and T, so a DI given within one per cent of the
// wall (gpipe_fits) but beyond the digits of single precision (1.0E-6 of
// DY) gives the model the pipe of DY and T, whatever file it is written to.
// NOTE gives the inner diameter of the record and counts those changed;
// TELL writes, when there were any, one line with their count and the
// first on LPU and the terminal.
class GpipeInnerDiameters {
public:
    // The inner diameter the model takes of the record R (a GPIPE that
    // gpipe_fits took): its DI, or DY - 2T.
    double note(const StoredRecord& r);
    void tell(int lpu) const;

private:
    std::int64_t changed_ = 0;
    std::int64_t first_ = 0;
    double given_ = 0.0, taken_ = 0.0;
};

// Reads NECC GECCEN records: the number into MEXECC and the vector V2..V4
// into words 1-3 of the 9-word ECC row (0.0 for a component the record does
// not give), from the records of RS. Fewer records, or a number below 1 or
// beyond 32 bits: the error line (the record and its line after the
// latter) and IERR := -1.
// PROECC: process the eccentricities.
void PROECC(std::int64_t necc, const RecordStoreView& rs, IntArray mexecc, RealView ecc, int lpu, int& ierr);

}  // namespace korvane
