# Prints, for each MOVIE.BYU file named on the command line, the point and
# polygon counts that VTK's reader finds in it: "<points> <polygons>", one
# line per file.
import sys

import vtk

for name in sys.argv[1:]:
    reader = vtk.vtkBYUReader()
    reader.SetGeometryFileName(name)
    reader.Update()
    out = reader.GetOutput()
    print(out.GetNumberOfPoints(), out.GetNumberOfPolys() + out.GetNumberOfLines())
