#include "Writers/SampleModels.h"

#include "Engine/Render/ImageFiles.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Platform/Os/Os.h"
#include "Writers/AnimationFileWriter.h"
#include "Writers/ModelFileWriter.h"

#include <cstring>
#include <filesystem>

namespace {

FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// Both faces of the quad a, b, c, d (points of the mesh by index).
void AddQuad(FileMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    mesh.triangles.push_back(FileTriangle{{a, b, c}});
    mesh.triangles.push_back(FileTriangle{{a, c, d}});
    mesh.triangles.push_back(FileTriangle{{a, c, b}});
    mesh.triangles.push_back(FileTriangle{{a, d, c}});
}

void AddTriangle(FileMesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    mesh.triangles.push_back(FileTriangle{{a, b, c}});
    mesh.triangles.push_back(FileTriangle{{a, c, b}});
}

std::string OneMeshModel(const FileMesh& mesh, FilePoint origin = {0, 0, 0})
{
    FileGroup group;
    group.origin = origin;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// A downward arrow, its tip at the origin, 44 units high.
std::string PointerBody()
{
    FileMesh mesh;
    mesh.points = {At(0, 0, 0), At(-12, 24, 0), At(12, 24, 0), At(0, 24, -12), At(0, 24, 12),
                   At(-4, 24, 0), At(4, 24, 0), At(4, 44, 0), At(-4, 44, 0)};
    AddTriangle(mesh, 0, 1, 2);
    AddTriangle(mesh, 0, 3, 4);
    AddQuad(mesh, 5, 6, 7, 8);
    return OneMeshModel(mesh);
}

// A flat square ring around the pointer's tip.
std::string PointerUpgrade()
{
    FileMesh mesh;
    mesh.points = {At(-20, 2, -20), At(20, 2, -20), At(20, 2, 20), At(-20, 2, 20),
                   At(-14, 2, -14), At(14, 2, -14), At(14, 2, 14), At(-14, 2, 14)};
    for (uint32_t side = 0; side < 4; ++side)
        AddQuad(mesh, side, (side + 1) % 4, 4 + (side + 1) % 4, 4 + side);
    return OneMeshModel(mesh);
}

// A tower narrowing from 40 to 20 units across, 70 high, with a pointed roof; a coarser second
// level without the roof.
std::string WindmillBody()
{
    FileMesh fine;
    fine.points = {At(-20, 0, -20), At(20, 0, -20), At(20, 0, 20), At(-20, 0, 20),
                   At(-10, 70, -10), At(10, 70, -10), At(10, 70, 10), At(-10, 70, 10), At(0, 86, 0)};
    for (uint32_t side = 0; side < 4; ++side) {
        AddQuad(fine, side, (side + 1) % 4, 4 + (side + 1) % 4, 4 + side);
        AddTriangle(fine, 4 + side, 4 + (side + 1) % 4, 8);
    }
    FileMesh coarse;
    coarse.points = {At(-20, 0, 0), At(20, 0, 0), At(0, 80, 0)};
    AddTriangle(coarse, 0, 1, 2);
    FileGroup group;
    group.meshes = {fine, coarse};
    return WriteModelFile(3, {group});
}

// Four sails in the plane in front of the tower, around the hub at height 62.
std::string WindmillBlades()
{
    const float hubHeight = 62.0f, hubDepth = -13.0f;
    FileMesh mesh;
    mesh.points.push_back(At(0, hubHeight, hubDepth));
    const float arms[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& arm : arms) {
        const float sideX = -arm[1] * 5.0f, sideY = arm[0] * 5.0f;
        const uint32_t first = uint32_t(mesh.points.size());
        mesh.points.push_back(At(arm[0] * 6.0f, hubHeight + arm[1] * 6.0f, hubDepth));
        mesh.points.push_back(At(arm[0] * 40.0f, hubHeight + arm[1] * 40.0f, hubDepth));
        mesh.points.push_back(At(arm[0] * 40.0f + sideX, hubHeight + arm[1] * 40.0f + sideY, hubDepth));
        mesh.points.push_back(At(arm[0] * 6.0f + sideX, hubHeight + arm[1] * 6.0f + sideY, hubDepth));
        AddQuad(mesh, first, first + 1, first + 2, first + 3);
        AddTriangle(mesh, 0, first, first + 3);
    }
    return OneMeshModel(mesh, At(0, hubHeight, hubDepth));
}

// The sails turn about their hub (roll) by a step every 15 minutes of the game clock.
std::string WindmillAnimation()
{
    const uint32_t blades = AnimationPartKey(kWindmillBladePart);
    FileAnimationBinding binding;
    binding.part = blades;
    binding.flags = kBindingClockDriven;
    FileAnimationTrack turn;
    turn.part = blades;
    turn.rotation.speed[0] = kWindmillBladeDegreesPerStep;
    turn.secondaryPassWord = 1;
    return WriteAnimationFile({binding}, {turn});
}

} // namespace

std::string LightModel(const std::vector<FilePoint>& points, const float colour[4], float size, int32_t angle1,
                       int32_t angle2)
{
    FilePointSet set;
    set.points = points;
    for (int32_t i = 0; i < 4; ++i)
        set.color[i] = colour[i];
    std::memcpy(&set.valueA, &size, sizeof size);
    set.valueB = uint32_t(angle1 & 0xFFFF) | uint32_t(angle2 & 0xFFFF) << 16;
    FileGroup group;
    group.pointSets = {set};
    return WriteModelFile(3, {group});
}

std::vector<SampleModelFile> SampleModelFiles()
{
    static constexpr float kWarmLight[4] = {1.0f, 1.0f, 0.9f, 0.6f};
    return {
        {"pointer_Body.3dv", PointerBody()},
        {"pointer_Upgrade1.3dv", PointerUpgrade()},
        {"Windmill_Body.3dv", WindmillBody()},
        {kWindmillBladePart, WindmillBlades()},
        {"Windmill_Anim.3dv", WindmillAnimation()},
        {kSampleGlowModel, LightModel({{0, 0, 0}}, kWarmLight, 2.0f, 0, 0)},
        {kSampleBeamModel, LightModel({{0, 0, 0}, {0, 400, 0}}, kWarmLight, 2.0f, 15, 30)},
    };
}

bool WriteSampleTexture(const std::string& name, uint32_t argb)
{
    constexpr int32_t kSide = 4;
    uint32_t picture[kSide * kSide];
    for (int32_t i = 0; i < kSide * kSide; ++i)
        picture[i] = (i + i / kSide) % 2 ? argb : (argb & 0xFF000000u) | ((argb >> 1) & 0x7F7F7Fu);
    return WriteTgaFile(("data\\3D\\" + name + "_A.tga").c_str(), picture, kSide, kSide);
}

bool WriteSampleModels()
{
    std::error_code error;
    std::filesystem::create_directories("data/3D", error);
    for (const SampleModelFile& file : SampleModelFiles()) {
        OsFileReplace* out = OsBeginFileReplace(("data\\3D\\" + file.name).c_str());
        if (!out)
            return false;
        if (!OsWriteFileReplace(out, file.bytes.data(), int64_t(file.bytes.size()))) {
            OsAbandonFileReplace(out);
            return false;
        }
        if (!OsCommitFileReplace(out))
            return false;
    }
    return WriteSampleTexture("pointer", 0xFFFFD040u) && WriteSampleTexture(kWindmillType, 0xFFB09070u);
}
