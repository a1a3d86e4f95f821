// Named arrays: stretches of the work array booked under a name of up to 8
// characters with a data type ("IN", "SP": 1 word per element; "RE", "DP",
// "I8": 2 words) and a store class ("STRU", "REST", "POST", "S+RS", "S+PO",
// "CTRL", "GLOB", "EXCL", "-AR-", "SKIP", "SCRA"), on top of the memory
// system. The manager keeps its directory inside the work array in the three
// arrays NUMRAF (counters), KEYRAF (one entry of W = 10 words per array
// number) and IARRNM (the name code of each array number).
//
// Positions are 1-based in units of the element size: an "IN" array at
// position p is words p, p+1, ... (iw_at); an "RE" array at position p is
// the reals p, p+1, ... (rw_get, rw_set, RealView). Any release may slide
// every array booked after the released one down: take positions again
// after each ARFREE, ARCOPY or ARTRAN.
//
// Names ignore trailing blanks and are case-sensitive in the main work
// array. Every routine with a status decrements it on failure (ARINIT sets
// it to -1) after writing its lines; callers test it right after the call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/main_array_names.h"
#include "datastore/work_array.h"

namespace korvane {

// The end mark of arrays prepared by ArCatIni.
inline constexpr Word kArCatEndMark = -987654321;

// Opens a main work array as the driver does: the memory system over
// iw(1..nwords) with 203 slots, only the book-keeping cleared, messages to
// lpu; then the directory with the fixed list of 200 names and explicit
// numbering.
void open_main_work_array(IntArray iw, std::int64_t nwords, int lpu, int& ierr);

// Creates the name table and the directory arrays. numopt 0: the names of
// the list (items 11..nslot, blank items skipped) get their slot numbers at
// once; numopt 1: every name gets the next number at its first booking.
// ARINIT: array (manager) initialise.
void ARINIT(IntArray iw, std::span<const std::string_view> names, int nchar, int nslot,
            int numopt, int lpu, int& ierr);

// Books name with len elements of type and class, or confirms an existing
// booking with the same attributes; ipos := its position.
// ARBOOK: array book.
void ARBOOK(IntArray iw, std::string_view name, std::int64_t& ipos, std::int64_t len,
            std::string_view cls, std::string_view type, int lpu, int& ierr);
// Position of name (0 after a failure: not a position).
// ARGTIP: array get position.
std::int64_t ARGTIP(IntArray iw, std::string_view name, int lpu, int& ierr);
// ipos := position of name (unchanged on failure).
// ARPOIN: array pointer (position).
void ARPOIN(IntArray iw, std::string_view name, std::int64_t& ipos, int lpu, int& ierr);
// Releases name; opt "CLEAN" clears it first, "NOCLEAN" does not.
// ARFREE: array free.
void ARFREE(IntArray iw, std::string_view name, std::string_view opt, int lpu, int& ierr);
// Releases the names in turn as ARFREE does, up to the first that fails,
// with one compaction: the arrays above them move once, each word once, to
// where the releases one after the other put them.
void ARFREE(IntArray iw, std::span<const std::string_view> names, std::string_view opt, int lpu,
            int& ierr);
// Sets every word of name to 0 (an array without storage is left alone).
// ARZERO: array zero.
void ARZERO(IntArray iw, std::string_view name, int lpu, int& ierr);
// The words of name's storage in the work array, without any message;
// empty for an unknown name or one without storage there.
IntArray stored_words(IntArray iw, std::string_view name);
// Length of name in elements from its directory entry (0 without a number).
// ARSIZE: array size.
std::int64_t ARSIZE(IntArray iw, std::string_view name, int lpu, int& ierr);
// Free words: from the first free word to the end of the work array.
// ARSPAC: array space.
std::int64_t ARSPAC(ConstIntArray iw);
// num := array number of name (0 if none).
// ARNUMB: array number.
void ARNUMB(IntArray iw, std::string_view name, int& num, int lpu, int& ierr);
// -1 when the upper-cased name has its code in IARRNM (in the main work
// array: the name belongs to the directory, booked or not), else 0.
// ARXIST: array exists.
int ARXIST(ConstIntArray iw, std::string_view name);
// The directory entry of a named array, as ARKEYS gives it.
struct ArrayKeys {
    std::int64_t key = 0;                   // the RAF key for the step asked
    int itype = 0;                          // type code
    int nwpe = 0;                           // words per element
    int len = 0;                            // length in elements
    int iclass = 0;                         // class code
    int iseq1 = 0, iseq2 = 0, iseq3 = 0;    // the three counters at the booking
    int irefl = 0;                          // RE flag
    std::string cls, type;                  // the class and the type as texts
};

// The directory entry K of name: type code, words per element, length, class
// code, the three counters, RE flag, the class and type as texts, and key :=
// its RAF key for step istep.
// ARKEYS: array keys.
void ARKEYS(IntArray iw, std::string_view name, int istep, ArrayKeys& k, int lpu, int& ierr);

// Copies name from one work array into the same-named array of another:
// opt "Diff" re-books the target to the source's length, type and class;
// "Equal" needs the same length and element size; "Partly" copies the
// shorter length.
// ARCOPY: array copy.
void ARCOPY(IntArray iwsrc, IntArray iwdst, std::string_view name, std::string_view opt, int lpu,
            int& ierr);
// Transfers name whole into another work array (booked there as needed).
// ARTRAN: array transfer.
void ARTRAN(IntArray iwsrc, IntArray iwdst, std::string_view name, int lpu, int& ierr);
// Copies one array into another of the same work array (names upper-cased),
// as many elements as the shorter holds. Prints as arcopy_2.
void copy_array_within(IntArray iw, std::string_view namesrc, std::string_view namedst, int lpu, int& ierr);
// Fills name with the end mark.
void ArCatIni(IntArray iw, std::string_view name, int lpu, int& ierr);
// Appends name of iwsub, less its last ncut elements, to name of iwmain
// behind what earlier calls appended since its ArCatIni (the fill is
// counted, so appended data holding the mark's value do no harm).
void ArCat(IntArray iwsub, IntArray iwmain, std::string_view name, std::int64_t ncut, int lpu,
           int& ierr);
// Forgets the fills of every array prepared by ArCatIni (the state at
// program start).
void ArCatReset();

// Gives the model its internal numbers as external ids: MELEX := 1..NEL,
// MNPEX := 1..NNP, MEXGEO := 1..NGE, MEXMAT := 1..NMA, MEXECC := 1..NECC,
// MEXLOC := 1..NLC, the counts from MSTRU (rw is not used). Any failed
// look-up, or a count that its array cannot hold, sets ierr to -1 and
// changes nothing.
// ARCHKX: array check, external ids.
void ARCHKX(IntArray iw, ConstRealView rw, int lpu, int& ierr);

// ---- Directory entries (keyraf and numraf are the arrays themselves) ----

// What a directory entry records of a booking.
struct ArrayBooking {
    std::string_view cls, type;  // the class and the type as texts
    std::int64_t len = 0;        // length in elements
    int nwpe = 0;                // words per element
    std::int64_t ipos = 0;       // position of the array in the work array
};

// Writes entry j (entries W words wide) of a first booking B.
// ARINFO: array information.
void ARINFO(IntArray keyraf, int j, const ArrayBooking& b, int w, ConstIntArray numraf, int lpu, int& ierr);
// Updates entry j of a re-booking B (the class first recorded stays).
// ARUPDA: array update.
void ARUPDA(IntArray keyraf, int j, const ArrayBooking& b, int w, ConstIntArray numraf, int lpu, int& ierr);
// -1 when the class code of entry j differs from that of cls, else 0.
// ARSTYP: array store type.
int ARSTYP(ConstIntArray keyraf, int j, std::string_view cls, int w, int lpu, int& ierr);
// Words 1, 2, 3, 4 and 8 of entry j.
// ARKGET: array key get.
void ARKGET(int j, ConstIntArray numraf, ConstIntArray keyraf, int& itype, int& nwpe, int& len,
            int& iclass, int& irefl);
// Words 5, 6, 7 of entry j.
// ARKSEQ: array key, second words.
void ARKSEQ(int j, ConstIntArray numraf, ConstIntArray keyraf, int& iseq1, int& iseq2, int& iseq3);
// RAF key of array j for step istep.
// ARRKEY: array RAF key.
std::int64_t ARRKEY(int j, int istep, ConstIntArray numraf, ConstIntArray keyraf);

}  // namespace korvane
