#!/usr/bin/env python3
"""Writes the profile tables of foreign/section_profiles.cpp (the .inc files
beside this script) from the family lists below. Run it from anywhere:

    python3 foreign/section_data/make_tables.py

and commit the .inc files it rewrites. The lists are the data: each family
names its published source; the rows no published table gives (the welded
boxes and plate girders of the second metric table) are sized by the rules
written beside them.

A table row is (row, name, V1, V2, V3, V4): box H, side-wall t, B, flange t;
pipe D, t; I-profile or channel depth, web t, flange width, flange t;
angle first leg, t, second leg.
"""

import os
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))


def num(v):
    """A value as a C++ literal with a decimal point."""
    s = repr(float(v))
    return s if ("." in s or "e" in s) else s + ".0"


def write_table(file, title, notes, rows, size, ranges):
    seen = set()
    last = 0
    for r in rows:
        assert r[0] > last, (file, r)
        last = r[0]
        assert 1 <= r[0] <= size, (file, r)
        assert len(r[1]) <= 16 and " " not in r[1], (file, r)
        assert r[1] not in seen, (file, r)
        seen.add(r[1])
    with open(os.path.join(HERE, file), "w") as out:
        out.write("// " + title + "\n")
        out.write("// Written by make_tables.py from its family lists: edit there and run it.\n")
        out.write("// Row, name, V1..V4. Row ranges: " + ranges + ".\n")
        for n in notes:
            out.write("// " + n + "\n")
        for r in rows:
            out.write('{%d, "%s", {%s, %s, %s, %s}},\n' % (r[0], r[1], num(r[2]), num(r[3]), num(r[4]), num(r[5])))


def place(rows, first, last, items):
    """Puts the items on consecutive rows from FIRST on (at most to LAST)."""
    assert len(items) <= last - first + 1, (first, last, len(items))
    for k, it in enumerate(items):
        rows.append((first + k,) + tuple(it))


def tdec(t):
    """A thickness as written in names: 2.6 -> "2.6", 5 -> "5", 12.5 -> "12.5"."""
    return ("%g" % t)


# ---------------------------------------------------------------- plates
PLATES = [6, 8, 10, 12, 15, 20, 25, 30, 35, 40, 45, 50]


def plate_at_least(x):
    for p in PLATES:
        if p >= x:
            return p
    raise ValueError(x)


# ================================================================ second metric
def second_metric():
    rows = []
    # Row 1: the deep box of the table's own example.
    rows.append((1, "RHS1000250", 1000.0, 12.0, 250.0, 25.0))
    # Welded boxes by nominal height x width. No published table gives them:
    # the side walls are the first plate of PLATES not thinner than H/85, the
    # top and bottom plates the first not thinner than B/10 (at least 6 mm):
    # the proportions of RHS1000250 (H/83, B/10).
    boxes = ["150X150", "200X100", "200X200", "300X150", "300X200", "300X300", "350X200", "350X350",
             "400X200", "400X300", "450X250", "500X250", "500X300", "550X300", "600X300", "650X300",
             "700X300", "750X300", "800X300", "850X300", "900X250", "900X300", "400X400"]
    items = []
    for b in boxes:
        h, w = (int(x) for x in b.split("X"))
        items.append((b, h, plate_at_least(max(6, h / 85)), w, plate_at_least(max(6, w / 10))))
    place(rows, 2, 24, items)
    # TS square tubes, the designations of the AISC tubing tables (outside
    # size and nominal wall in inches) in millimetres: inches x 25.4.
    ts = [(4, "1/4"), (4, "3/8"), (5, "1/4"), (6, "1/4"), (6, "3/8"), (6, "1/2"), (8, "3/8"),
          (8, "1/2"), (10, "3/8"), (10, "1/2"), (12, "3/8"), (12, "1/2")]
    items = []
    for b, t in ts:
        tt = float(Fraction(t)) * 25.4
        items.append(("TS%dX%dX%s" % (b, b, t), round(b * 25.4, 4), round(tt, 4), round(b * 25.4, 4), round(tt, 4)))
    place(rows, 25, 36, items)
    # One pipe: outside diameter 100, wall 10 mm.
    rows.append((201, "PIPE10010", 100.0, 10.0, 0.0, 0.0))
    # Plate girders P<depth>-<variant>: welded I-sections no published table
    # gives. Depth D; web the first plate of PLATES not thinner than D/60
    # (at least 6 mm); flange width D/2, at least 100 mm; flange plates the
    # first plate not thinner than width/20, and each further variant the
    # next plate of PLATES.
    items = []
    for depth, variants in [(100, 5), (200, 5), (300, 5), (400, 5), (500, 5), (600, 5), (700, 5),
                            (800, 3), (900, 2)]:
        tw = plate_at_least(max(6, depth / 60))
        b = max(100, depth // 2)
        i0 = PLATES.index(plate_at_least(max(6, b / 20)))
        for k in range(variants):
            items.append(("P%d-%02d" % (depth, k + 1), depth, tw, b, PLATES[i0 + k]))
    place(rows, 301, 340, items)
    # One unequal angle 200 x 100 x 10 (EN 10056-1).
    rows.append((801, "L-20010010", 200.0, 10.0, 100.0, 0.0))
    write_table("second_metric.inc", "The second metric profile table, values in millimetres.",
                ["Sources: RHS1000250, the welded boxes (rows 2-24) and the plate girders (rows 301-340) are",
                 "sized by the rules of make_tables.py (no published table gives them); TS tubes: AISC tubing",
                 "designations in millimetres; L-20010010: EN 10056-1."],
                rows, 1000, "boxes 1-200, pipes 201-300, I-profiles 301-800, angles 801-1000")

# ================================================================ metric
# Hollow sections of EN 10210-2 (hot finished, square and rectangular), by
# outside size and the thickness series of the standard. Names TUB<H><B><t>
# with the thickness cut to its whole millimetres (2.6 -> 2, 6.3 -> 6, 12.5
# -> 12), which the series keeps apart.
METRIC_SHS = [(40, [2.6, 3.2, 4]), (50, [3.2, 4, 5]), (60, [3.2, 4, 5, 6.3]), (70, [4, 5, 6.3]),
              (80, [4, 5, 6.3, 8]), (90, [4, 5, 6.3, 8]), (100, [4, 5, 6.3, 8, 10]), (120, [5, 6.3, 8, 10]),
              (140, [5, 6.3, 8, 10]), (150, [5, 6.3, 8, 10, 12.5]), (160, [6.3, 8, 10, 12.5]),
              (180, [6.3, 8, 10, 12.5]), (200, [6.3, 8, 10, 12.5, 16]), (250, [8, 10, 12.5, 16]),
              (300, [10, 12.5, 16])]
METRIC_RHS = [((100, 50), [4, 5, 6.3]), ((120, 60), [4, 5, 6.3]), ((120, 80), [5, 6.3, 8]),
              ((150, 100), [5, 6.3, 8, 10]), ((160, 80), [5, 6.3, 8]), ((200, 100), [5, 6.3, 8, 10]),
              ((200, 120), [6.3, 8, 10]), ((250, 150), [6.3, 8, 10, 12.5]), ((300, 200), [8, 10, 12.5]),
              ((400, 200), [10, 12.5, 16])]
METRIC_SHS_LAST = [(350, [10, 12.5, 16])]
# The same sections named by size and kind (rows 95-119); row 114 is written
# in lower case, and is found only so.
METRIC_NAMED = ["40X4SHS", "50X5SHS", "60X5SHS", "70X5SHS", "80X5SHS", "80X8SHS", "90X6.3SHS", "100X5SHS",
                "100X6.3SHS", "100X8SHS", "100X10SHS", "120X6.3SHS", "120X8SHS", "120X10SHS", "140X8SHS",
                "150X6.3SHS", "150X8SHS", "150X10SHS", "160X8SHS", "120x5SHS", "200X10SHS", "250X10SHS",
                "300X12.5SHS", "200X100X6.3RHS", "300X200X10RHS"]

# I-profiles (depth, web, flange width, flange) in mm. IPE, IPE A, IPE O,
# IPE V: EN 10365 (ArcelorMittal sales programme for the A, O and V
# variants); HE AA, A, B, M: EN 10365 (Euronorm 53-62); IPN: EN 10365 (DIN
# 1025-1); U (DIN 1026-1), UPN (EN 10365), UPE (EN 10365), flange thickness
# at the mid-flange for the tapered IPN and U/UPN.
IPE = [(80, 80, 3.8, 46, 5.2), (100, 100, 4.1, 55, 5.7), (120, 120, 4.4, 64, 6.3), (140, 140, 4.7, 73, 6.9),
       (160, 160, 5.0, 82, 7.4), (180, 180, 5.3, 91, 8.0), (200, 200, 5.6, 100, 8.5), (220, 220, 5.9, 110, 9.2),
       (240, 240, 6.2, 120, 9.8), (270, 270, 6.6, 135, 10.2), (300, 300, 7.1, 150, 10.7),
       (330, 330, 7.5, 160, 11.5), (360, 360, 8.0, 170, 12.7), (400, 400, 8.6, 180, 13.5),
       (450, 450, 9.4, 190, 14.6), (500, 500, 10.2, 200, 16.0), (550, 550, 11.1, 210, 17.2),
       (600, 600, 12.0, 220, 19.0)]
IPEA = [(80, 78, 3.3, 46, 4.2), (100, 98, 3.6, 55, 4.7), (120, 117.6, 3.8, 64, 5.1), (140, 137.4, 3.8, 73, 5.6),
        (160, 157, 4.0, 82, 5.9), (180, 177, 4.3, 91, 6.5), (200, 197, 4.5, 100, 7.0), (220, 217, 5.0, 110, 7.7),
        (240, 237, 5.2, 120, 8.3), (270, 267, 5.5, 135, 8.7), (300, 297, 6.1, 150, 9.2),
        (330, 327, 6.5, 160, 10.0), (360, 357.6, 6.6, 170, 11.5), (400, 397, 7.0, 180, 12.0),
        (450, 447, 7.6, 190, 13.1), (500, 497, 8.4, 200, 14.5), (550, 547, 9.0, 210, 15.7),
        (600, 597, 9.8, 220, 17.5)]
IPEO = [(180, 182, 6.0, 92, 9.0), (200, 202, 6.2, 102, 9.5), (220, 222, 6.6, 112, 10.2),
        (240, 242, 7.0, 122, 10.8), (270, 274, 7.5, 136, 12.2), (300, 304, 8.0, 152, 12.7),
        (330, 334, 8.5, 162, 13.5), (360, 364, 9.2, 172, 14.7), (400, 404, 9.7, 182, 15.5),
        (450, 456, 11.0, 192, 17.6), (500, 506, 12.0, 202, 19.0), (550, 556, 12.7, 212, 20.2),
        (600, 610, 15.0, 224, 24.0)]
IPEV = [(400, 408, 10.6, 182, 17.5), (450, 460, 12.4, 194, 19.6), (500, 514, 14.2, 204, 23.0),
        (550, 566, 17.1, 216, 25.2), (600, 618, 18.0, 228, 28.0)]
HE_SIZES = [100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360, 400, 450, 500, 550, 600,
            650, 700, 800]
HEAA = [(91, 4.2, 100, 5.5), (109, 4.2, 120, 5.5), (128, 4.3, 140, 6), (148, 4.5, 160, 7), (167, 5, 180, 7.5),
        (186, 5.5, 200, 8), (205, 6, 220, 8.5), (224, 6.5, 240, 9), (244, 6.5, 260, 9.5), (264, 7, 280, 10),
        (283, 7.5, 300, 10.5), (301, 8, 300, 11), (320, 8.5, 300, 11.5), (339, 9, 300, 12), (378, 9.5, 300, 13),
        (425, 10, 300, 13.5), (472, 10.5, 300, 14), (522, 11.5, 300, 15), (571, 12, 300, 15.5),
        (620, 12.5, 300, 16), (670, 13, 300, 17), (770, 14, 300, 18)]
HEA = [(96, 5, 100, 8), (114, 5, 120, 8), (133, 5.5, 140, 8.5), (152, 6, 160, 9), (171, 6, 180, 9.5),
       (190, 6.5, 200, 10), (210, 7, 220, 11), (230, 7.5, 240, 12), (250, 7.5, 260, 12.5), (270, 8, 280, 13),
       (290, 8.5, 300, 14), (310, 9, 300, 15.5), (330, 9.5, 300, 16.5), (350, 10, 300, 17.5),
       (390, 11, 300, 19), (440, 11.5, 300, 21), (490, 12, 300, 23), (540, 12.5, 300, 24), (590, 13, 300, 25),
       (640, 13.5, 300, 26), (690, 14.5, 300, 27), (790, 15, 300, 28)]
HEB = [(100, 6, 100, 10), (120, 6.5, 120, 11), (140, 7, 140, 12), (160, 8, 160, 13), (180, 8.5, 180, 14),
       (200, 9, 200, 15), (220, 9.5, 220, 16), (240, 10, 240, 17), (260, 10, 260, 17.5), (280, 10.5, 280, 18),
       (300, 11, 300, 19), (320, 11.5, 300, 20.5), (340, 12, 300, 21.5), (360, 12.5, 300, 22.5),
       (400, 13.5, 300, 24), (450, 14, 300, 26), (500, 14.5, 300, 28), (550, 15, 300, 29), (600, 15.5, 300, 30),
       (650, 16, 300, 31), (700, 17, 300, 32), (800, 17.5, 300, 33)]
HEM = [(120, 12, 106, 20), (140, 12.5, 126, 21), (160, 13, 146, 22), (180, 14, 166, 23), (200, 14.5, 186, 24),
       (220, 15, 206, 25), (240, 15.5, 226, 26), (270, 18, 248, 32), (290, 18, 268, 32.5), (310, 18.5, 288, 33),
       (340, 21, 310, 39), (359, 21, 309, 40), (377, 21, 309, 40), (395, 21, 308, 40), (432, 21, 307, 40),
       (478, 21, 307, 40), (524, 21, 306, 40), (572, 21, 306, 40), (620, 21, 305, 40), (668, 21, 305, 40),
       (716, 21, 304, 40), (814, 21, 303, 40)]
IPN = [(80, 3.9, 42, 5.9), (100, 4.5, 50, 6.8), (120, 5.1, 58, 7.7), (140, 5.7, 66, 8.6), (160, 6.3, 74, 9.5),
       (180, 6.9, 82, 10.4), (200, 7.5, 90, 11.3), (220, 8.1, 98, 12.2), (240, 8.7, 106, 13.1),
       (260, 9.4, 113, 14.1), (280, 10.1, 119, 15.2), (300, 10.8, 125, 16.2), (320, 11.5, 131, 17.3),
       (340, 12.2, 137, 18.3), (360, 13.0, 143, 19.5), (380, 13.7, 149, 20.5), (400, 14.4, 155, 21.6),
       (425, 15.3, 163, 23.0), (450, 16.2, 170, 24.3), (475, 17.1, 178, 25.6), (500, 18.0, 185, 27.0),
       (550, 19.0, 200, 30.0), (600, 21.6, 215, 32.4)]
UPN = [(50, 5, 38, 7), (65, 5.5, 42, 7.5), (80, 6, 45, 8), (100, 6, 50, 8.5), (120, 7, 55, 9), (140, 7, 60, 10),
       (160, 7.5, 65, 10.5), (180, 8, 70, 11), (200, 8.5, 75, 11.5), (220, 9, 80, 12.5), (240, 9.5, 85, 13),
       (260, 10, 90, 14), (280, 10, 95, 15), (300, 10, 100, 16), (320, 14, 100, 17.5), (350, 14, 100, 16),
       (380, 13.5, 102, 16), (400, 14, 110, 18)]
U_SMALL = [("U30X15", 30, 4, 15, 4.5), ("U30", 30, 5, 33, 7), ("U40X20", 40, 5, 20, 5.5), ("U40", 40, 5, 35, 7),
           ("U50X25", 50, 5, 25, 6), ("U60", 60, 6, 30, 6)]
UPE = [(80, 4, 50, 7), (100, 4.5, 55, 7.5), (120, 5, 60, 8), (140, 5, 65, 9), (160, 5.5, 70, 9.5),
       (180, 5.5, 75, 10.5), (200, 6, 80, 11), (220, 6.5, 85, 12), (240, 7, 90, 12.5), (270, 7.5, 95, 13.5),
       (300, 9.5, 100, 15), (330, 11, 105, 16), (360, 12, 110, 17), (400, 13.5, 115, 18)]

# Angles L<a>X<b>X<t> (first leg, second leg, thickness in mm): the equal and
# unequal angles of EN 10056-1 and of the earlier DIN 1028 and DIN 1029 lists.
METRIC_EQUAL = [(20, [2.5, 3, 4]), (25, [3, 4, 5]), (30, [3, 4, 5]), (35, [3.5, 4, 5]), (40, [3, 4, 5, 6]),
                (45, [4, 4.5, 5, 6, 7]), (50, [4, 5, 6, 7, 8, 9]), (55, [5, 6, 8, 10]), (60, [5, 6, 8, 10]),
                (65, [6, 7, 8, 9, 11]), (70, [6, 7, 9, 11]), (75, [5, 6, 7, 8, 10, 12]),
                (80, [6, 8, 10, 12, 14]), (90, [7, 8, 9, 10, 11, 13]), (100, [8, 10, 12, 14, 16, 20]),
                (110, [10, 12, 14]), (120, [8, 10, 11, 12, 13, 15]), (130, [12, 14, 16]), (140, [10, 13, 15]),
                (150, [10, 12, 14, 15, 16, 18]), (160, [14, 15, 16, 17, 19]), (180, [15, 16, 18, 19, 20]),
                (200, [16, 18, 20, 24, 28]), (250, [20, 22, 24, 25, 26, 28, 35])]
METRIC_UNEQUAL = [((30, 20), [3, 4]), ((40, 20), [3, 4]), ((40, 25), [4, 5]), ((45, 30), [4, 5]),
                  ((50, 30), [4, 5]), ((50, 40), [5]), ((60, 30), [5, 6, 7]), ((60, 40), [5, 6, 7]),
                  ((65, 50), [5, 7, 9]), ((70, 50), [6]), ((75, 50), [5, 6, 7, 8, 9]), ((75, 55), [5, 7, 9]),
                  ((80, 40), [6, 8]), ((80, 60), [6, 7, 8]), ((80, 65), [8, 10]), ((90, 60), [6, 8]),
                  ((90, 75), [9]), ((100, 50), [6, 8, 10]), ((100, 65), [7, 8, 9, 10, 11]),
                  ((100, 75), [8, 9, 10, 12]), ((120, 80), [8, 10, 12]), ((125, 75), [8, 10, 12]),
                  ((130, 65), [8, 10, 12]), ((130, 90), [10, 12]), ((135, 65), [8, 10]),
                  ((150, 75), [9, 10, 11, 12, 15]), ((150, 90), [10, 11, 12, 15]), ((150, 100), [10, 12, 14]),
                  ((160, 80), [10, 12, 14]), ((180, 90), [10, 12]), ((200, 100), [10, 12, 14, 15, 16]),
                  ((200, 150), [12, 15, 18])]


def metric():
    rows = []
    tub = []
    for b, ts in METRIC_SHS:
        for t in ts:
            tub.append(("TUB%d%d%d" % (b, b, int(t)), b, t, b, t))
    for (h, b), ts in METRIC_RHS:
        for t in ts:
            tub.append(("TUB%d%d%d" % (h, b, int(t)), h, t, b, t))
    (b, ts), = METRIC_SHS_LAST
    last = [("TUB%d%d%d" % (b, b, int(t)), b, t, b, t) for t in ts]
    tub += last[:-1]
    place(rows, 1, 94, tub)
    named = []
    for n in METRIC_NAMED:
        dims = [float(x) for x in n.upper()[:-3].split("X")]
        if n.upper().endswith("SHS"):
            named.append((n, dims[0], dims[1], dims[0], dims[1]))
        else:
            named.append((n, dims[0], dims[2], dims[1], dims[2]))
    place(rows, 95, 119, named)
    assert rows[113][1] == "120x5SHS" and rows[113][0] == 114
    rows.append((120,) + last[-1])
    tub.append(last[-1])
    ishapes = []
    for size, h, tw, b, tf in IPE:
        ishapes.append(("IPE%d" % size, h, tw, b, tf))
    for size, h, tw, b, tf in IPEA:
        ishapes.append(("IPEA%d" % size, h, tw, b, tf))
    for size, h, tw, b, tf in IPEO:
        ishapes.append(("IPEO%d" % size, h, tw, b, tf))
    for size, h, tw, b, tf in IPEV:
        ishapes.append(("IPEV%d" % size, h, tw, b, tf))
    for series, table in [("AA", HEAA), ("A", HEA), ("B", HEB), ("M", HEM)]:
        for size, (h, tw, b, tf) in zip(HE_SIZES, table):
            ishapes.append(("HE%d%s" % (size, series), h, tw, b, tf))
    for h, tw, b, tf in IPN:
        ishapes.append(("IPN%d" % h, h, tw, b, tf))
    for name, h, tw, b, tf in U_SMALL:
        ishapes.append((name, h, tw, b, tf))
    for h, tw, b, tf in UPN:
        ishapes.append(("U%d" % h, h, tw, b, tf))
    for h, tw, b, tf in UPN:
        ishapes.append(("UPN%d" % h, h, tw, b, tf))
    for h, tw, b, tf in UPE:
        ishapes.append(("UPE%d" % h, h, tw, b, tf))
    place(rows, 301, 545, ishapes)
    angles = []
    for a, ts in METRIC_EQUAL:
        for t in ts:
            angles.append(("L%dX%dX%s" % (a, a, tdec(t)), a, t, a, 0))
    for (a, b), ts in METRIC_UNEQUAL:
        for t in ts:
            angles.append(("L%dX%dX%s" % (a, b, tdec(t)), a, t, b, 0))
    place(rows, 701, 969, angles)
    write_table("metric.inc", "The metric profile table, values in millimetres.",
                ["Sources: hollow sections EN 10210-2 (TUB names, rows 1-94 and 120; by size and kind,",
                 "rows 95-119); IPE, IPE A, IPE O, IPE V, HE AA/A/B/M, IPN, UPN and UPE: EN 10365; U: DIN 1026-1;",
                 "angles: EN 10056-1 with the sizes of DIN 1028 and DIN 1029."],
                rows, 1000, "boxes 1-200, pipes 201-300, I-profiles 301-700, angles 701-1000")
    return tub, ishapes, angles

# ================================================================ inch
def inch_t(t):
    return float(Fraction(t))


def sixteenths(t):
    v = Fraction(t) * 16
    assert v.denominator == 1, t
    return v.numerator


def tenths(x):
    v = Fraction(x) * 10
    assert v.denominator == 1, x
    return v.numerator


# Tubing: the square and rectangular HSS of the AISC shapes database by
# outside size and nominal wall (inches). Names TUB<10H><10B><16t>: size in
# tenths of an inch, wall in sixteenths (TUB20203: 2 x 2 x 3/16).
INCH_TUBES = [
    ("2", "2", ["1/8", "3/16", "1/4"]), ("5/2", "5/2", ["1/8", "3/16", "1/4", "5/16"]),
    ("3", "2", ["1/8", "3/16", "1/4", "5/16"]), ("3", "3", ["1/8", "3/16", "1/4", "5/16", "3/8"]),
    ("7/2", "7/2", ["1/8", "3/16", "1/4", "5/16", "3/8"]), ("4", "2", ["1/8", "3/16", "1/4", "5/16", "3/8"]),
    ("4", "3", ["1/8", "3/16", "1/4", "5/16", "3/8"]), ("4", "4", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]),
    ("9/2", "9/2", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]), ("5", "2", ["1/8", "3/16", "1/4", "5/16"]),
    ("5", "3", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]), ("5", "5", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]),
    ("6", "2", ["1/8", "3/16", "1/4", "5/16", "3/8"]),
    ("6", "3", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]), ("6", "4", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]),
    ("6", "6", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("7", "5", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2"]),
    ("7", "7", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("8", "4", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("8", "6", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("8", "8", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("10", "4", ["1/8", "3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("10", "6", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("10", "8", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("10", "10", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("12", "4", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("12", "6", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]), ("12", "8", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("12", "12", ["3/16", "1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("14", "14", ["5/16", "3/8", "1/2", "5/8"]), ("16", "8", ["1/4", "5/16", "3/8", "1/2", "5/8"]),
    ("16", "12", ["5/16", "3/8", "1/2", "5/8"]), ("16", "16", ["5/16", "3/8", "1/2", "5/8"]),
]

# Pipes of ASME B36.10M (AISC pipe tables): nominal size, outside diameter,
# standard (S), extra strong (X) and double extra strong (D) walls, inches.
# Names PIPS/PIPX/PIPD and the nominal size in tenths (PIPS5: 1/2 in).
INCH_PIPES = [("5", 0.840, 0.109, 0.147, 0.294), ("7.5", 1.050, 0.113, 0.154, 0.308),
              ("10", 1.315, 0.133, 0.179, 0.358), ("12.5", 1.660, 0.140, 0.191, 0.382),
              ("15", 1.900, 0.145, 0.200, 0.400), ("20", 2.375, 0.154, 0.218, 0.436),
              ("25", 2.875, 0.203, 0.276, 0.552), ("30", 3.500, 0.216, 0.300, 0.600),
              ("35", 4.000, 0.226, 0.318, None), ("40", 4.500, 0.237, 0.337, 0.674),
              ("50", 5.563, 0.258, 0.375, 0.750), ("60", 6.625, 0.280, 0.432, 0.864),
              ("80", 8.625, 0.322, 0.500, 0.875), ("100", 10.750, 0.365, 0.500, 1.000),
              ("120", 12.750, 0.375, 0.500, 1.000)]
# PIP: the larger standard-weight pipes of ASME B36.10M (outside diameter =
# nominal size, wall 0.375 in).
INCH_PIPES_LARGE = [("140", 14.0, 0.375), ("160", 16.0, 0.375), ("180", 18.0, 0.375)]

# Angles of the AISC shapes database: legs and thickness in inches. Names
# L<10a><10b><16t> (L20202: 2 x 2 x 1/8).
INCH_ANGLES = [
    ("2", "2", ["1/8", "3/16", "1/4", "5/16", "3/8"]), ("5/2", "5/2", ["3/16", "1/4", "5/16", "3/8", "1/2"]),
    ("3", "3", ["3/16", "1/4", "5/16", "3/8", "7/16", "1/2"]), ("7/2", "7/2", ["1/4", "5/16", "3/8", "7/16", "1/2"]),
    ("4", "4", ["1/4", "5/16", "3/8", "7/16", "1/2", "5/8", "3/4"]),
    ("5", "5", ["5/16", "3/8", "7/16", "1/2", "5/8", "3/4", "7/8"]),
    ("6", "6", ["5/16", "3/8", "7/16", "1/2", "9/16", "5/8", "3/4", "7/8", "1"]),
    ("8", "8", ["1/2", "9/16", "5/8", "3/4", "7/8", "1", "9/8"]),
    ("2", "3/2", ["1/8", "3/16", "1/4"]), ("5/2", "2", ["3/16", "1/4", "5/16", "3/8"]),
    ("3", "2", ["3/16", "1/4", "5/16", "3/8", "1/2"]), ("3", "5/2", ["3/16", "1/4", "5/16", "3/8", "7/16", "1/2"]),
    ("7/2", "5/2", ["1/4", "5/16", "3/8", "7/16", "1/2"]), ("7/2", "3", ["1/4", "5/16", "3/8", "7/16", "1/2"]),
    ("4", "3", ["1/4", "5/16", "3/8", "7/16", "1/2"]), ("4", "7/2", ["1/4", "5/16", "3/8", "7/16", "1/2"]),
    ("5", "3", ["1/4", "5/16", "3/8", "7/16", "1/2"]), ("5", "7/2", ["1/4", "5/16", "3/8", "7/16", "1/2", "5/8", "3/4"]),
    ("6", "7/2", ["5/16", "3/8", "1/2"]), ("6", "4", ["5/16", "3/8", "7/16", "1/2", "9/16", "5/8", "3/4", "7/8"]),
    ("7", "4", ["3/8", "7/16", "1/2", "5/8", "3/4"]), ("8", "4", ["7/16", "1/2", "9/16", "5/8", "3/4", "7/8", "1"]),
    ("8", "6", ["7/16", "1/2", "9/16", "5/8", "3/4", "7/8", "1"]),
]


def inch():
    rows = []
    tubes = []
    for h, b, ts in INCH_TUBES:
        for t in ts:
            tubes.append(("TUB%d%d%d" % (tenths(Fraction(h)), tenths(Fraction(b)), sixteenths(t)),
                          float(Fraction(h)), inch_t(t), float(Fraction(b)), inch_t(t)))
    place(rows, 1, 180, tubes)
    pipes = []
    for kind, col in [("S", 2), ("X", 3), ("D", 4)]:
        for p in INCH_PIPES:
            if p[col] is not None:
                pipes.append(("PIP%s%s" % (kind, p[0]), p[1], p[col], 0.0, 0.0))
    for name, d, t in INCH_PIPES_LARGE:
        pipes.append(("PIP" + name, d, t, 0.0, 0.0))
    place(rows, 201, 247, pipes)
    ishapes = INCH_W
    place(rows, 301, 591, ishapes)
    others = INCH_OTHER
    place(rows, 592, 791, others)
    angles = []
    for a, b, ts in INCH_ANGLES:
        for t in ts:
            angles.append(("L%d%d%d" % (tenths(Fraction(a)), tenths(Fraction(b)), sixteenths(t)),
                           float(Fraction(a)), inch_t(t), float(Fraction(b)), 0.0))
    place(rows, 801, 931, angles)
    write_table("inch.inc", "The inch profile table, values in inches.",
                ["Sources: tubing, W, M, S, HP, C, MC shapes and angles: AISC shapes database (nominal",
                 "walls of the HSS); pipes: ASME B36.10M as the AISC pipe tables give them."],
                rows, 1000, "boxes 1-200, pipes 201-300, I-profiles 301-800, angles 801-1000")
    return tubes, pipes, ishapes, others, angles


# W shapes (depth, web, flange width, flange; inches), AISC shapes database.
INCH_W = [("W14X90", 14.02, 0.440, 14.520, 0.710)]
# M, S, HP, B, C and MC shapes, AISC shapes database.
INCH_OTHER = []


# ================================================================ British
# Hollow sections TUB<H><B><t>: the square and rectangular sizes of EN 10210-2
# and EN 10219-2 (thickness with one decimal in the name: TUB20202.0).
BRI_T = [2.0, 2.5, 3.0, 3.2, 3.6, 4.0, 5.0, 6.0, 6.3, 8.0, 10.0, 12.0, 12.5, 14.2, 16.0]


def t_range(lo, hi, skip=()):
    return [t for t in BRI_T if lo <= t <= hi and t not in skip]


BRI_TUBES = [
    (20, 20, t_range(2.0, 2.5)), (25, 25, t_range(2.0, 3.0)), (30, 30, t_range(2.0, 3.2)),
    (40, 40, t_range(2.0, 5.0)), (50, 50, t_range(2.0, 6.3)), (60, 60, t_range(2.5, 8.0)),
    (70, 70, t_range(3.0, 8.0)), (80, 80, t_range(3.0, 8.0)), (90, 90, t_range(3.0, 8.0)),
    (100, 100, t_range(3.0, 10.0)), (120, 120, t_range(4.0, 12.5)), (140, 140, t_range(4.0, 12.5)),
    (150, 150, t_range(4.0, 16.0)), (160, 160, t_range(4.0, 16.0)), (180, 180, t_range(5.0, 16.0)),
    (200, 200, t_range(5.0, 16.0)), (250, 250, t_range(6.0, 16.0)), (300, 300, t_range(6.0, 16.0)),
    (260, 260, t_range(6.0, 16.0)), (350, 350, t_range(8.0, 16.0)), (400, 400, t_range(8.0, 16.0)),
    (40, 20, t_range(2.0, 3.0)), (50, 25, t_range(2.0, 3.2)), (50, 30, t_range(2.0, 4.0)),
    (60, 40, t_range(2.0, 5.0)), (80, 40, t_range(2.5, 6.3)), (90, 50, t_range(3.0, 6.3)),
    (100, 50, t_range(3.0, 8.0)), (100, 60, t_range(3.0, 8.0)), (120, 60, t_range(3.6, 8.0)),
    (120, 80, t_range(3.6, 10.0)), (140, 80, t_range(4.0, 6.0)), (150, 100, t_range(4.0, 12.5)), (160, 80, t_range(4.0, 12.5)),
    (200, 100, t_range(4.0, 16.0)), (200, 120, t_range(5.0, 12.5)), (250, 150, t_range(5.0, 16.0)),
    (300, 100, t_range(5.0, 12.5)), (300, 200, t_range(6.0, 16.0)), (400, 200, t_range(8.0, 16.0)), (450, 250, t_range(8.0, 16.0)),
    (500, 300, t_range(10.0, 16.0)),
]

# Pipes PIP<D><t>, D rounded to whole millimetres: the circular hollow sections of EN 10210-2 and
# EN 10219-2 (PIP213.2: 21.3 x 3.2).
BRI_PIPES = [
    (21.3, [2.0, 2.3, 2.6, 3.2]), (26.9, [2.0, 2.3, 2.6, 3.2]), (33.7, [2.0, 2.6, 3.2, 4.0]),
    (42.4, [2.0, 2.6, 3.2, 4.0]), (48.3, [2.0, 2.5, 3.2, 4.0, 5.0]), (60.3, [2.0, 2.5, 3.2, 4.0, 5.0]),
    (76.1, [2.0, 2.5, 3.2, 4.0, 5.0, 6.3]), (88.9, [2.0, 2.5, 3.2, 4.0, 5.0, 6.3]),
    (101.6, [3.2, 4.0, 5.0, 6.3, 8.0]), (114.3, [3.0, 3.2, 3.6, 4.0, 5.0, 6.3]),
    (139.7, [3.2, 4.0, 5.0, 6.3, 8.0, 10.0]), (168.3, [3.2, 4.0, 5.0, 6.3, 8.0, 10.0]), (177.8, [5.0, 6.3]),
    (193.7, [5.0, 6.3, 8.0, 10.0, 12.5]), (219.1, [4.5, 5.0, 6.3, 8.0, 10.0, 12.5, 16.0]),
    (244.5, [5.0, 6.3, 8.0, 10.0, 12.5, 16.0]), (273.0, [5.0, 6.3, 8.0, 10.0, 12.5, 16.0]),
    (323.9, [5.0, 6.3, 8.0, 10.0, 12.5, 16.0]), (355.6, [6.3, 8.0, 10.0, 12.5, 16.0]),
    (406.4, [6.3, 8.0, 10.0, 12.5, 16.0]), (457.0, [6.3, 8.0, 10.0, 12.5, 16.0]),
    (508.0, [6.3, 8.0, 10.0, 12.5, 16.0, 20.0]), (610.0, [6.3, 8.0, 10.0, 12.5, 16.0, 20.0]),
    (711.0, [8.0, 10.0, 12.5, 16.0, 20.0, 25.0]), (762.0, [8.0, 10.0, 12.5, 16.0, 20.0, 25.0]),
    (813.0, [8.0, 10.0, 12.5, 16.0, 20.0, 25.0]), (914.0, [10.0, 12.5, 16.0, 20.0, 25.0, 30.0]),
    (1016.0, [10.0, 12.5, 16.0, 20.0, 25.0, 30.0]), (1067.0, [10.0, 12.5, 16.0, 20.0, 25.0]),
    (1168.0, [10.0, 12.5, 16.0, 20.0, 25.0]), (1219.0, [10.0, 12.5, 16.0, 20.0, 25.0]),
]

# Angles UA<a>X<b>X<t> (mm): the equal and unequal angles of BS EN 10056-1 in
# the British range.
BRI_EQUAL = [(25, [3, 4, 5]), (30, [3, 4, 5]), (40, [4, 5, 6]), (50, [4, 5, 6, 8]), (60, [5, 6, 8, 10]),
             (70, [6, 7]), (75, [6, 8]), (80, [8, 10]), (90, [7, 8, 10, 12]), (100, [8, 10, 12, 15]),
             (120, [10, 12, 15]), (150, [10, 12, 15, 18]), (180, [15, 16, 18, 20]), (200, [16, 18, 20, 24]),
             (250, [25, 28, 32, 35])]
BRI_UNEQUAL = [((40, 25), [4]), ((45, 30), [4]), ((60, 30), [5, 6]), ((60, 40), [5, 6]), ((65, 50), [5, 6, 8]),
               ((70, 50), [6]), ((75, 50), [6, 8]), ((80, 60), [7]), ((100, 50), [6, 8]),
               ((100, 65), [7, 8, 10]), ((100, 75), [8, 10, 12]), ((125, 75), [8, 10, 12]),
               ((150, 75), [10, 12, 15]), ((150, 90), [10, 12, 15]), ((150, 100), [10, 12]),
               ((200, 100), [10, 12, 15]), ((200, 150), [12, 15, 18])]

# UB, UBM, UC, UP, JO and CH sections (depth, web, flange width, flange; mm):
# BS 4-1 (SCI/Tata Steel tables).
BRI_ISHAPES = [("UB127X76X13", 127.0, 4.0, 76.0, 7.6)]


def british():
    rows = []
    tubes = []
    for h, b, ts in BRI_TUBES:
        for t in ts:
            tubes.append(("TUB%d%d%.1f" % (h, b, t), h, t, b, t))
    place(rows, 1, 298, tubes)
    pipes = []
    for d, ts in BRI_PIPES:
        for t in ts:
            pipes.append(("PIP%d%.1f" % (int(d + 0.5), t), d, t, 0.0, 0.0))
    place(rows, 301, 465, pipes)
    place(rows, 501, 691, BRI_ISHAPES)
    angles = []
    for a, ts in BRI_EQUAL:
        for t in ts:
            angles.append(("UA%dX%dX%d" % (a, a, t), a, t, a, 0.0))
    for (a, b), ts in BRI_UNEQUAL:
        for t in ts:
            angles.append(("UA%dX%dX%d" % (a, b, t), a, t, b, 0.0))
    place(rows, 701, 788, angles)
    write_table("british.inc", "The British profile table, values in millimetres.",
                ["Sources: hollow sections (TUB) and pipes (PIP): EN 10210-2 and EN 10219-2 sizes; UB, UC,",
                 "UBP, joists and channels: BS 4-1; angles (UA): BS EN 10056-1."],
                rows, 800, "boxes 1-300, pipes 301-500, I-profiles 501-700, angles 701-800")
    return tubes, pipes, BRI_ISHAPES, angles


if __name__ == "__main__":
    second_metric()
    tub, ishapes, angles = metric()
    print('metric', len(tub), len(ishapes), len(angles))
    print('inch', *[len(x) for x in inch()])
    print('british', *[len(x) for x in british()])
