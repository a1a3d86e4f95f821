// The RAF library: binary direct-access files of 512-byte records in which
// numbered arrays (integers, single- and double-precision reals) are stored
// under integer keys, for other programs to read.
//
// File layout: records 1-2 hold the 1024-character control header; from
// record MFPADR (3) on lie the master file pointers, NARR entries of 4 words
// (first record, data type, elements allocated, elements last written) in
// blocks of 256 words (64 entries, 2 records); then the data of each key as
// one run of records, in the order in which keys were first written. The
// unused words of a key's last record are 0.
//
// Up to 10 files are open at once, each in a slot of one fixed block of
// library state. Every event goes through the numbered message table; a
// failure leaves IERR negative (the message code negated, or for FFILE a
// code of its own), a warning positive. Messages of severity WARNING, ERROR
// and FATAL ERROR go to the unit given to RAFINI, INFO messages nowhere.
//
// Calling order: RAFINI once, then per file RAFNEW or RAFOLD, any number of
// puts, RAFUPD, and RAFCLS.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

inline constexpr int kRafMaxFiles = 10;
inline constexpr int kRafRecordWords = 128;
inline constexpr int kRafBlockWords = 256;   // one MFP block: 64 entries, 2 records
inline constexpr int kRafVersion = 2;
inline constexpr int kRafRevision = 1;
inline constexpr int kRafComputerType = 14;  // this platform
inline constexpr int kRafNoValue = -12345;   // "no value" in messages
// The header holds its record numbers in I8 fields: a file whose pointers
// would not fit them is refused.
inline constexpr std::int64_t kRafMaxRecord = 99'999'999;

// Data types of the MFP entries.
inline constexpr int kRafInteger = 1;
inline constexpr int kRafSingle = 2;
inline constexpr int kRafDouble = 3;

// Resets the whole library state: every slot free, every counter and flag 0,
// texts blank. IERR := 0.
// RAF_RESET: RAF (random-access file) reset.
void RAF_RESET(int& ierr);

// Initialises the library: warnings and errors to unit LPU (none when LPU <=
// 0), INFO messages nowhere; the write count := 0.
// RAFINI: RAF initialise.
void RAFINI(int lpu);

// Creates a RAF file with room for NARR keys on unit LUN. FILENAME loses its
// leading blanks; a blank name becomes raf<LUN as 3 digits>.raf; the name
// used is written back. STATUS: its first letter N, U or O (either case)
// selects NEW, UNKNOWN or OLD. An existing file is written over from record
// 1 on and cut there, so nothing of an older, longer file survives.
// RAFNEW: RAF new file.
void RAFNEW(int lun, std::string& filename, std::string_view status, int narr, int& ierr);

// Opens an existing RAF file (status OLD) and reads its control header.
// RAFOLD: RAF old file.
void RAFOLD(int lun, std::string& filename, int& ierr);

// Puts: write N elements under KEY. A key gets its space at its first write;
// later writes of at most that many elements overwrite it in place.
// RAFPIN: N integers (data type 1) from IARRAY.
void RAFPIN(ConstIntArray iarray, std::int64_t n, int key, int lun, int& ierr);
// RAFPRE: N single-precision reals (data type 2), one word each, from WORDS.
void RAFPRE(ConstIntArray words, std::int64_t n, int key, int lun, int& ierr);
// RAFPDW: N double-precision reals converted to single precision into WORK
// (at least N words), then written with RAFPRE. A value beyond the single
// range fails (message 1072) and nothing is written.
// RAFPDW: RAF put doubles as words (single precision).
void RAFPDW(ConstRealView darray, std::int64_t n, IntArray work, int key, int lun, int& ierr);
// RAFPDP: N double-precision reals (data type 3), two words each, from WORDS
// (at least 2N words: the words of the reals as they lie in the work array).
// RAFPDP: RAF put double precision.
void RAFPDP(ConstIntArray words, std::int64_t n, int key, int lun, int& ierr);

// Writes the changed MFP blocks and the control header.
// RAFUPD: RAF update.
void RAFUPD(int lun, int& ierr);

// Writes the control data when anything was written since RAFINI (when that
// fails the file stays open and IERR is returned), closes the unit and frees
// its slot. A unit without an open RAF file is ignored (IERR 0).
// RAFCLS: RAF close.
void RAFCLS(int lun, int& ierr);

// Moves NW words between BUF and the file on LUN from record IREC on, 128
// words a record; IREC returns the record after the transfer. OP 1 writes,
// 2 reads, 0 only advances IREC (reserves space). IERR: 0; -995 NW < 0 (or
// more words than BUF holds); -991 LUN outside 1..99; -992 another OP; -993
// IREC < 1; minus the system's error number when a transfer fails.
// FFILE: file (record) transfer.
void FFILE(int lun, int op, std::int64_t& irec, IntArray buf, std::int64_t nw, int& ierr);

// Opens the RAF file of a run: resets the library, initialises it with the
// print unit, closes whatever RAF file LUNRAF held, then opens NAME: STATUS
// "OLD" with RAFOLD, anything else creates it with RAFNEW (status UNKNOWN)
// with room for NREC keys. A blank name or a failure writes the error lines
// to LPU and decrements IERR.
// Prints as INIRAF_0.
void open_run_raf_file(std::string_view status, std::string_view name, int nrec, int lunraf, int lto, int lpu,
                       int& ierr);

}  // namespace korvane
