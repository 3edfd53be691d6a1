#include "Writers/SampleTrackModels.h"

#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <cstdint>

namespace {

// A closed box from (x0, y0, z0) to (x1, y1, z1), its faces both ways.
void AddBox(FileMesh& mesh, float x0, float y0, float z0, float x1, float y1, float z1)
{
    const uint32_t base = uint32_t(mesh.points.size());
    mesh.points.insert(mesh.points.end(), {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}});
    const uint32_t faces[][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) {
        mesh.triangles.push_back(FileTriangle{{base + f[0], base + f[1], base + f[2]}});
        mesh.triangles.push_back(FileTriangle{{base + f[0], base + f[2], base + f[3]}});
        mesh.triangles.push_back(FileTriangle{{base + f[0], base + f[2], base + f[1]}});
        mesh.triangles.push_back(FileTriangle{{base + f[0], base + f[3], base + f[2]}});
    }
}

std::string Model(const FileMesh& mesh)
{
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// A buffer stop across the track's end: a low beam as wide as the track on two posts.
std::string EndCap(float halfWidth)
{
    FileMesh mesh;
    AddBox(mesh, -halfWidth, 0.0f, -1.0f, halfWidth, 1.5f, 1.0f);
    AddBox(mesh, -halfWidth, 1.5f, -0.5f, -halfWidth + 1.0f, 3.5f, 0.5f);
    AddBox(mesh, halfWidth - 1.0f, 1.5f, -0.5f, halfWidth, 3.5f, 0.5f);
    return Model(mesh);
}

// A mast beside the track on its left (negative x) or right side with an arm over the wire.
std::string Mast(bool left, float reach)
{
    FileMesh mesh;
    const float side = left ? -1.0f : 1.0f;
    const float x = side * reach;
    AddBox(mesh, x - 0.5f, 0.0f, -0.5f, x + 0.5f, 28.0f, 0.5f);
    const float armStart = left ? x : 0.0f, armEnd = left ? 0.0f : x;
    AddBox(mesh, armStart, 26.0f, -0.3f, armEnd, 27.0f, 0.3f);
    return Model(mesh);
}

} // namespace

std::vector<std::pair<std::string, std::string>> SampleTrackModelFiles()
{
    return {
        {"TrackCapST_Cap.3dv", EndCap(5.0f)},     {"TrackCapDT_Cap.3dv", EndCap(11.0f)},
        {"LCatenaryST_body.3dv", Mast(true, 9.0f)}, {"RCatenaryST_body.3dv", Mast(false, 9.0f)},
        {"LCatenaryDT_body.3dv", Mast(true, 15.0f)}, {"RCatenaryDT_body.3dv", Mast(false, 15.0f)},
    };
}

bool WriteSampleTrackModels()
{
    if (!OsCreateFolders("Data\\3D"))
        return false;
    for (const auto& [name, bytes] : SampleTrackModelFiles())
        if (!WriteGameFile("Data\\3D\\" + name, bytes))
            return false;
    return WriteSampleTexture("Infrastructure", 0xFF8C8478u);
}
