// The one typed access to the model: the named arrays of the work array and
// the parameters of MSTRU, each reached by a handle made at compile time.
// A handle names an array of the fixed list (main_array_names.h) with the
// type of its elements, and the row width where its words come in rows; a
// parameter handle names an entry of the parameter list below. A misspelt
// name does not compile: there is no handle for it.
//
// How a routine gets its arrays. It makes a Model over the work array with
// its print unit and its status word (a ModelReader, when it only reads),
// and asks for each array right before the loop that uses it:
//
//     Model m(iw, lpu, st);
//     const std::int64_t nnp = m.count(prm::NNP);
//     const ConstIntArray nboun = m.array(arr::NBOUN);      // to read
//     const ConstRealView conloa = m.array(arr::CONLOA);    // to read
//     const RealView tnmass = m.writable(arr::TNMASS);      // to change
//     if (st != 0) return fail(lpu, "PROSES", ierr);
//
// A failed look-up writes the named-array manager's lines and decrements the
// status; from then on every look-up of the Model does nothing and gives an
// empty view, so a routine asks for all it needs and checks the status once.
// A view is a window into the work array: never keep one across a call that
// can book or free arrays (a release slides the arrays above it down); ask
// again after such a call.
//
// Scratch: an array of class "SKIP" that lives for one routine is booked
// through a Scratch (below), the only way to book scratch: it frees what it
// booked on every way out of the routine, last booked first (".ci/
// check_scratch" fails on a booking by hand). An array that outlives the
// routine is booked by book() with its store class ("STRU", "SCRA",
// "SKIP", ...) and freed by release(); the element type follows from the
// handle.
//
// Failures: the status chain of status.h. A routine checks the status right
// after each call and returns through fail() (or fail_old()), which writes
// its own line and decrements the caller's status.
//
// How a command handler puts these together (the model, the look-ups, the
// status, scratch, failures) is written once, in commands/step_table.h.
//
// Parameters: count() reads an integer parameter, put() writes one (a value
// that does not fit a word is a failure, never a wrap); real_param() and
// put_real() read and write a single-precision real one. A name not yet in
// the store reads as 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/main_array_names.h"
#include "datastore/work_array.h"

namespace korvane {

// ---- Parameters ----

// Every parameter of MSTRU that the program reads or writes, spelt as the
// system spells it. Names are compared without regard to case in the store,
// so the list holds each name once in that sense (checked below).
//
// Each entry says what its value holds. Values are integers unless the entry
// says "real" (real_param, put_real). Counts name the rows of the arrays they
// size: internal numbers run 1..count. A row width or capacity (MX...) is in
// elements of its array. Unit numbers (L...) are the fixed units of the files.
// A switch is 0 when nothing puts it. Entries marked "own store" live in the
// private MSTRU of a foreign reader or of the work-array dump, not in the
// main one. Keep the order of the list: one name a line, its comment beside
// it (a // comment would end the macro).
#define KORVANE_PARAMETERS(X)                                                                                   \
    X(CrazyRig) /* real: upper limit kept on the six stiffness values of each spring material when iCrazyRg */  \
                /* is 1 (SWITCHES 151 152 154, value 4); 0.0 by default */                                      \
    X(CrazySft) /* real: lower limit of those stiffness values (SWITCHES 151 152 154, value 5); 0.0 by */       \
                /* default */                                                                                   \
    X(IADDEX)   /* offset in the external numbers that generating commands give new nodes and elements */       \
                /* (ID_ADD); 0 by default */                                                                    \
    X(iBCLabel) /* 1: write the boundary-condition label file on unit 71 (QOR keyword with value 2 = 101); */   \
                /* else 0 */                                                                                    \
    X(ICTLEND)  /* the first position of the record store SCRTCH after the control file's records (a record */  \
                /* at a lower position is the control file's) */                                                \
    X(ICHECK)   /* check switch of the CPRINT keyword (value 2, negative read as 1; 1 without it); the */       \
                /* beam-program writers write it */                                                             \
    X(iConRefn) /* >= 1: each segment of a refined tapered pipe gets its own stepped pipe geometry, NGEZON */   \
                /* booked for them (SWITCHES 300 308); 0 by default */                                          \
    X(iCrazyRg) /* 1: clamp the stiffnesses of spring materials between CrazySft and CrazyRig (SWITCHES 151 */  \
                /* 152 154); 0 by default */                                                                    \
    X(IDADDE)   /* offset added to every element external id (MELEX) in every run (ID_ADD_E, else ID_ADD_A); */ \
                /* 0: none */                                                                                   \
    X(IDADDG)   /* offset added to every geometry external id (MEXGEO) (ID_ADD_G, else ID_ADD_A); 0: none */    \
    X(IDaddGrp) /* offset added to the first member word of every group (MMGRUP at MPMGRP(g)); in a */          \
                /* sub-model set to IDaddSub */                                                                 \
    X(IDADDL)   /* offset added to every local-axis and node-transformation external id (MEXLOC, MEXTRA) */     \
                /* (ID_ADD_L, else ID_ADD_A) */                                                                 \
    X(IDADDM)   /* offset added to every material external id (MEXMAT) (ID_ADD_M, else ID_ADD_A); 0: none */    \
    X(IDADDN)   /* offset added to every node external id (MNPEX) (ID_ADD_N, else ID_ADD_A); 0: none */         \
    X(IDaddSub) /* parent's store in a sub-structure merge: the id offset of the sub-model being run, its */    \
                /* number times MULSUB */                                                                       \
    X(IDADDX)   /* offset added to every eccentricity external id (MEXECC) (ID_ADD_X, else ID_ADD_A); 0: */     \
                /* none */                                                                                      \
    X(iDelNons) /* 1: remove the non-structural elements (MELPAS booked with NEL rows) (SWITCHES 300 304, */    \
                /* value 3); 0 by default */                                                                    \
    X(iDelRotM) /* 1: add no rotational inertia when the masses of removed parts are moved (SWITCHES 300 */     \
                /* 304, value 4); 0 by default */                                                               \
    X(iDoubElm) /* SWITCHES 300 303, value 3; stored only, nothing reads it; 0 by default */                    \
    X(iDoubNod) /* 1 (or the value given): a node id given twice in a structure file is a warning, not an */    \
                /* error (SWITCHES 31 1); 0 by default */                                                       \
    X(IDPROG)   /* program identifier, always 10 (control keywords, SACS reader); the SESAM builder and the */  \
                /* structure-file writer test it */                                                             \
    X(iFordisp) /* read by the pile sizing (1 adds (layers + 1) x segments x piles elements); nothing here */   \
                /* sets it, so it reads 0 */                                                                    \
    X(IFORM)    /* output-format number chosen by the output keyword of the control file (9 for the */          \
                /* structure file; 0 for none) */                                                               \
    X(IFPILE)   /* >= 1: generate piles and soil (GEN_PILE keyword), run the pile sizing; 0 by default */       \
    X(iGeoForm) /* number format of the geometry records written (QOR keyword, value 3 when value 2 is -3; */   \
                /* 5: five decimals); 0 by default */                                                           \
    X(iHin2Elm) /* 1: turn element-end hinges of the structure file into spring elements (hinge sizing); put */ \
                /* back to 0 when that fails */                                                                 \
    X(IHISUB)   /* value 1 of the CSUBSTRU keyword (superelement input); stored only; 0 by default */           \
    X(IHOTSP)   /* 1 when the control file holds HOTSPOT records, else 0 (set by the command processor, read */ \
                /* by the element print) */                                                                     \
    X(iJntWrit) /* value 1 of the last WRIJOINT record; >= 1 books nJoint x (MXELNP - 2) more */                \
                /* eccentricities; read by the joint output */                                                  \
    X(iKorvVer) /* program version, 510 (top-level runs); read by the structure-file writer */                  \
    X(ILOFIL)   /* 1: loads go to a separate load file (LOADFILE keyword); 0 by default */                      \
    X(iMeshQ4)  /* 1: mesh the listed shells into four-node quads (MESHQUAD records; SWITCHES 300 302); 0 by */ \
                /* default */                                                                                   \
    X(INPQOR)   /* 1 when the structure file read is a Pelix structure file (set by the sizing); else 0 */      \
    X(iOpenQOR) /* -1: the caller of the structure-file writer opened LPUQOR and wrote its own heading; */      \
                /* nothing here sets it (reads 0) */                                                            \
    X(iPriMass) /* mass-print switch (PRINTMAS value 1; 1 without a value); kept for sub-models from the */     \
                /* top-level run */                                                                             \
    X(IPRINT)   /* print level (CPRINT value 1, negative read as 0); above 5 the store and the array table */   \
                /* are printed at the end */                                                                    \
    X(IPXVER)   /* version of the RAF result file, 727 (put by the RAF writer) */                               \
    X(iQZMOdel) /* read by the pile sizing (>= 1 adds NPILE x segments to NELPIL and NNPPIL); nothing here */   \
                /* sets it, so it reads 0 */                                                                    \
    X(iRemEcc)  /* 1: clear all eccentricities (a REMOVE record with value 1 = 1); else 0 */                    \
    X(iRemGrup) /* 1: clear all element groups (a REMOVE record with value 1 = 2); else 0 */                    \
    X(iRemHing) /* 1: clear all end fixations (a REMOVE record with value 1 = 3); else 0 */                     \
    X(iS82Q4)   /* 1: the structure-file writer writes eight-node quads as four four-node shells (SWITCHES */   \
                /* 300 305); 0 by default */                                                                    \
    X(ISEVER)   /* always 100 (the control-keyword decoder); nothing reads it */                                \
    X(iShriBou) /* 1: nodes that lose elements in LIMITMOD or element merging get all six boundary codes */     \
                /* fixed (SWITCHES 300 301); 1 by default */                                                    \
    X(ISHRPR)   /* property shrinking (SHRIPROP value 1): 2 materials, 3 geometries, 4 eccentricities, 5 */     \
                /* local axes, 10 all four; 0 none */                                                           \
    X(iSkipLOA) /* 1: the structure-file writer writes the model only (no loads, groups, sets, parts); */       \
                /* nothing here sets it */                                                                      \
    X(ISLT01)   /* IOP_STRU keyword: value 1, or without values the number of IOP_STRU records; put only */     \
                /* when one exists; nothing reads it */                                                         \
    X(iSubMod)  /* the sub-structure number in a sub-model run (0 or absent in the top-level run) */            \
    X(ISUTRA)   /* order of shift and rotation in the sub-structure transformation (SUBTRANS value 1, */        \
                /* negative read as 0); 0 by default */                                                         \
    X(IT2PLX)   /* 1: the run converts a soil database only (TAML2PLX keyword): no model is read, no */         \
                /* command, no writer */                                                                        \
    X(ITMERG)   /* node-merge tolerance in millionths of the length unit: NINT(TOLMERGE x 10^6), at least 1; */ \
                /* 0 without TOLMERGE */                                                                        \
    X(iViewFem) /* display mode of the MOVIE.BYU and VTF writers (MOVBYU value 1, overridden by VTF value */    \
                /* 2); 0 by default */                                                                          \
    X(IVORTX)   /* 1 when the control file holds VORTEX records, else 0 (set by the command processor; the */   \
                /* vortex check runs then) */                                                                   \
    X(IVTFPART) /* VTF keyword value 1 (1: the VTF writer writes one part); 0 by default */                     \
    X(iWodSpri) /* wood-spring material option, 1 or 2 (other values refused by the generation) (SWITCHES */    \
                /* 300 307); 1 by default */                                                                    \
    X(iWoodSW)  /* >= 1: generate wood springs (sizing grows NNP, NMA, NBEAM) (SWITCHES 300 306); 0 by */       \
                /* default */                                                                                   \
    X(IW_ABA)   /* ABAQUS input: position in the record store SCRTCH where the reader's work space starts */    \
                /* (0: not ABAQUS input) */                                                                     \
    X(IW_SAC)   /* SACS input: position in SCRTCH where the reader's work space starts (0: not SACS input) */   \
    X(IW_STD)   /* STAAD input: position in SCRTCH where the reader's work space starts (0: not STAAD input) */ \
    X(iXact)    /* 1: the caller of the structure-file writer opened LPUQOR (headings still written); */        \
                /* nothing here sets it */                                                                      \
    X(KeepLoad) /* 1: LIMITMOD moves the loads of the removed part to the nearest kept nodes (KEEPLOAD */       \
                /* keyword); 0 by default */                                                                    \
    X(LENS70)   /* structure-file sizing: sum of 36 x k^2 over the SUPERELM records of k nodes (words of */     \
                /* their matrices); stored only */                                                              \
    X(LEV2NP)   /* number of GNODE records of the top-level SESAM file with superelements; nodes above it */    \
                /* are superelement nodes */                                                                    \
    X(LPU)      /* unit number of the print file (17) */                                                        \
    X(LPUFEM)   /* unit number of the generated model-data files (27) */                                        \
    X(LPUPFR)   /* unit number of the PREFRAME journal (24) */                                                  \
    X(LPUPLX)   /* unit number of the second file of the PREFRAME writer (25) */                                \
    X(LPUQOR)   /* unit number of the structure-file output (23) */                                             \
    X(LPUS80)   /* unit number of the SESAM interface-file output (21) */                                       \
    X(LRU1)     /* unit number of the control file (7) */                                                       \
    X(LRU2)     /* unit number of the structure file (8) */                                                     \
    X(LRU3)     /* unit number of the additional file (9) */                                                    \
    X(LRUABA)   /* ABAQUS input: the unit of the structure file (LRU2); 0 otherwise */                          \
    X(LRUFEM)   /* unit of the control file (LRU1), handed to the commands that read it */                      \
    X(LRUSAC)   /* SACS input: the unit of the structure file (LRU2); else 0. The group, set and load-case */   \
                /* steps run when it and MergStru are 0 */                                                      \
    X(LRUSTD)   /* STAAD input: the unit of the structure file (LRU2); 0 otherwise */                           \
    X(LTI)      /* unit number of the terminal input (5) */                                                     \
    X(LTO)      /* unit number of the terminal output (6) */                                                    \
    X(LUNMOV)   /* unit number of the MOVIE.BYU, VTF and work-array dump output (22) */                         \
    X(LUNOUT)   /* unit number of the output file of the export writers (15) */                                 \
    X(LUNRAF)   /* unit number of the RAF result file (10) */                                                   \
    X(MergStru) /* 1: a sub-structure merge (MERGSTRU keyword): the run reads and merges every */               \
                /* sub-structure; 0 by default */                                                               \
    X(MULSUB)   /* id offset step between sub-structures (SUBSMULT value 1): sub-model i gets offset i x */     \
                /* MULSUB; 100000 by default */                                                                 \
    X(MXADPR)   /* reals per element in ADMA (added mass, words 1 to 3 per global direction); 3 at start-up */  \
    X(MXBLDGEN) /* reals per blade in BLADGEN (blade generation values); 10 at start-up */                      \
    X(MXBLDPRP) /* rows of each blade's property table in BLADPROP; 201 at start-up */                          \
    X(MxBodDat) /* structure-file sizing: the most values of one HBODYDAT record plus 2; stored only */         \
    X(MXEGR)    /* element groups booked for pile generation: 2 x NECPIL (part of MXGRUP) */                    \
    X(MXELNP)   /* slots per node in MELNP: the most elements at one node, at least 2 (raised for */            \
                /* superelements and piles) */                                                                  \
    X(MXELRE)   /* reals per element in RELPA of the RAF file, 16 (put by the RAF writer) */                    \
    X(MXGEPR)   /* reals per geometry row of TCRGEO and TSUGEO (99 at start-up; raised by the readers, 1000 */  \
                /* with SURFARBI or ARBITOPN) */                                                                \
    X(MXGLPR)   /* global result words per step in MGLRES of the RAF file, 15 (put by the RAF writer) */        \
    X(MXGRUP)   /* element groups the group arrays have room for (GROUPDEF and TDSETNAM records plus MXEGR) */  \
    X(MXHYDP)   /* reals per element in TWLHYD (hydrodynamic values); 7 at start-up */                          \
    X(MXICEGPR) /* characters per group name in the group-name arrays (one character a word); 40 at start-up */ \
    X(MxICNSET) /* characters per node-set name (one character a word); 32 at start-up */                       \
    X(MXLDCX)   /* the largest load-case number met (load-case numbers run 1..MXLDCX, not all used) */          \
    X(MXMADA)   /* structure-file sizing: the most values of one HYPELAST or ELPLCURV record plus 8; raises */  \
                /* MXMAPR */                                                                                    \
    X(MXMAPR)   /* reals per material row of TMAPA (158 at start-up; raised by the readers and the pile */      \
                /* sizing) */                                                                                   \
    X(MXPILG)   /* reals per pile geometry row of PILGEO (the most PILEGEO values, at least 2 x segments + 5 */ \
                /* for kind 3) */                                                                               \
    X(MxPilOpt) /* reals per pile-option row of PILEOPT (SOILCYC holds 3 x MxPilOpt per option) */              \
    X(MXPLDT)   /* reals per row of PIL_DT and SOILSU (the most values of one PILE_D-T or SOILDIAM record) */   \
    X(MXSOIL)   /* reals per soil row of SOILDA (the most SOILCHAR values, at least 5 x layers + 6, plus 1) */  \
    X(MxSoilXD) /* reals per soil in X_SOILDA (extra soil values); 20 at start-up */                            \
    X(MxSprDmp) /* reals per element in SPRDMP (spring damping, booked when NPILE >= 1); 1 at start-up, at */   \
                /* least 4 after pile sizing */                                                                 \
    X(MXSTEP)   /* steps in MGLRES of the RAF file, 10 (put by the RAF writer) */                               \
    X(MXSTRU)   /* the store's own entry, position 2: its number of name slots (2000 for MSTRU); written by */  \
                /* the store itself */                                                                          \
    X(MXSUBS)   /* the most sub-structures or superelements (MSUBST has 2 words each), 1000 */                  \
    X(MXTPEL)   /* reals per element and load case in TEMPLO (word 1 the temperature); 3 at start-up */         \
    X(MXWLDLIN) /* words per weld line in MWELDLIN; 3 at start-up */                                            \
    X(MXZYB)    /* reals per material in TZYB of the RAF file, 6 (put by the RAF writer) */                     \
    X(NAMD)     /* structure-file sizing: AMDSTIFF plus AMDLOAD records when NEL70 >= 1, else 0; stored only */ \
    X(nApiSoil) /* pile sizing: number of API_SOIL and DISCSOIL records (materials for their springs, part */   \
                /* of NMAPIL) */                                                                                \
    X(NBEAM)    /* number of two-node beam elements (SESAM types 15, 10, 40, 49, 23; BEAM records), with */     \
                /* what commands add */                                                                         \
    X(NBLADE)   /* number of BLADE elements of a structure file (0 for SESAM input); >= 1 runs the blade */     \
                /* step (also spelt nBlade) */                                                                  \
    X(NBLDPROP) /* columns of each blade's property table in BLADPROP; 30 at start-up */                        \
    X(NBLFIX)   /* number of SESAM end-fixation records (BELFIX): rows of MEXFIX */                             \
    X(NBODY1)   /* structure-file sizing: number of HYDBODY1 elements (one node each) */                        \
    X(NBODY2)   /* structure-file sizing: number of HYDBODY2 elements (two nodes each) */                       \
    X(NBODY3)   /* structure-file sizing: number of HYDBODY3 elements (three nodes each) */                     \
    X(NBODYDAT) /* structure-file sizing: number of HBODYDAT records (each a material) */                       \
    X(NBUOY)    /* structure-file sizing: number of BUOYELEM elements (one node each) */                        \
    X(NBUOY4)   /* structure-file sizing: number of BUOYELM4 elements (four nodes each) */                      \
    X(nChgMod)  /* number of CHGMODEL records (local-axis rows and 2 eccentricity rows each are booked for */   \
                /* them) */                                                                                     \
    X(nCones)   /* structure-file sizing: number of tapered PIPE, BOX and IHPROFIL sections; stored only */     \
    X(NDAMP)    /* number of one-node damper elements (SESAM type 19) and damper materials (MGDAMP) of the */   \
                /* input */                                                                                     \
    X(NECACC)   /* sub-model's store in a merge: the parent's NECC before this sub-model was added (its */      \
                /* eccentricity offset) */                                                                      \
    X(NECC)     /* number of eccentricities (rows of ECC and MEXECC; internal numbers 1..NECC) */               \
    X(nEcc2Elm) /* number of ECC2ELM records: >= 1 books each element as three with two new nodes and turns */  \
                /* eccentricities into elements */                                                              \
    X(NECPIL)   /* eccentricities that pile generation adds: segments x piles */                                \
    X(NEL)      /* number of elements (internal element numbers 1..NEL; removed ones keep type 9999 until */    \
                /* compaction) */                                                                               \
    X(NEL70)    /* number of superelement elements (SESAM type 70 or SUPERELM records) */                       \
    X(NELACC)   /* sub-model's store in a merge: the parent's NEL before this sub-model was added (its */       \
                /* element offset) */                                                                           \
    X(NelBlade) /* elements that blade generation adds (structure-file sizing) */                               \
    X(NELConn)  /* number of CONNECT records (hub springs); >= 1 runs the CONNECT step; NEL counts them */      \
    X(NELGRP)   /* number of element groups (rows of the group pointer lists MPMEGR, MPMGRP) */                 \
    X(NELLOA)   /* element rows per load case in the per-element load arrays (NEL + NELZON, plus NELPIL with */ \
                /* piles) */                                                                                    \
    X(NELPIL)   /* elements that pile generation adds (room booked by the pile sizing; the count added, */      \
                /* after generation) */                                                                         \
    X(NELZON)   /* elements that zone refinement adds (REFINE records); >= 1 runs the refinement steps */       \
    X(nEquip1)  /* structure-file sizing: number of EQUIP_1N elements (one node each) */                        \
    X(nEquip2)  /* structure-file sizing: number of EQUIP_2N elements (two nodes each) */                       \
    X(nEquip4)  /* structure-file sizing: number of EQUIP_4N elements (four nodes each) */                      \
    X(NGE)      /* number of geometries (rows of TCRGEO, MGETYP, MEXGEO; internal numbers 1..NGE) */            \
    X(NGEACC)   /* sub-model's store in a merge: the parent's NGE before this sub-model was added (its */       \
                /* geometry offset) */                                                                          \
    X(NgeBlade) /* geometries that blade generation adds (NelBlade) */                                          \
    X(NGEPIL)   /* geometries that pile generation adds (room booked by the pile sizing; the count added, */    \
                /* after generation) */                                                                         \
    X(NGEZON)   /* geometries that zone refinement adds when iConRefn >= 1 (beams refined plus NELZON); else */ \
                /* 0 */                                                                                         \
    X(NGRPACC)  /* sub-model's store in a merge: the parent's NELGRP before this sub-model was added (its */    \
                /* group offset) */                                                                             \
    X(NGRUP)    /* group count returned by the group builders (as NELGRP); 0 after REMOVE 2 */                  \
    X(NHDLIN)   /* number of title lines, 3 */                                                                  \
    X(nHin2Elm) /* number of HING2ELM records: >= 1 books each element as three with two new nodes and turns */ \
                /* hinges into springs */                                                                       \
    X(NIMPG)    /* number of imperfection groups (rows of TIMPER, MEXIMP; GIMPER and BANANA records, with */    \
                /* room for refinement) */                                                                      \
    X(NINPIL)   /* pile sizing: number of INNERPIL records (inner piles) */                                     \
    X(nIntPart) /* parts made internally the part arrays have room for (2 per monopile); part numbers stop */   \
                /* there */                                                                                     \
    X(nJoint)   /* number of values of the last CHJOINT record; 0 without one */                                \
    X(NLC)      /* number of local-axis systems (rows of ZLOC and MEXLOC; internal numbers 1..NLC) */           \
    X(NLCACC)   /* sub-model's store in a merge: the parent's NLC before this sub-model was added (its */       \
                /* local-axis offset) */                                                                        \
    X(NLCBlade) /* local-axis systems that blade generation adds (NelBlade) */                                  \
    X(NLCPIL)   /* local-axis systems that pile generation adds (one per monopile; the count added, after */    \
                /* generation) */                                                                               \
    X(NLDCS)    /* number of load cases (rows of MEXLOA, ICLOTY; per-case arrays hold NLDCS blocks) */          \
    X(NLINSP)   /* structure-file sizing: number of LINESPRI elements (four nodes each) */                      \
    X(NMA)      /* number of materials (rows of TMAPA, MATYP, MEXMAT; internal numbers 1..NMA) */               \
    X(NMAACC)   /* sub-model's store in a merge: the parent's NMA before this sub-model was added (its */       \
                /* material offset) */                                                                          \
    X(NmaBlade) /* materials that blade generation adds (NelBlade) */                                           \
    X(NMAConn)  /* number of CONNECT records (one hub-spring material each); NMA counts them */                 \
    X(NMAPIL)   /* materials that pile generation adds (room booked by the pile sizing; the count added, */     \
                /* after generation) */                                                                         \
    X(NMASS)    /* number of one-node mass elements (SESAM type 11) */                                          \
    X(nMembImp) /* words of the member-imperfection list MEMBIMP (MEMBER records); >= 1 runs the */             \
                /* member-imperfection step */                                                                  \
    X(nMonoPil) /* pile sizing: number of monopiles (PILEGEO records of kind 3) */                              \
    X(nMooring) /* number of MOORING records with value 1 = 1 (structure-file sizing); 0: the mooring */        \
                /* generation ignores MOORING */                                                                \
    X(NNOD70)   /* structure-file sizing: the summed node counts of the SUPERELM records (their node words */   \
                /* in MNPC) */                                                                                  \
    X(NNP)      /* number of nodes (rows of TCOORD, MNPEX, NBOUN; internal node numbers 1..NNP) */              \
    X(NNPACC)   /* sub-model's store in a merge: the parent's NNP before this sub-model was added (its node */  \
                /* offset) */                                                                                   \
    X(NnpBlade) /* nodes that blade generation adds (NelBlade + NBLADE) */                                      \
    X(NNPLOA)   /* node rows per load case in the per-node load arrays (NNP + NNPZON, plus NNPPIL with */       \
                /* piles) */                                                                                    \
    X(NNPMAS)   /* number of nodes with a point mass (BNMASS or NODEMASS records) */                            \
    X(NNPPIL)   /* nodes that pile generation adds (room booked by the pile sizing; the count added, after */   \
                /* generation) */                                                                               \
    X(NNPZON)   /* nodes that zone refinement adds (NELZON) */                                                  \
    X(nNSet)    /* number of node sets (NODESET records; rows of the node-set pointer list) */                  \
    X(NOLOAD)   /* 1: the SESAM writer writes no load file; nothing here sets it, so it reads 0 */              \
    X(NPDOF)    /* prescribed-motion sizing: the degrees of freedom of all prescribed motions; stored only */   \
    X(NPILDT)   /* number of PILE_D-T records (rows of PIL_DT) */                                               \
    X(NPILE)    /* number of piles (PILE records); >= 1 runs the pile step and books SPRDMP; NTR_B grows by */  \
                /* it */                                                                                        \
    X(nPileOpt) /* number of distinct PILEOPT ids (rows of PILEOPT) */                                          \
    X(NQUAD)    /* number of four-node membranes (SESAM type 9; MEMBRANE records) */                            \
    X(NQUAD8)   /* number of eight-node quadrilaterals (SESAM type 28); 0 for a structure file */               \
    X(nRAOPack) /* number of RAO material records (MATERIAL kind 20) of a structure file */                     \
    X(NSCHAR)   /* number of spring materials (MGSPRNG; SPRIDIAG, SPRIFULL and LSMAT records) */                \
    X(nSesSet)  /* number of SESAM set names (TDSETNAM records) */                                              \
    X(NSHL3)    /* number of three-node shells (SESAM types 25, 3, 59; TRISHELL records) */                     \
    X(NSHL4)    /* number of four-node shells (SESAM types 24, 60; QUADSHEL records), with what meshing adds */ \
    X(NSOIL)    /* number of soils (rows of SOILDA and X_SOILDA) */                                             \
    X(nSoilSu)  /* number of SOILDIAM records (rows of SOILSU) */                                               \
    X(NSOLI8)   /* number of eight-node solids (SOLID8 records) */                                              \
    X(NSPRNG)   /* number of one-node springs to ground (SESAM types 18, 48; SPRNG2GR records) */               \
    X(NSTIFF)   /* number of SUBSTIFF records (superelement stiffness connections; 200 elements and 1600 */     \
                /* node words each booked) */                                                                   \
    X(NSUBST)   /* number of superelements (GELMNT2 records) or of sub-structures (SUB_STRU records) in a */    \
                /* merge */                                                                                     \
    X(NTHINT)   /* prescribed-motion sizing: number of load cases in its list; stored only */                   \
    X(NTRACC)   /* sub-model's store in a merge: the parent's NTRANS before this sub-model was added (its */    \
                /* transformation offset) */                                                                    \
    X(NTRANS)   /* number of node transformations (rows of RNTRAN and MEXTRA; internal numbers 1..NTRANS) */    \
    X(NTRI6)    /* number of six-node triangles (SESAM type 26; TRISH6 records) */                              \
    X(NTRPIL)   /* node transformations that pile generation adds (one per pile and inner pile) */              \
    X(nUsrPart) /* number of user parts (PARTDATA records); MPARTINF has 10 words per part */                   \
    X(nVessel)  /* structure-file sizing: number of VESSEL elements (two nodes each) */                         \
    X(nWeldLin) /* number of weld lines (WELDLINE records; rows of MWELDLIN) */                                 \
    X(NWIW)     /* size of the work array in 4-byte words */                                                    \
    X(NwMEGR)   /* words of the group element list MEGR */                                                      \
    X(NwMMGNOD) /* words of the group node list MMGNOD */                                                       \
    X(NwMMGRUP) /* words of the group definition list MMGRUP */                                                 \
    X(NWMNPC)   /* words of the element node list MNPC in use (= MPMNPC(NEL + 1) - 1); MELECC and MELFIX run */ \
                /* parallel */                                                                                  \
    X(NwMNSET)  /* words of the node-set member list MNSET */                                                   \
    X(NwMPMNPC) /* words of the node-list pointer array MPMNPC when given (merge: NEL + 1 summed); 0: NEL + */  \
                /* 1 */                                                                                         \
    X(NWMPPD)   /* prescribed-motion sizing: entries of the prescribed-motion list MPPRDI, plus 1 */            \
    X(NWPRDI)   /* prescribed-motion sizing: words of the prescribed values PREDIS */                           \
    X(NwRaoRw)  /* words of the RAO data of the structure file: b + 24ab + 2000 per MATERIAL kind 20 record */  \
                /* (a, b its values 3, 4) */                                                                    \
    X(NWSCRA)   /* length of the record store SCRTCH in reals; 0 once it is released */                         \
    X(NW_ABA)   /* ABAQUS input: words of the reader's work space in SCRTCH (2 x (NWSCRA - IW_ABA)) */          \
    X(NW_SAC)   /* SACS input: words of the reader's work space in SCRTCH (2 x (NWSCRA - IW_SAC)) */            \
    X(NW_STD)   /* STAAD input: words of the reader's work space in SCRTCH (2 x (NWSCRA - IW_STD)) */           \
    X(Z_Mud)    /* real: mudline level, a global z in the length unit (SOILCHAR value 3); -1.0E20 without */    \
                /* SOILCHAR */                                                                                  \
    X(iLength)  /* work-array dump's own store: x extent of the nodes in thousandths of the length unit (mm */  \
                /* for metres) */                                                                               \
    X(iWidth)   /* work-array dump's own store: y extent of the nodes in thousandths of the length unit */      \
    X(iHeight)  /* work-array dump's own store: z extent of the nodes in thousandths of the length unit */      \
    X(NNP_H2E)  /* nodes that turning hinges into elements adds to a structure file (hinge sizing) */           \
    X(NEL_H2E)  /* elements that turning hinges into elements adds (hinge sizing) */                            \
    X(NMA_H2E)  /* materials that turning hinges into elements adds (hinge sizing) */                           \
    X(iPart)    /* number of the last part made internally (part numbers up to nIntPart) */                     \
    X(nPart)    /* number of parts: of the internal parts made, or of the display parts (MPART) of the */       \
                /* display writers */                                                                           \
    X(NSEt)     /* ABAQUS reader's own store: number of section names stored (as NSET) */                       \
    X(NESET)    /* ABAQUS reader's own store: number of element sets made element groups (as nEset) */          \
    X(Cm)       /* real: the working inertia coefficient of the added-mass generation (HYDRO_CM, HYD_CDCM; */   \
                /* 2.0 by default) */                                                                           \
    X(RhoWat)   /* real: water density of the added-mass generation (MK_ADDMA value 3; 1025.0 by default) */    \
    X(SurLev)   /* real: water surface level, a global z in the length unit (MK_ADDMA value 1) */               \
    X(NLIN)     /* edge tables: number of edges (rows of MLINP, MNELED, MELED) */                               \
    X(MXELLI)   /* edge tables: the most elements on one edge (slots per edge in MELED) */                      \
    X(iSDmpCof) /* read by pile generation, handed to the damping of each soil spring; nothing in this */       \
                /* program sets it */                                                                           \
    X(nMaInv)   /* pile generation: a material counter that monopile generation raises, read at its start */    \
                /* and written back at its end */                                                               \
    X(iSRateSW) /* pile generation: 1 when some pile has a rate-soil column (MPILE value 12 > 0), else 0 */     \
    X(iSkpPsLo) /* 1: do not move the loads of removed nodes when non-structural parts are removed (written */  \
                /* back by that step) */                                                                        \
    X(IUNIT)    /* the model's unit system (properties/model_units.h: 0 not stated, 1 English, 2 metric, 3 */   \
                /* SACS ME); SACS readers */                                                                    \
    X(ISTRUCAD) /* SACS reader's own store: 1 when the OPTION card says STRUCAD or a UNITI S card is */         \
                /* present, else 0 */                                                                           \
    X(IOPID)    /* SACS reader's own store: id option for joint names, 1 (the mode of the name-to-id */         \
                /* conversion) */                                                                               \
    X(MXNP)     /* SACS reader's own store: the joint capacity, 50000 */                                        \
    X(NSECT)    /* SACS reader's own store: number of SECT cards read; the section pass prints that count */    \
                /* and puts nothing */                                                                          \
    X(iMatFlag) /* SACS reader's own store: 1 on a yes to 'one material per group', else 0 */                   \
    X(MXMAT)    /* SACS reader's own store: the material capacity, 10000 */                                     \
    X(MXGEO)    /* SACS reader's own store: the geometry capacity, 10000 */                                     \
    X(NMEMB)    /* SACS reader's own store: number of members of the member table */                            \
    X(nLoadCN)  /* SACS reader's own store: number of LOADCN cards in the file */                               \
    X(IdAddH2E) /* id offset of the nodes and elements made from hinges (0: IADDEX when >= 1, else a fixed */   \
                /* default); nothing here sets it */                                                            \
    X(HingStif) /* real: hinge spring stiffness; above 1e-6 it replaces the one computed from the beam; no */   \
                /* SWITCHES here sets it */                                                                     \
    X(RlsStiff) /* real: release stiffness; above 1e-12 it replaces each spring value below 1e-6; no */         \
                /* SWITCHES here sets it */                                                                     \
    X(NMOVNP)   /* display frame: display nodes used (rows of its expanded coordinates) */                      \
    X(NPOLY)    /* display frame: polygons used */                                                              \
    X(MXVXPR)   /* display frame: reals per vertex in VRTXPR, 1 */                                              \
    X(NCROPA)   /* display frame: reals per element in CRODAT (MXGEPR + 4 when MXGEPR >= 6, else 10) */         \
    X(TOLMRG)   /* real: node-merge tolerance of the display writers in the length unit; below 1.0E-20 the */   \
                /* smallest section size */                                                                     \
    X(INPHUB)   /* internal number of the hub node of the blades (written back by the blade step) */            \
    X(ISOIL)    /* SACS reader's own store: soils read by the soil pass; >= 1: the run copies no model (soil */ \
                /* files only) */

namespace detail {

#define KORVANE_PARAM_NAME(n) std::string_view{#n},
inline constexpr std::string_view kParameterNames[] = {KORVANE_PARAMETERS(KORVANE_PARAM_NAME)};
#undef KORVANE_PARAM_NAME

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (upper(a[k]) != upper(b[k])) return false;
    return true;
}

constexpr bool parameter_listed(std::string_view name) {
    for (std::string_view n : kParameterNames)
        if (n == name) return true;
    return false;
}

constexpr bool parameter_names_fit() {
    for (std::string_view n : kParameterNames)
        if (n.empty() || n.size() > 8) return false;
    return true;
}

// Each name once, case aside: checked at compile time in model_access.cpp
// alone (a pairwise check in this header would cost every file that
// includes it more with each name the list gains).
constexpr bool parameter_names_unique() {
    constexpr std::size_t n = std::size(kParameterNames);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (same_name(kParameterNames[i], kParameterNames[j])) return false;
    return true;
}

static_assert(parameter_names_fit(), "a parameter name has 1 to 8 characters");

}  // namespace detail

// A parameter of MSTRU: made only from a name of the list, at compile time.
class Param {
public:
    consteval explicit Param(std::string_view name) : name_(name) {
        if (!detail::parameter_listed(name)) throw "not a parameter of the parameter list";
    }
    constexpr std::string_view name() const noexcept { return name_; }

private:
    std::string_view name_;
};

namespace prm {
#define KORVANE_PARAM_HANDLE(n) inline constexpr Param n{#n};
KORVANE_PARAMETERS(KORVANE_PARAM_HANDLE)
#undef KORVANE_PARAM_HANDLE
}  // namespace prm

// ---- Arrays ----

// The row width of an array: a fixed number of elements, or the value of a
// parameter (TMAPA has MXMAPR reals per material); 0 and no parameter for an
// array without rows.
struct RowWidth {
    std::int64_t fixed = 0;
    std::string_view param;  // a name of the parameter list, or empty
};

// A handle of an array of 4-byte integers ("IN") or of 8-byte reals,
// named in the fixed list. The manager knows two kinds of 8-byte reals: "RE"
// and "DP" (the same words, another flag in the directory); a real handle
// carries the one its array is booked as.
struct IntArrayName {
    std::string_view name;
    int slot = 0;
    RowWidth width{};
};
struct RealArrayName {
    std::string_view name;
    int slot = 0;
    RowWidth width{};
    std::string_view type = "RE";  // "RE" or "DP"
};
// A handle of an array of 4-byte single-precision reals ("SP"), seen as its
// words. No array of the model is one; a copy made for a file of another
// program may be (the work-array dump's coordinates).
struct SingleArrayName {
    std::string_view name;
    int slot = 0;
};

// Any handle, whatever its elements: for what is done to an array as a
// whole (its length, clearing, release, copies between work arrays).
struct ArrayName {
    std::string_view name;
    int slot = 0;
    constexpr ArrayName() = default;
    constexpr ArrayName(IntArrayName a) : name(a.name), slot(a.slot) {}
    constexpr ArrayName(RealArrayName a) : name(a.name), slot(a.slot) {}
    constexpr ArrayName(SingleArrayName a) : name(a.name), slot(a.slot) {}
};

namespace detail {

inline constexpr std::string_view kStoreClasses[] = {"STRU", "REST", "POST", "S+RS", "RS+S", "S+PO", "PO+S",
                                                     "CTRL", "GLOB", "EXCL", "-AR-", "SKIP", "SCRA"};

}  // namespace detail

// A store class of the named-array manager ("STRU", "SCRA", ...): made
// only from a class the manager knows, at compile time. The scratch class
// "SKIP" is not made from its text: an array that lives for one routine is
// booked through a Scratch (below), which takes that class itself, and one
// of that class that outlives the routine booking it, by design, is booked
// with kLastingScratch, so that each such booking says so where it stands.
class StoreClass {
public:
    consteval StoreClass(const char* text) : text_(text) {
        if (text_ == "SKIP") throw "book scratch through a Scratch, or as kLastingScratch where it outlives its routine";
        for (std::string_view c : detail::kStoreClasses)
            if (c == text_) return;
        throw "not a store class of the array manager";
    }
    constexpr std::string_view text() const noexcept { return text_; }

private:
    friend class Scratch;
    friend consteval StoreClass lasting_scratch_class();
    struct ScratchTag {};
    consteval explicit StoreClass(ScratchTag) : text_("SKIP") {}
    std::string_view text_;
};

consteval StoreClass lasting_scratch_class() { return StoreClass(StoreClass::ScratchTag{}); }

// The scratch class "SKIP" for an array that outlives the routine that
// books it, by design (the record store's tables, the writers' element
// properties, the joint selection, the shell mesh settings, what a command
// keeps for a later step); every such booking says why where it stands.
inline constexpr StoreClass kLastingScratch = lasting_scratch_class();

// What a release does with the words: leaves them ("NOCLEAN") or clears
// them first ("CLEAN").
enum class Release { NoClean, Clean };

namespace detail {

// Compile-time checks of a handle: an array name outside the fixed list or a
// width parameter outside the parameter list stops the compilation here.
consteval int listed_slot(std::string_view name) {
    const int slot = main_array_slot(name);
    if (slot == 0) throw "not an array name of the fixed list";
    return slot;
}
consteval RowWidth checked_width(RowWidth w) {
    if (w.param.empty()) return w;
    if (!parameter_listed(w.param)) throw "not a parameter of the parameter list";
    return w;
}

}  // namespace detail

consteval IntArrayName int_array(std::string_view name, RowWidth w = {}) {
    return {name, detail::listed_slot(name), detail::checked_width(w)};
}
consteval RealArrayName real_array(std::string_view name, RowWidth w = {}) {
    return {name, detail::listed_slot(name), detail::checked_width(w), "RE"};
}
consteval RealArrayName double_array(std::string_view name, RowWidth w = {}) {
    return {name, detail::listed_slot(name), detail::checked_width(w), "DP"};
}
consteval SingleArrayName single_array(std::string_view name) { return {name, detail::listed_slot(name)}; }
consteval RowWidth per(std::int64_t fixed) { return {fixed, {}}; }
consteval RowWidth per(Param p) { return {0, p.name()}; }

// The arrays of the fixed list that the program books or reads, with their
// element types and row widths.
//
// This is the data dictionary: the first thing to read when taking the
// program over. Each handle has a line saying what its array holds and how
// it is indexed. Items are counted from 1 by internal number (the row in
// the arrays; the external id is what the files use, kept in MNPEX, MELEX,
// MEXMAT, ...). A pointer list is a pointer array of n + 1 words starting
// at 1 and a member array: the members of item i run from pointer(i) to
// pointer(i+1) - 1. A row of width w for item i is words (i-1)w + 1 to iw.
// Per-case arrays hold the rows of load case 1, then of case 2, and so on.
// Lengths are booked generously (the sizing pass); the counts of MSTRU
// (NNP, NEL, NMA, NGE, ...) say how many rows are filled.
namespace arr {
// Nodes.
// MNPEX: per node (internal number): its external id.
inline constexpr IntArrayName MNPEX = int_array("MNPEX");
// MNELNP: per node: the number of elements attached to it (MELNP holds them).
inline constexpr IntArrayName MNELNP = int_array("MNELNP");
// MELNP: per node: MXELNP slots with the internal numbers of the elements attached to it, the first MNELNP(n)
//   used.
inline constexpr IntArrayName MELNP = int_array("MELNP", per(prm::MXELNP));
// MSOILN: per node: its soil-node marker from pile and soil generation (0 for other nodes); soil motions
//   select nodes by it.
inline constexpr IntArrayName MSOILN = int_array("MSOILN");
// NDTRAN: per node: one word, kept 0 (booked with the structure arrays; nothing fills it).
inline constexpr IntArrayName NDTRAN = int_array("NDTRAN");
// NBOUN: per node: six boundary codes, one per degree of freedom (0 free, 1 fixed, other SESAM codes kept;
//   six 9s: removed).
inline constexpr IntArrayName NBOUN = int_array("NBOUN", per(6));
// MNPMRG: per node: its new internal number after a node merge (0: not merged).
inline constexpr IntArrayName MNPMRG = int_array("MNPMRG");
// TCOORD: per node: x, y, z in the model's length unit.
inline constexpr RealArrayName TCOORD = real_array("TCOORD", per(3));
// TNMASS: per node: point mass, one real per degree of freedom.
inline constexpr RealArrayName TNMASS = real_array("TNMASS", per(6));
// Elements.
// MELEX: per element (internal number): its external id.
inline constexpr IntArrayName MELEX = int_array("MELEX");
// MELTYP: per element: its type code (elt:: in model_codes.h; 9999 removed); NEL + 1 words.
inline constexpr IntArrayName MELTYP = int_array("MELTYP");
// MELMAT: per element: internal material number (0: none).
inline constexpr IntArrayName MELMAT = int_array("MELMAT");
// MELLOC: per element: internal local-axis number (ZLOC row; 0 where none is given).
inline constexpr IntArrayName MELLOC = int_array("MELLOC");
// MELGEO: per element: internal geometry number (TCRGEO row).
inline constexpr IntArrayName MELGEO = int_array("MELGEO");
// MELMOD: per element: element model code set with a new type by the ELMTRANS conversion (0: none).
inline constexpr IntArrayName MELMOD = int_array("MELMOD");
// MELTRANS: per element: its element transformation (a master beam, a local or a global node; 0: none).
inline constexpr IntArrayName MELTRANS = int_array("MELTRANS");
// MNPC: node numbers of every element, element after element, in the node order of its type; MPMNPC(e) points
//   at element e's first.
inline constexpr IntArrayName MNPC = int_array("MNPC");
// MELECC: parallel to MNPC, one word per element node: internal eccentricity number (ECC row) at that node, 0
//   for none.
inline constexpr IntArrayName MELECC = int_array("MELECC");
// MELFIX: parallel to MNPC, one word per element node: six-digit end-fixation code (1 connected, 0 released;
//   111111 at start).
inline constexpr IntArrayName MELFIX = int_array("MELFIX");
// MPMNPC: per element: where its nodes start in MNPC, MELECC and MELFIX; NEL + 1 words, MPMNPC(1) = 1.
inline constexpr IntArrayName MPMNPC = int_array("MPMNPC");
// MPARNT: per element: the element it was made from by zone refinement (0: not generated).
inline constexpr IntArrayName MPARNT = int_array("MPARNT");
// MELDIV: per element: the number of divisions its REFINE records ask.
inline constexpr IntArrayName MELDIV = int_array("MELDIV");
// MELIMP: per element: internal imperfection-group number (TIMPER row; 0: none).
inline constexpr IntArrayName MELIMP = int_array("MELIMP");
// MEMBIMP: the member-imperfection entries of the MEMBER records, nMembImp words.
inline constexpr IntArrayName MEMBIMP = int_array("MEMBIMP");
// MELFLD: per element: 1 flooded, 0 not.
inline constexpr IntArrayName MELFLD = int_array("MELFLD");
// MESHPR: per element: 5 words of display meshing values (mesh keywords; scratch class SKIP).
inline constexpr IntArrayName MESHPR = int_array("MESHPR", per(5));
// MELPAS: per element: non-structural marker (booked with NEL words only when iDelNons is 1).
inline constexpr IntArrayName MELPAS = int_array("MELPAS");
// MELPRP: per element: its property number (a material-geometry pair) for the writers that number properties.
inline constexpr IntArrayName MELPRP = int_array("MELPRP");
// MEXFIX: per SESAM end-fixation record (BELFIX): its external id.
inline constexpr IntArrayName MEXFIX = int_array("MEXFIX");
// ADMA: per element: MXADPR words of added mass (words 1 to 3 per global direction).
inline constexpr RealArrayName ADMA = real_array("ADMA", per(prm::MXADPR));
// X_ELMASS: per element: the mass its X_ELMASS record gives.
inline constexpr RealArrayName X_ELMASS = real_array("X_ELMASS");
// TWLHYD: per element: MXHYDP hydrodynamic values.
inline constexpr RealArrayName TWLHYD = real_array("TWLHYD", per(prm::MXHYDP));
// MPMEDC: edge table (scratch): per element where its edges start in MEDC; NEL + 1 words.
inline constexpr IntArrayName MPMEDC = int_array("MPMEDC");
// MEDC: edge table (scratch): per element its edges in order, +e along edge e as first met, -e against it.
inline constexpr IntArrayName MEDC = int_array("MEDC");
// MLINP: edge table (scratch): per edge its two nodes, as first met; NLIN rows.
inline constexpr IntArrayName MLINP = int_array("MLINP", per(2));
// MNELED: edge table (scratch): per edge the number of elements on it.
inline constexpr IntArrayName MNELED = int_array("MNELED");
// MELED: edge table (scratch): per edge MXELLI slots with the elements on it, ascending.
inline constexpr IntArrayName MELED = int_array("MELED", per(prm::MXELLI));
// Geometries, materials, eccentricities, local axes, transformations.
// MGETYP: per geometry (internal number): its type code (geo:: in model_codes.h).
inline constexpr IntArrayName MGETYP = int_array("MGETYP");
// MSUTYP: per geometry: the type code of its surface geometry (TSUGEO), for the display.
inline constexpr IntArrayName MSUTYP = int_array("MSUTYP");
// MEXGEO: per geometry: its external id.
inline constexpr IntArrayName MEXGEO = int_array("MEXGEO");
// MATYP: per material (internal number): its type code (mat:: in model_codes.h).
inline constexpr IntArrayName MATYP = int_array("MATYP");
// MEXMAT: per material: its external id.
inline constexpr IntArrayName MEXMAT = int_array("MEXMAT");
// MEXECC: per eccentricity (ECC row): its external id.
inline constexpr IntArrayName MEXECC = int_array("MEXECC");
// MEXLOC: per local-axis system (ZLOC row): its external id.
inline constexpr IntArrayName MEXLOC = int_array("MEXLOC");
// MEXTRA: per node transformation (RNTRAN row): its external id.
inline constexpr IntArrayName MEXTRA = int_array("MEXTRA");
// TCRGEO: per geometry: MXGEPR section values, their meaning by geometry type (the geometry readers).
inline constexpr RealArrayName TCRGEO = double_array("TCRGEO", per(prm::MXGEPR));
// TSUGEO: per geometry: the row of its surface geometry, laid out as TCRGEO.
inline constexpr RealArrayName TSUGEO = double_array("TSUGEO", per(prm::MXGEPR));
// TMAPA: per material: MXMAPR values, their meaning by material type (the material readers).
inline constexpr RealArrayName TMAPA = real_array("TMAPA", per(prm::MXMAPR));
// ECC: per eccentricity: words 1 to 3 the offset x, y, z (length unit); words 4 to 9 unused by the readers.
inline constexpr RealArrayName ECC = real_array("ECC", per(9));
// ZLOC: per local-axis system: the reference vector x, y, z.
inline constexpr RealArrayName ZLOC = real_array("ZLOC", per(3));
// RNTRAN: per node transformation: the 3 x 3 direction-cosine matrix.
inline constexpr RealArrayName RNTRAN = real_array("RNTRAN", per(9));
// Loads and prescribed motions.
// MEXLOA: per load case: its external number (0: free slot).
inline constexpr IntArrayName MEXLOA = int_array("MEXLOA");
// ICLOTY: per load case: its 80-character title, one character per word.
inline constexpr IntArrayName ICLOTY = int_array("ICLOTY", per(80));
// MLOTYP: per element row and load case: surface-load kind (0 shell load vector, 1 and 2 pressure kinds).
inline constexpr IntArrayName MLOTYP = int_array("MLOTYP");
// MPMPPD: per load case: where its prescribed motions start in MPPRDI; NLDCS + 1 words.
inline constexpr IntArrayName MPMPPD = int_array("MPMPPD");
// MPPRDI: per prescribed-motion entry: its position in PREDIS.
inline constexpr IntArrayName MPPRDI = int_array("MPPRDI");
// CONLOA: per node row and load case: 6 nodal loads (forces and moments per degree of freedom), case after
//   case.
inline constexpr RealArrayName CONLOA = real_array("CONLOA", per(6));
// DISLOA: per element row and load case: line load at end 1 (x, y, z) and at end 2 (x, y, z), case after
//   case.
inline constexpr RealArrayName DISLOA = real_array("DISLOA", per(6));
// SURLOA: per element row and load case: 6 words of surface load, case after case.
inline constexpr RealArrayName SURLOA = real_array("SURLOA", per(6));
// VOLMLO: per load case: the acceleration (gravity) x, y, z.
inline constexpr RealArrayName VOLMLO = real_array("VOLMLO", per(3));
// TEMPLO: per element and load case: MXTPEL temperature words (word 1 the temperature).
inline constexpr RealArrayName TEMPLO = real_array("TEMPLO", per(prm::MXTPEL));
// PREDIS: the values of the prescribed motions (NWPRDI words), reached through MPPRDI.
inline constexpr RealArrayName PREDIS = real_array("PREDIS");
// Imperfections.
// MEXIMP: per imperfection group: its external id (0: free slot).
inline constexpr IntArrayName MEXIMP = int_array("MEXIMP");
// MIMPTY: per imperfection group: its imperfection type.
inline constexpr IntArrayName MIMPTY = int_array("MIMPTY");
// TIMPER: per imperfection group: its 5 imperfection values.
inline constexpr RealArrayName TIMPER = real_array("TIMPER", per(5));
// Groups, node sets and parts.
// ICGRUP: per group: its name as the SACS and STAAD readers give it, MXICEGPR characters one a word.
inline constexpr IntArrayName ICGRUP = int_array("ICGRUP", per(prm::MXICEGPR));
// ICEGR: per group: its name, MXICEGPR characters one a word.
inline constexpr IntArrayName ICEGR = int_array("ICEGR", per(prm::MXICEGPR));
// MEGR: the elements of each group (internal numbers), group after group; MPMEGR(g) points at group g's
//   first.
inline constexpr IntArrayName MEGR = int_array("MEGR");
// MMGNOD: the nodes of each group, group after group; MPGNOD(g) points at group g's first.
inline constexpr IntArrayName MMGNOD = int_array("MMGNOD");
// MMGRUP: the group definitions (GROUPDEF values, TDSETNAM records); MPMGRP(g) points at group g's first.
inline constexpr IntArrayName MMGRUP = int_array("MMGRUP");
// MPMEGR: per group: where its elements start in MEGR; MXGRUP + 1 words, MPMEGR(1) = 1.
inline constexpr IntArrayName MPMEGR = int_array("MPMEGR");
// MPMGRP: per group: where its definition starts in MMGRUP; MXGRUP + 1 words, MPMGRP(1) = 1.
inline constexpr IntArrayName MPMGRP = int_array("MPMGRP");
// MPGNOD: per group: where its nodes start in MMGNOD; MXGRUP + 1 words, MPGNOD(1) = 1.
inline constexpr IntArrayName MPGNOD = int_array("MPGNOD");
// ICNSET: the node-set name store: a parameter store of 32-character names opened in this array.
inline constexpr IntArrayName ICNSET = int_array("ICNSET");
// MNSET: the nodes of each node set (internal numbers); MPMNSET(s) points at set s's first.
inline constexpr IntArrayName MNSET = int_array("MNSET");
// MEXNSET: per node set: its external id.
inline constexpr IntArrayName MEXNSET = int_array("MEXNSET");
// MPMNSET: per node set: where its nodes start in MNSET; nNSet + 1 words.
inline constexpr IntArrayName MPMNSET = int_array("MPMNSET");
// MELPART: per element: its part number (0: none); NEL + 1 words.
inline constexpr IntArrayName MELPART = int_array("MELPART");
// MPARTINF: per part: 10 words of part information.
inline constexpr IntArrayName MPARTINF = int_array("MPARTINF", per(10));
// ICPARTID: per part: its 40-character name, one character a word.
inline constexpr IntArrayName ICPARTID = int_array("ICPARTID", per(40));
// Superelements and sub-structures.
// MSUBNO: per superelement: its first internal node number; NSUBST + 1 words.
inline constexpr IntArrayName MSUBNO = int_array("MSUBNO");
// MSUBEL: per superelement: its first internal element number; NSUBST + 1 words.
inline constexpr IntArrayName MSUBEL = int_array("MSUBEL");
// MSUBST: per GELMNT2 record: its superelement number and its position (2 words).
inline constexpr IntArrayName MSUBST = int_array("MSUBST");
// MPSUB: per sub-structure of a merge: the first element of its work space inside RWL.
inline constexpr IntArrayName MPSUB = int_array("MPSUB");
// TSUBST: per sub-structure of a merge: 12 words of its placement (copied from the parent's record).
inline constexpr RealArrayName TSUBST = real_array("TSUBST", per(12));
// STRTRA: the sub-structure placement values copied from a parent run into a sub-model's work array.
inline constexpr RealArrayName STRTRA = real_array("STRTRA");
// Piles and soil.
// MPILE: per pile: 20 words of pile data.
inline constexpr IntArrayName MPILE = int_array("MPILE", per(20));
// MEL2PI: per element: 2 words relating it to a pile.
inline constexpr IntArrayName MEL2PI = int_array("MEL2PI", per(2));
// MPILEOPT: per pile option: its id.
inline constexpr IntArrayName MPILEOPT = int_array("MPILEOPT");
// MSOILCYC: per pile option: one word of cyclic soil data.
inline constexpr IntArrayName MSOILCYC = int_array("MSOILCYC");
// MSOILRAT: per pile option: one word of soil-rate data.
inline constexpr IntArrayName MSOILRAT = int_array("MSOILRAT");
// PILGEO: per pile geometry: MXPILG values.
inline constexpr RealArrayName PILGEO = real_array("PILGEO", per(prm::MXPILG));
// PIL_DT: per PILE_D-T record: MXPLDT values.
inline constexpr RealArrayName PIL_DT = real_array("PIL_DT", per(prm::MXPLDT));
// SOILSU: per SOILDIAM record: MXPLDT values.
inline constexpr RealArrayName SOILSU = real_array("SOILSU", per(prm::MXPLDT));
// SOILDA: per soil: MXSOIL values.
inline constexpr RealArrayName SOILDA = real_array("SOILDA", per(prm::MXSOIL));
// PILGRDAT: per soil: 20 words of pile-group data.
inline constexpr RealArrayName PILGRDAT = real_array("PILGRDAT", per(20));
// PILEOPT: per pile option: MxPilOpt values.
inline constexpr RealArrayName PILEOPT = real_array("PILEOPT", per(prm::MxPilOpt));
// SOILCYC: per pile option: 3 MxPilOpt values of cyclic soil data.
inline constexpr RealArrayName SOILCYC = real_array("SOILCYC");
// SOILRATE: per pile option: 3 MxPilOpt values of soil-rate data.
inline constexpr RealArrayName SOILRATE = real_array("SOILRATE");
// SPRDMP: per element: MxSprDmp spring damping values (booked only when NPILE is 1 or more).
inline constexpr RealArrayName SPRDMP = real_array("SPRDMP", per(prm::MxSprDmp));
// X_SOILDA: per soil: MxSoilXD extra soil values.
inline constexpr RealArrayName X_SOILDA = real_array("X_SOILDA", per(prm::MxSoilXD));
// Blades and weld lines.
// BLADPROP: per blade: its property table, MXBLDPRP values for each of NBLDPROP rows.
inline constexpr RealArrayName BLADPROP = real_array("BLADPROP");
// BLADGEN: per blade: MXBLDGEN generation values.
inline constexpr RealArrayName BLADGEN = real_array("BLADGEN", per(prm::MXBLDGEN));
// MWELDLIN: per weld line: MXWLDLIN words.
inline constexpr IntArrayName MWELDLIN = int_array("MWELDLIN", per(prm::MXWLDLIN));
// MELWELD: per element: its weld-line marker.
inline constexpr IntArrayName MELWELD = int_array("MELWELD");
// Joints.
// SELECT: joint selection (scratch): 200 reals of the current selection.
inline constexpr RealArrayName SELECT = real_array("SELECT");
// MJNSEL: joint selection (scratch): per node its selection mark.
inline constexpr IntArrayName MJNSEL = int_array("MJNSEL");
// MJNTDA: per joint: one row of joint data.
inline constexpr IntArrayName MJNTDA = int_array("MJNTDA");
// JOINTS: per joint found by the joint search: its two nodes (both positive).
inline constexpr IntArrayName JOINTS = int_array("JOINTS", per(2));
// The run: the parameter store, the record store, texts and scratch.
// MSTRU: the parameter store: every named parameter of the run (prm:: handles).
inline constexpr IntArrayName MSTRU = int_array("MSTRU");
// MFIRST: per identifier of the record store: the position of its first record.
inline constexpr IntArrayName MFIRST = int_array("MFIRST");
// MNUMB: per identifier of the record store: how many records it has.
inline constexpr IntArrayName MNUMB = int_array("MNUMB");
// MLAST: per identifier of the record store: the position of its last record.
inline constexpr IntArrayName MLAST = int_array("MLAST");
// SCRTCH: the record store and reader scratch: a third of the work array, reals.
inline constexpr RealArrayName SCRTCH = real_array("SCRTCH");
// ICRPRE: the result-file prefix, one character a word.
inline constexpr IntArrayName ICRPRE = int_array("ICRPRE");
// ICFILE: a file name, one character a word.
inline constexpr IntArrayName ICFILE = int_array("ICFILE");
// ICTEXT: a title text, one character a word.
inline constexpr IntArrayName ICTEXT = int_array("ICTEXT");
// MSCRA: integer scratch, booked and freed by one routine (class SKIP).
inline constexpr IntArrayName MSCRA = int_array("MSCRA");
// MSCRA2: second integer scratch, booked and freed by one routine.
inline constexpr IntArrayName MSCRA2 = int_array("MSCRA2");
// TSCRA: real scratch, booked and freed by one routine.
inline constexpr RealArrayName TSCRA = real_array("TSCRA");
// TSCRA2: second real scratch, booked and freed by one routine.
inline constexpr RealArrayName TSCRA2 = real_array("TSCRA2");
// NODOPT: node renumbering (scratch): per node its new number.
inline constexpr IntArrayName NODOPT = int_array("NODOPT");
// MNSKIP: per node (scratch): its skip mark or new number while nodes are removed.
inline constexpr IntArrayName MNSKIP = int_array("MNSKIP");
// MSKPEL: per element (scratch): its skip mark while elements are removed.
inline constexpr IntArrayName MSKPEL = int_array("MSKPEL");
// MSKPNP: per node (scratch): its skip mark while nodes are removed.
inline constexpr IntArrayName MSKPNP = int_array("MSKPNP");
// MNKEEP: per node: its keep flag after the non-structural removal (class STRU, left booked).
inline constexpr IntArrayName MNKEEP = int_array("MNKEEP");
// RWL: the whole work array seen as 8-byte reals.
inline constexpr RealArrayName RWL = double_array("RWL");
// VOLUME: the region record of the current limit step: max(NEL, 20) + 2 reals.
inline constexpr RealArrayName VOLUME = real_array("VOLUME");
// MSN2KN: limit steps (scratch): 2 words per node, node pairs.
inline constexpr IntArrayName MSN2KN = int_array("MSN2KN");
// REMOVE: element print (PRINTELM): real scratch, cleared when booked.
inline constexpr RealArrayName REMOVE = real_array("REMOVE");
// Results and writer tables.
// TGLRES: RAF result frame: global results (booked cleared).
inline constexpr RealArrayName TGLRES = real_array("TGLRES");
// MGLRES: RAF result frame: MXGLPR x MXSTEP global result flags (words 1, 2, 3, 9, 10 start as 1).
inline constexpr IntArrayName MGLRES = int_array("MGLRES");
// WALOPR: RAF result frame: load-step values (word 1 starts as 0).
inline constexpr RealArrayName WALOPR = real_array("WALOPR");
// MPEVEC: RAF result frame: one word (booked cleared).
inline constexpr IntArrayName MPEVEC = int_array("MPEVEC");
// NPSO: RAF result frame: one word (booked cleared).
inline constexpr IntArrayName NPSO = int_array("NPSO");
// MELSO: RAF result frame: one word (booked cleared).
inline constexpr IntArrayName MELSO = int_array("MELSO");
// TGEPA: RAF result frame: one real (booked cleared).
inline constexpr RealArrayName TGEPA = real_array("TGEPA");
// RELPA: RAF result frame: element result parameters (booked cleared).
inline constexpr RealArrayName RELPA = real_array("RELPA");
// TZYB: RAF result frame: MXZYB values (booked cleared).
inline constexpr RealArrayName TZYB = real_array("TZYB");
// KRESTR: beam writers: a table of 50 words (booked by the conversion, left booked).
inline constexpr IntArrayName KRESTR = int_array("KRESTR");
// NODUSE: beam writers: per node and dummy node its use mark.
inline constexpr IntArrayName NODUSE = int_array("NODUSE");
// MSC: beam writers: 6 words per node and dummy node.
inline constexpr IntArrayName MSC = int_array("MSC");
// IELCOR: beam writers: one word per beam.
inline constexpr IntArrayName IELCOR = int_array("IELCOR");
// IELDAT: beam writers: 3 words per beam.
inline constexpr IntArrayName IELDAT = int_array("IELDAT");
// MNPC3: beam writers: per beam its three nodes (end 1, end 2, the dummy orientation node).
inline constexpr IntArrayName MNPC3 = int_array("MNPC3");
// MPNPC3: beam writers: per beam where its nodes start in MNPC3 (1, 4, 7, ...).
inline constexpr IntArrayName MPNPC3 = int_array("MPNPC3");
// MPAR: beam writers: a table of 50 words of the model's counts.
inline constexpr IntArrayName MPAR = int_array("MPAR");
// COORDI: beam writers: per node and dummy node x, y, z (rows 1 to NNP from TCOORD).
inline constexpr RealArrayName COORDI = real_array("COORDI");
// ECCDAT: beam writers: per beam 6 words, its end eccentricities.
inline constexpr RealArrayName ECCDAT = real_array("ECCDAT");
// EMADAT: beam writers: per material of type 1 or 10 its row of 7 values.
inline constexpr RealArrayName EMADAT = real_array("EMADAT");
// CROPAR: beam writers: per section its 11 section values by geometry type.
inline constexpr RealArrayName CROPAR = real_array("CROPAR");
// ADSTIF: beam writers: per node 6 spring stiffnesses to ground (cleared, then from the springs).
inline constexpr RealArrayName ADSTIF = real_array("ADSTIF");
// ADMASS: beam writers: per node its 6 masses (from TNMASS).
inline constexpr RealArrayName ADMASS = real_array("ADMASS");
// ADDAMP: beam writers: per node 6 damping values to ground.
inline constexpr RealArrayName ADDAMP = real_array("ADDAMP");
// CRODAT: display: per element NCROPA words, word 1 its display shape code (type_facts.h), then its section
//   values.
inline constexpr RealArrayName CRODAT = real_array("CRODAT", per(prm::NCROPA));
// ECCVEC: display: per eccentricity its offset x, y, z.
inline constexpr RealArrayName ECCVEC = real_array("ECCVEC", per(3));
// EXPCOO: display: per display node x, y, z.
inline constexpr RealArrayName EXPCOO = real_array("EXPCOO", per(3));
// MNPCEX: display: the nodes of every polygon, polygon after polygon; MPNPCX(q) points at polygon q's first.
inline constexpr IntArrayName MNPCEX = int_array("MNPCEX");
// MPNPCX: display: per polygon where its nodes start in MNPCEX; MPNPCX(1) = 1.
inline constexpr IntArrayName MPNPCX = int_array("MPNPCX");
// MASTEL: display: per display node the model element it was drawn for.
inline constexpr IntArrayName MASTEL = int_array("MASTEL");
// ETA: display: per display node its position along its member (0 at end 1, 1 at end 2).
inline constexpr RealArrayName ETA = real_array("ETA");
// YZLOC: display: per display node its y, z in its member's section axes.
inline constexpr RealArrayName YZLOC = real_array("YZLOC", per(2));
// VRTXPR: display: per display node MXVXPR values.
inline constexpr RealArrayName VRTXPR = real_array("VRTXPR", per(prm::MXVXPR));
// MPART: display: per part its first and last polygon.
inline constexpr IntArrayName MPART = int_array("MPART", per(2));
// MPPOLY: display: per polygon its part.
inline constexpr IntArrayName MPPOLY = int_array("MPPOLY");
}  // namespace arr

// ---- Row views ----

// Rows of a fixed width over an integer array, 1-based: (i, k) is element
// k of row i, that is element (i-1)·width + k.
class IntRows {
public:
    IntRows() = default;
    IntRows(IntArray a, std::int64_t width) : a_(a), width_(width) {}
    Word& operator()(std::int64_t i, std::int64_t k) const {
        check_index("a row of an integer array", i, 1, rows());
        check_index("a column of an integer array", k, 1, width_);
        return a_[static_cast<std::size_t>((i - 1) * width_ + k - 1)];
    }
    IntArray row(std::int64_t i) const {
        check_index("a row of an integer array", i, 1, rows());
        return a_.subspan(static_cast<std::size_t>((i - 1) * width_), static_cast<std::size_t>(width_));
    }
    std::int64_t width() const noexcept { return width_; }
    std::int64_t rows() const noexcept { return width_ > 0 ? static_cast<std::int64_t>(a_.size()) / width_ : 0; }
    IntArray flat() const noexcept { return a_; }

private:
    IntArray a_;
    std::int64_t width_ = 0;
};

// The same over a real array.
class RealRows {
public:
    RealRows() = default;
    RealRows(RealView v, std::int64_t width) : v_(v), width_(width) {}
    double operator()(std::int64_t i, std::int64_t k) const {
        check_index("a row of a real array", i, 1, rows());
        check_index("a column of a real array", k, 1, width_);
        return v_[(i - 1) * width_ + k];
    }
    void set(std::int64_t i, std::int64_t k, double x) const {
        check_index("a row of a real array", i, 1, rows());
        check_index("a column of a real array", k, 1, width_);
        v_.set((i - 1) * width_ + k, x);
    }
    RealView row(std::int64_t i) const {
        check_index("a row of a real array", i, 1, rows());
        return v_.from((i - 1) * width_ + 1);
    }
    std::int64_t width() const noexcept { return width_; }
    std::int64_t rows() const noexcept { return width_ > 0 ? v_.size() / width_ : 0; }
    RealView flat() const noexcept { return v_; }

private:
    RealView v_;
    std::int64_t width_ = 0;
};

// The same rows, read only.
class ConstIntRows {
public:
    ConstIntRows() = default;
    ConstIntRows(ConstIntArray a, std::int64_t width) : a_(a), width_(width) {}
    ConstIntRows(const IntRows& r) : a_(r.flat()), width_(r.width()) {}  // NOLINT: read-only rows of any rows
    Word operator()(std::int64_t i, std::int64_t k) const {
        check_index("a row of an integer array", i, 1, rows());
        check_index("a column of an integer array", k, 1, width_);
        return a_[static_cast<std::size_t>((i - 1) * width_ + k - 1)];
    }
    ConstIntArray row(std::int64_t i) const {
        check_index("a row of an integer array", i, 1, rows());
        return a_.subspan(static_cast<std::size_t>((i - 1) * width_), static_cast<std::size_t>(width_));
    }
    std::int64_t width() const noexcept { return width_; }
    std::int64_t rows() const noexcept { return width_ > 0 ? static_cast<std::int64_t>(a_.size()) / width_ : 0; }
    ConstIntArray flat() const noexcept { return a_; }

private:
    ConstIntArray a_;
    std::int64_t width_ = 0;
};

class ConstRealRows {
public:
    ConstRealRows() = default;
    ConstRealRows(ConstRealView v, std::int64_t width) : v_(v), width_(width) {}
    ConstRealRows(const RealRows& r) : v_(r.flat()), width_(r.width()) {}  // NOLINT: read-only rows of any rows
    double operator()(std::int64_t i, std::int64_t k) const {
        check_index("a row of a real array", i, 1, rows());
        check_index("a column of a real array", k, 1, width_);
        return v_[(i - 1) * width_ + k];
    }
    ConstRealView row(std::int64_t i) const {
        check_index("a row of a real array", i, 1, rows());
        return v_.from((i - 1) * width_ + 1);
    }
    std::int64_t width() const noexcept { return width_; }
    std::int64_t rows() const noexcept { return width_ > 0 ? v_.size() / width_ : 0; }
    ConstRealView flat() const noexcept { return v_; }

private:
    ConstRealView v_;
    std::int64_t width_ = 0;
};

// ---- The access ----

// The read-only face of the model: the arrays as read-only views, the
// parameters to read, the print unit and the status. A routine that only
// reads the model (a writer of a file, the summary, a check) takes a
// ModelReader, so that the compiler refuses a write from it: there is no
// writable look-up, no booking, no put and no word of the work array here.
// A Model (below) is a ModelReader too, and binds to one. Scratch of its own
// a reading routine books through a Scratch made from its ModelReader: a
// scratch array is the routine's own, not the model's.
class ModelReader {
public:
    // The model in the work array IW; failures write to LPU and decrement ST.
    ModelReader(IntArray iw, int lpu, int& st) : iw_(iw), lpu_(lpu), st_(st) {}

    int lpu() const noexcept { return lpu_; }
    int& status() const noexcept { return st_; }
    bool ok() const noexcept { return st_ == 0; }

    // The whole array, to read (empty when it has no elements or after a
    // failure).
    ConstIntArray array(IntArrayName a) const { return find(a); }
    ConstRealView array(RealArrayName a) const { return find(a); }
    // Its first N elements; an array shorter than N is a fault of the
    // caller (require_elements throws).
    ConstIntArray array(IntArrayName a, std::int64_t n) const { return find(a, n); }
    ConstRealView array(RealArrayName a, std::int64_t n) const { return find(a, n); }
    // The array in rows of its width (fixed, or the value of its width
    // parameter).
    ConstIntRows rows(IntArrayName a) const { return find_rows(a); }
    ConstRealRows rows(RealArrayName a) const { return find_rows(a); }
    // Length in elements (0 after a failure).
    std::int64_t length(ArrayName a) const;
    // Whether the array is booked with storage (asks silently, never fails).
    bool booked(ArrayName a) const;

    // Integer parameters of MSTRU.
    std::int64_t count(Param p) const;
    // Single-precision real parameters of MSTRU.
    double real_param(Param p) const;

protected:
    // The look-ups, writable: only Model hands them out.
    IntArray find(IntArrayName a) const;
    RealView find(RealArrayName a) const;
    IntArray find(IntArrayName a, std::int64_t n) const;
    RealView find(RealArrayName a, std::int64_t n) const;
    IntRows find_rows(IntArrayName a) const;
    RealRows find_rows(RealArrayName a) const;
    bool locate(std::string_view name, std::int64_t& pos, std::int64_t& len) const;
    std::int64_t width(const RowWidth& w) const;
    std::int64_t count(std::string_view name) const;
    IntArray mstru() const;

    IntArray iw_;
    int lpu_;
    int& st_;
    mutable IntArray mstru_;

private:
    friend class Scratch;
};

// The model to change. Reading is the default (the look-ups of
// ModelReader): a routine that changes an array asks for it with
// writable(), so that the compiler refuses a write through a view meant for
// reading, and a search for writable(arr::X) lists every routine that
// changes X.
class Model : public ModelReader {
public:
    // The model in the work array IW; failures write to LPU and decrement ST.
    Model(IntArray iw, int lpu, int& st) : ModelReader(iw, lpu, st) {}

    // The work array itself, for a routine that hands it on whole.
    IntArray iw() const noexcept { return iw_; }

    // The look-ups, to change.
    IntArray writable(IntArrayName a) const { return find(a); }
    RealView writable(RealArrayName a) const { return find(a); }
    IntArray writable(IntArrayName a, std::int64_t n) const { return find(a, n); }
    RealView writable(RealArrayName a, std::int64_t n) const { return find(a, n); }
    IntRows writable_rows(IntArrayName a) const { return find_rows(a); }
    RealRows writable_rows(RealArrayName a) const { return find_rows(a); }
    // The words of a real array (two an element), for a routine that lays a
    // work array of its own into it or hands its words on.
    IntArray words(RealArrayName a) const;

    // Books the array with LEN elements in store class CLS (or confirms an
    // existing booking with the same attributes: ARBOOK) and gives its view;
    // the element type ("IN", "RE" or "DP", "SP") follows from the handle.
    IntArray book(IntArrayName a, std::int64_t len, StoreClass cls) const;
    RealView book(RealArrayName a, std::int64_t len, StoreClass cls) const;
    IntArray book(SingleArrayName a, std::int64_t len, StoreClass cls) const;
    // Frees the array (ARFREE), its words left as they are or cleared first.
    void release(ArrayName a, Release how = Release::NoClean) const;
    // Sets every element of the array to 0.
    void clear(ArrayName a) const;

    // Integer parameters of MSTRU, to write (a value that does not fit a
    // word is a failure, never a wrap).
    void put(Param p, std::int64_t value) const;
    // Single-precision real parameters of MSTRU, to write.
    void put_real(Param p, double value) const;

private:
    // ARBOOK of an array of one word an element ("IN", "SP"); its words.
    IntArray book_words(std::string_view name, std::int64_t len, StoreClass cls, std::string_view type) const;
};

// The scratch of one routine, freed on every way out of it. Arrays booked
// through it are released last booked first ("NOCLEAN"):
//
//     Scratch scratch(m);
//     const IntArray mscra = scratch.book(arr::MSCRA, nnp);
//     const RealView tscra = scratch.book(arr::TSCRA, 6 * nnp);
//     if (...) return fail_set(lpu, "ROUTINE", ierr);   // both freed here
//     ...
//     scratch.release();                                 // or here, checked
//     if (!m.ok()) return fail_set(lpu, "ROUTINE", ierr);
//
// release() frees them through a Model over the same work array and status,
// so a failure steps the status as Model::release does (and a status that is
// already negative frees nothing). Whatever release() has not freed, the
// destructor frees on a status of its own: a failure of its own writes the
// manager's lines to the Model's print unit and steps nothing. A booking
// that fails is not kept.
//
// The scratch of a routine that only reads (made from a ModelReader) books
// arrays of its own only: an array booked already is the model's, and a
// booking of it fails (where a Model's book would confirm it and hand out a
// writable view).
class Scratch {
public:
    // HOW: how every array is freed (Release::Clean also clears its words).
    explicit Scratch(const Model& m, Release how = Release::NoClean) : m_(m), how_(how) {}
    explicit Scratch(const ModelReader& m, Release how = Release::NoClean)
        : m_(m.iw_, m.lpu_, m.st_), how_(how), own_only_(true) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();

    // A scratch array (class "SKIP") of LEN elements (0 when LEN is below
    // 0), kept for release.
    IntArray book(IntArrayName a, std::int64_t len);
    RealView book(RealArrayName a, std::int64_t len);
    // Model::book in class CLS, kept for release.
    IntArray book(IntArrayName a, std::int64_t len, StoreClass cls);
    RealView book(RealArrayName a, std::int64_t len, StoreClass cls);
    // Frees every array kept, last booked first, through the Model.
    void release();
    // Frees the one kept array A now, through the Model (the others stay
    // kept); an array not kept here is left alone.
    void release(ArrayName a);
    // Hands every kept array on: they stay booked, for a later routine to
    // free (a routine that builds tables for its caller, once it succeeded).
    void keep() noexcept { booked_.clear(); }

private:
    // False when a booking of A may not go on (the line is written and the
    // status stepped).
    bool may_book(ArrayName a) const;

    Model m_;  // over the work array and status it was made from
    Release how_;
    bool own_only_ = false;  // made from a ModelReader: arrays of its own only
    std::vector<ArrayName> booked_;
};

// A routine that is handed the parameter store itself (not the work array
// it lives in) reads and writes it by handle too.
// GTSTRU: get structure parameter.
std::int32_t GTSTRU(ConstIntArray mstru, Param p, int lpu, int& ierr);
// PTSTRU: put structure parameter.
void PTSTRU(IntArray mstru, Param p, std::int32_t value, int lpu, int& ierr);

// The array manager's copies between work arrays (and within one), by
// handle: the routines of named_arrays.h with the handle's name.
// ARCOPY: array copy.
void ARCOPY(IntArray iwsrc, IntArray iwdst, ArrayName a, std::string_view opt, int lpu, int& ierr);
// ARTRAN: array transfer.
void ARTRAN(IntArray iwsrc, IntArray iwdst, ArrayName a, int lpu, int& ierr);
void copy_array_within(IntArray iw, ArrayName src, ArrayName dst, int lpu, int& ierr);
void ArCatIni(IntArray iw, ArrayName a, int lpu, int& ierr);
void ArCat(IntArray iwsub, IntArray iwmain, ArrayName a, std::int64_t ncut, int lpu, int& ierr);

}  // namespace korvane
