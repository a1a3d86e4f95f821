# Writes the MOVIE.BYU file of the small jacket of tools/jacket/jacket.fem
# with the program (display mode 3: members drawn as their sections, shared
# nodes joined) and renders it off-screen with VTK to a PNG.
#
#     xvfb-run -a /usr/bin/python3 tools/render_jacket.py build/korvane docs/jacket.png
#
# Debian's VTK renders through X, hence xvfb-run. Fails (exit 1) when the
# program fails or VTK reads nothing.
import os
import shutil
import subprocess
import sys
import tempfile

import vtk


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: render_jacket.py KORVANE OUTPUT.png")
    exe = os.path.abspath(sys.argv[1])
    png = os.path.abspath(sys.argv[2])
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(here, "jacket", "jacket.fem"), os.path.join(work, "jacket.fem"))
        with open(os.path.join(work, "ctl.fem"), "w") as ctl:
            ctl.write("MOVBYU 3\n")
        run = subprocess.run([exe], cwd=work, input="ctl\njacket\n\nrun1\n", text=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if run.returncode != 0:
            sys.exit("korvane failed with exit code %d" % run.returncode)
        reader = vtk.vtkBYUReader()
        reader.SetGeometryFileName(os.path.join(work, "movbyu.mg"))
        reader.Update()
        surface = reader.GetOutput()
        if surface.GetNumberOfPoints() == 0:
            sys.exit("VTK read no points from movbyu.mg")
        print("movbyu.mg: %d points, %d polygons" % (surface.GetNumberOfPoints(),
                                                      surface.GetNumberOfPolys() + surface.GetNumberOfLines()))

        # The MOVIE.BYU reader keeps two-node polygons (the vessel's mast)
        # among the polygons: faces and lines are drawn apart.
        faces, lines = vtk.vtkCellArray(), vtk.vtkCellArray()
        ids = vtk.vtkIdList()
        polys = surface.GetPolys()
        polys.InitTraversal()
        while polys.GetNextCell(ids):
            (faces if ids.GetNumberOfIds() >= 3 else lines).InsertNextCell(ids)
        solid = vtk.vtkPolyData()
        solid.SetPoints(surface.GetPoints())
        solid.SetPolys(faces)
        solid.SetLines(lines)
        surface = solid

        normals = vtk.vtkPolyDataNormals()
        normals.SetInputData(surface)
        normals.SetFeatureAngle(40.0)
        mapper = vtk.vtkPolyDataMapper()
        mapper.SetInputConnection(normals.GetOutputPort())
        actor = vtk.vtkActor()
        actor.SetMapper(mapper)
        actor.GetProperty().SetColor(0.80, 0.45, 0.20)
        actor.GetProperty().SetSpecular(0.3)
        edges = vtk.vtkActor()
        edge_mapper = vtk.vtkPolyDataMapper()
        edge_mapper.SetInputData(surface)
        edges.SetMapper(edge_mapper)
        edges.GetProperty().SetRepresentationToWireframe()
        edges.GetProperty().SetColor(0.25, 0.15, 0.10)
        edges.GetProperty().SetOpacity(0.35)

        renderer = vtk.vtkRenderer()
        renderer.AddActor(actor)
        renderer.AddActor(edges)
        renderer.SetBackground(0.93, 0.95, 0.98)
        window = vtk.vtkRenderWindow()
        window.SetOffScreenRendering(1)
        window.AddRenderer(renderer)
        window.SetSize(900, 700)
        camera = renderer.GetActiveCamera()
        camera.SetViewUp(0.0, 0.0, 1.0)
        camera.SetPosition(150.0, -170.0, 40.0)
        camera.SetFocalPoint(30.0, 0.0, -20.0)
        renderer.ResetCamera()
        camera.Zoom(1.2)
        window.Render()
        grab = vtk.vtkWindowToImageFilter()
        grab.SetInput(window)
        grab.Update()
        writer = vtk.vtkPNGWriter()
        writer.SetFileName(png)
        writer.SetInputConnection(grab.GetOutputPort())
        writer.Write()
    print("wrote", png)


if __name__ == "__main__":
    main()
