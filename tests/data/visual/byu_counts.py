# Prints the point and polygon counts that VTK's MOVIE.BYU reader finds in
# the file named by the first argument: "<points> <polygons>".
import sys

import vtk

reader = vtk.vtkBYUReader()
reader.SetGeometryFileName(sys.argv[1])
reader.Update()
out = reader.GetOutput()
print(out.GetNumberOfPoints(), out.GetNumberOfPolys() + out.GetNumberOfLines())
