#include "Writers/SampleTrackModels.h"

#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <cstdint>
#include <string>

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

// Half the length of one piece of track along z (a bridge section spans two).
constexpr float kHalfPiece = 16.652f;

// A bridge deck over `pieces` pieces with side girders of the given height and a pier under it
// reaching `pierDepth` down (none when 0).
std::string BridgeDeck(float halfWidth, float pieces, float girder, float pierDepth)
{
    FileMesh mesh;
    const float half = kHalfPiece * pieces;
    AddBox(mesh, -halfWidth, -3.0f, -half, halfWidth, 0.0f, half);
    if (girder > 0.0f) {
        AddBox(mesh, -halfWidth - 1.0f, 0.0f, -half, -halfWidth, girder, half);
        AddBox(mesh, halfWidth, 0.0f, -half, halfWidth + 1.0f, girder, half);
    }
    if (pierDepth > 0.0f)
        AddBox(mesh, -halfWidth * 0.6f, -pierDepth, -2.0f, halfWidth * 0.6f, -3.0f, 2.0f);
    return Model(mesh);
}

// A suspension tower: two posts over the deck and the cable saddle between them, with the cable
// falling `reach` pieces back toward the end it carries (0 none).
std::string SuspensionTower(float halfWidth, float reach)
{
    FileMesh mesh;
    AddBox(mesh, -halfWidth, -3.0f, -kHalfPiece, halfWidth, 0.0f, kHalfPiece);
    AddBox(mesh, -halfWidth - 2.0f, -120.0f, -2.0f, -halfWidth, 60.0f, 2.0f);
    AddBox(mesh, halfWidth, -120.0f, -2.0f, halfWidth + 2.0f, 60.0f, 2.0f);
    AddBox(mesh, -halfWidth - 2.0f, 56.0f, -2.0f, halfWidth + 2.0f, 60.0f, 2.0f);
    if (reach > 0.0f) {
        AddBox(mesh, -halfWidth - 1.5f, 20.0f, 0.0f, -halfWidth - 0.5f, 21.0f, kHalfPiece * 2.0f * reach);
        AddBox(mesh, halfWidth + 0.5f, 20.0f, 0.0f, halfWidth + 1.5f, 21.0f, kHalfPiece * 2.0f * reach);
    }
    return Model(mesh);
}

// A tunnel portal: a wall across the track around its opening.
std::string TunnelPortal(float halfWidth)
{
    FileMesh mesh;
    AddBox(mesh, -halfWidth - 12.0f, 0.0f, -2.0f, -halfWidth, 40.0f, 2.0f);
    AddBox(mesh, halfWidth, 0.0f, -2.0f, halfWidth + 12.0f, 40.0f, 2.0f);
    AddBox(mesh, -halfWidth, 28.0f, -2.0f, halfWidth, 40.0f, 2.0f);
    return Model(mesh);
}

// A tunnel section where the cover is shallow: walls and roof over one piece.
std::string TunnelTube(float halfWidth)
{
    FileMesh mesh;
    AddBox(mesh, -halfWidth - 2.0f, 0.0f, -kHalfPiece, -halfWidth, 28.0f, kHalfPiece);
    AddBox(mesh, halfWidth, 0.0f, -kHalfPiece, halfWidth + 2.0f, 28.0f, kHalfPiece);
    AddBox(mesh, -halfWidth - 2.0f, 28.0f, -kHalfPiece, halfWidth + 2.0f, 30.0f, kHalfPiece);
    return Model(mesh);
}

// The ballast where plain track meets a raised structure: a block down to the ground.
std::string BallastCap(float halfWidth)
{
    FileMesh mesh;
    AddBox(mesh, -halfWidth - 2.0f, -30.0f, -2.0f, halfWidth + 2.0f, 0.0f, 2.0f);
    return Model(mesh);
}

void AddStructureModels(std::vector<std::pair<std::string, std::string>>& out)
{
    for (const auto& [tag, halfWidth] : {std::pair<const char*, float>{"ST", 8.0f}, {"DT", 14.0f}}) {
        const std::string t = tag;
        out.push_back({"Bridge" + t + "Steel_Cap.3dv", BridgeDeck(halfWidth, 1.0f, 8.0f, 40.0f)});
        out.push_back({"Bridge" + t + "Steel_Section.3dv", BridgeDeck(halfWidth, 2.0f, 12.0f, 40.0f)});
        out.push_back({"Bridge" + t + "Stone_Section.3dv", BridgeDeck(halfWidth, 2.0f, 2.0f, 50.0f)});
        out.push_back({"Bridge" + t + "Suspension_CapR10.3dv", SuspensionTower(halfWidth, 0.0f)});
        out.push_back({"Bridge" + t + "Suspension_Section.3dv", SuspensionTower(halfWidth, 0.0f)});
        out.push_back({"Bridge" + t + "Suspension_CapL10.3dv", SuspensionTower(halfWidth, 5.0f)});
        for (int32_t role = 12; role <= 18; role += 2)
            out.push_back({"Bridge" + t + "Suspension_Cap" + std::to_string(role) + ".3dv",
                           SuspensionTower(halfWidth, float(role - 10) / 2.0f)});
        out.push_back({"Tunnel" + t + "Brick_Cap.3dv", TunnelPortal(halfWidth)});
        out.push_back({"Tunnel" + t + "Concrete_Cap.3dv", TunnelPortal(halfWidth)});
        out.push_back({"Tunnel" + t + "Brick_Section.3dv", TunnelTube(halfWidth)});
        out.push_back({"Tunnel" + t + "Concrete_Section.3dv", TunnelTube(halfWidth)});
        out.push_back({"Overpass" + t + "_section.3dv", BridgeDeck(halfWidth, 1.0f, 3.0f, 31.0f)});
        out.push_back({"BallastCap" + t + "_Cap.3dv", BallastCap(halfWidth)});
    }
    // Wood has its single-track model only: wooden bridges are laid single track.
    out.push_back({"BridgeSTWood_Section.3dv", BridgeDeck(8.0f, 2.0f, 4.0f, 40.0f)});
}

} // namespace

std::vector<std::pair<std::string, std::string>> SampleTrackModelFiles()
{
    std::vector<std::pair<std::string, std::string>> files = {
        {"TrackCapST_Cap.3dv", EndCap(5.0f)},     {"TrackCapDT_Cap.3dv", EndCap(11.0f)},
        {"LCatenaryST_body.3dv", Mast(true, 9.0f)}, {"RCatenaryST_body.3dv", Mast(false, 9.0f)},
        {"LCatenaryDT_body.3dv", Mast(true, 15.0f)}, {"RCatenaryDT_body.3dv", Mast(false, 15.0f)},
    };
    AddStructureModels(files);
    return files;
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
