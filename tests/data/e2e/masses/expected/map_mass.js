#
# =======================================================
#
#  Total Mass       :     2.000E+03 [kg]
#
#  Center of Gravity:       5.000       0.000      -5.000
#
# =======================================================
#
#    Accumulated Masses and COG-Coordinates
#
Korvane_Mass1 = PointMass(Point(     0.000 m,      0.000 m,     -5.000 m),      1000.000 );
Korvane_Mass2 = PointMass(Point(    10.000 m,      0.000 m,     -5.000 m),      1000.000 );
#
# ---------------- E O F ------------------
