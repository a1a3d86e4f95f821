// The command model with what the node sets, groups and parts read: a
// control file read into the record store (and kept as the first input
// file, for the NAME records read again), node coordinates, materials and
// geometries, and the set, group and part arrays booked as the model input
// books them from the record counts.
//
// A small frame: nodes 10 (0,0,0), 20 (10,0,0), 30 (10,10,0), 40 (0,10,0),
// 50 (5,0,0), 60 (0,0,20); beams 101 (10-50), 102 (50-20), 103 (20-30), a
// shell 104 (10-20-30-40) and a beam 105 (10-60); materials 7 (101, 102,
// 105) and 8 (103, 104), geometries 3 (101, 103) and 4 (102, 104, 105).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_fixture.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "support/temp_dir.h"

namespace korvane::testing {

struct SetsModel : CommandModel {
    static constexpr int kLruFem = 41;
    static constexpr int kReadUnit = 40;

    SetsModel() {
        model({10, 20, 30, 40, 50, 60}, {{1, 5}, {5, 2}, {2, 3}, {1, 2, 3, 4}, {1, 6}}, 2);
        const double xyz[] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 5, 0, 0, 0, 0, 20};
        for (std::int64_t k = 1; k <= 18; ++k) reals("TCOORD").set(k, xyz[k - 1]);
        properties({1, 1, 2, 2, 1}, {7, 8}, {1, 2, 1, 2, 2}, {3, 4});
        book("MEXLOA", 2);
        ints("MEXLOA")[0] = 1;  // case 1 in slot 1, slot 2 free
    }
    ~SetsModel() {
        for (int u = kReadUnit; u <= kLruFem + 2; ++u) unit_close(u);
    }

    // Element materials and geometries (internal numbers) with their ids.
    void properties(std::vector<Word> melmat, std::vector<Word> mexmat, std::vector<Word> melgeo,
                    std::vector<Word> mexgeo) {
        for (const auto& [name, v] : {std::pair<const char*, std::vector<Word>*>{"MELMAT", &melmat},
                                      {"MEXMAT", &mexmat}, {"MELGEO", &melgeo}, {"MEXGEO", &mexgeo}}) {
            book(name, static_cast<std::int64_t>(v->size()));
            std::copy(v->begin(), v->end(), ints(name).begin());
        }
        put({{"NMA", static_cast<std::int32_t>(mexmat.size())}, {"NGE", static_cast<std::int32_t>(mexgeo.size())}});
        book("MELECC", get("NWMNPC"));
    }

    // Reads TEXT as the control file: its records into the store, its name
    // into the input-file list.
    void control(std::string_view text) {
        const std::string path = dir.write("ctl.fem", text);
        unit_close(kReadUnit);
        ASSERT_EQ(unit_open_text(kReadUnit, path, OpenStatus::Old), 0);
        int nlines = 0;
        int ierr = 0;
        READIN("ctl.fem", {store(), index("MNUMB"), index("MFIRST"), index("MLAST")}, next, {kReadUnit, -1, 1}, nlines,
               -1, ierr);
        unit_close(kReadUnit);
        ASSERT_EQ(ierr, 0) << "reading the control file";
        files.push_back(path);
    }

    // The number of records of NAME in the store.
    std::int32_t records(std::string_view name) {
        int ierr = 0;
        return GTNOCC(name, index("MNUMB"), -1, ierr);
    }

    // Books the set, group and part arrays as the model input does from the
    // record counts, and the input-file list.
    void prepare(int ngroups_read = 0) {
        const std::int32_t nnp = get("NNP"), nel = get("NEL");
        const std::int32_t nnset = records("NODESET");
        put({{"nNSet", nnset}, {"NwMNSET", nnp * nnset}});
        book("ICNSET", 9 * nnset + 73);
        book("MNSET", nnp * nnset);
        book("MEXNSET", nnset);
        book("MPMNSET", nnset + 1);

        std::int32_t values = 0;
        int id = 0, istat = 0;
        GTIDEN("GROUPDEF", id, -1, istat);
        for (std::int64_t p = 0;;) {
            NXTREC(id, index("MFIRST"), index("MLAST"), store(), p);
            if (p <= 0) break;
            values += static_cast<std::int32_t>(record_count(store(), p));
        }
        const std::int32_t nsets = records("TDSETNAM");
        const std::int32_t mxgrup = records("GROUPDEF") + nsets + ngroups_read;
        put({{"MXGRUP", mxgrup}, {"MXICEGPR", 40}, {"NwMEGR", mxgrup * nel}, {"NwMMGRUP", values + nsets},
             {"NwMMGNOD", nnp * mxgrup}, {"nSesSet", nsets}, {"NELGRP", ngroups_read}});
        book("MEGR", mxgrup * nel);
        book("MMGRUP", values + nsets);
        book("MMGNOD", nnp * mxgrup);
        for (const char* name : {"MPMEGR", "MPMGRP", "MPGNOD"}) {
            book(name, mxgrup + 1);
            for (Word& w : ints(name)) w = 1;
        }
        book("ICEGR", 40 * mxgrup);
        book("ICGRUP", 40 * mxgrup);

        const std::int32_t nparts = records("PARTDATA");
        put({{"nUsrPart", nparts}, {"nIntPart", 1}});
        book("MELPART", nel + 1);
        book("MPARTINF", 10 * (nparts + 1));
        book("ICPARTID", 40 * (nparts + 1));

        book("ICFILE", 5 * 256);
        int ierr = 0;
        files.resize(5);
        CH2INT(files, ints("ICFILE"), 256, 5, kPrint, ierr);
        put("LRUFEM", kLruFem);
    }

    // The external ids of the members of set or group S of a pointer list.
    std::vector<Word> members(std::string_view ptr, std::string_view list, std::int64_t s,
                              std::string_view ids) {
        std::vector<Word> out;
        const auto p = ints(ptr);
        for (Word q = p[static_cast<std::size_t>(s - 1)]; q < p[static_cast<std::size_t>(s)]; ++q)
            out.push_back(ints(ids)[static_cast<std::size_t>(ints(list)[static_cast<std::size_t>(q - 1)] - 1)]);
        return out;
    }

    // Row K of a name array (40 characters per row), trailing blanks dropped.
    std::string row_name(std::string_view array, std::int64_t k) {
        std::string s(40, ' ');
        int ierr = 0;
        INT2CH(s, ints(array).subspan(static_cast<std::size_t>(40 * (k - 1)), 40), 40, kPrint, ierr);
        return std::string(trimmed(s));
    }

    TempDir dir;
    std::vector<std::string> files;
};

// The lines of an input error: the routine line, the heading, the detail
// lines, and the line of PROSES.
inline Lines error_lines(const std::string& routine, const std::string& heading, const Lines& details) {
    Lines out{"", "  *** ERROR IN " + routine + " ***", "", "", heading};
    out.insert(out.end(), details.begin(), details.end());
    out.insert(out.end(), {"", "", " * ERROR   IN ROUTINE PROSES *"});
    return out;
}

}  // namespace korvane::testing
