#include "Writers/SampleTrees.h"

#include "Engine/Render/ImageFiles.h"
#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kFamilies[] = {
    "Bush1",   "Bush2",  "Bush3",  "Bush4",  "Cactus1", "Cactus2", "Cactus3", "Coffee",  "Cotton",
    "Cypress", "Dead1",  "Dead2",  "Decid1", "Decid2",  "Decid3",  "Decid4",  "Decid5",  "Decid6",
    "Decid7",  "Decid8", "Fir1",   "Orange1", "Palm1",  "Palm2",   "Pine1",   "Rice",    "Rubber",
    "Spruce1", "Spruce2", "Stump", "Sugar",  "Granite", "Sandstone", "Wheat1", "Corn",
};
constexpr char kSizes[] = {'2', '4', '6'};

// The cells of the 2 x 2 picture of the "Trees" texture: which silhouette a family shows.
enum class Silhouette : int32_t { BroadLeaved, Conifer, Bush, Bare };

Silhouette SilhouetteOf(const std::string& family)
{
    const auto is = [&](const char* prefix) { return family.rfind(prefix, 0) == 0; };
    if (is("Fir") || is("Pine") || is("Spruce") || is("Cypress"))
        return Silhouette::Conifer;
    if (is("Bush") || is("Cactus") || is("Coffee") || is("Cotton") || is("Sugar") || is("Wheat") ||
        is("Corn") || is("Rice"))
        return Silhouette::Bush;
    if (is("Dead") || is("Stump") || is("Granite") || is("Sandstone"))
        return Silhouette::Bare;
    return Silhouette::BroadLeaved;
}

// One upright quad from (-w, 0) to (w, height) in the plane of `across`, both faces, showing the
// picture cell from its top (v0) at the crown to its bottom (v1) on the ground.
void AddTreeQuad(FileMesh& mesh, float w, float height, bool across, float u0, float u1, float v0, float v1)
{
    const uint32_t first = uint32_t(mesh.points.size());
    if (across)
        mesh.points.insert(mesh.points.end(), {{0, -w, 0}, {0, w, 0}, {0, w, height}, {0, -w, height}});
    else
        mesh.points.insert(mesh.points.end(), {{-w, 0, 0}, {w, 0, 0}, {w, 0, height}, {-w, 0, height}});
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    for (const auto& corners : {std::array<uint32_t, 3>{0, 1, 2}, std::array<uint32_t, 3>{0, 2, 3},
                                std::array<uint32_t, 3>{0, 2, 1}, std::array<uint32_t, 3>{0, 3, 2}}) {
        FileTriangle t{{first + corners[0], first + corners[1], first + corners[2]}};
        for (int32_t k = 0; k < 3; ++k) {
            t.uv[k][0] = uv[corners[size_t(k)]][0];
            t.uv[k][1] = uv[corners[size_t(k)]][1];
        }
        mesh.triangles.push_back(t);
    }
}

// Two crossed upright quads, `height` units high and half as wide, showing the family's cell of
// the tree picture; far away, one upright quad of the same size, which the scene turns toward the
// camera.
std::string TreeModel(const std::string& name, float height)
{
    const float w = height * 0.25f;
    const int32_t cell = int32_t(SilhouetteOf(name.substr(0, name.find('_'))));
    const float u0 = float(cell % 2) * 0.5f, v0 = float(cell / 2) * 0.5f;
    FileMesh mesh;
    AddTreeQuad(mesh, w, height, false, u0, u0 + 0.5f, v0, v0 + 0.5f);
    AddTreeQuad(mesh, w, height, true, u0, u0 + 0.5f, v0, v0 + 0.5f);
    FileMesh billboard;
    AddTreeQuad(billboard, w, height, false, u0, u0 + 0.5f, v0, v0 + 0.5f);
    FileGroup group;
    group.meshes = {mesh, billboard};
    return WriteModelFile(3, {group});
}

constexpr int32_t kPictureSide = 128;
constexpr int32_t kCellSide = kPictureSide / 2;

// A repeatable shade 0.85..1.15 of a pixel, so that leaves and bark are not flat.
float Shade(int32_t x, int32_t y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return 0.85f + 0.3f * float((h ^ (h >> 16)) & 0xFFu) / 255.0f;
}

uint32_t Colour(float r, float g, float b, float shade)
{
    const auto byte = [shade](float v) { return uint32_t(std::min(1.0f, v * shade) * 255.0f); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The colour of a point of a silhouette (x across 0..1, y from the top 0..1); clear outside it.
// Stumps show only the foot of the trunk.
uint32_t SilhouettePixel(Silhouette kind, float x, float y, float shade, bool stump)
{
    const auto inEllipse = [&](float cx, float cy, float rx, float ry) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    const uint32_t bark = Colour(0.36f, 0.25f, 0.16f, shade);
    if (stump)
        return std::fabs(x - 0.5f) < 0.09f && y > 0.82f ? bark : 0u;
    switch (kind) {
    case Silhouette::BroadLeaved:
        if (inEllipse(0.5f, 0.4f, 0.44f, 0.38f))
            return Colour(0.2f, 0.42f, 0.13f, shade * (1.1f - 0.3f * y));
        return std::fabs(x - 0.5f) < 0.06f && y > 0.6f ? bark : 0u;
    case Silhouette::Conifer:
        if (y > 0.04f && y < 0.86f && std::fabs(x - 0.5f) < 0.44f * (y - 0.04f) / 0.82f)
            return Colour(0.1f, 0.3f, 0.14f, shade);
        return std::fabs(x - 0.5f) < 0.05f && y >= 0.86f ? bark : 0u;
    case Silhouette::Bush:
        return inEllipse(0.5f, 0.72f, 0.46f, 0.28f) || inEllipse(0.32f, 0.8f, 0.2f, 0.2f) ||
                       inEllipse(0.7f, 0.78f, 0.2f, 0.22f)
                   ? Colour(0.3f, 0.45f, 0.16f, shade)
                   : 0u;
    case Silhouette::Bare:
        // A bare trunk with two branches, grey with age.
        if (std::fabs(x - 0.5f) < 0.05f && y > 0.2f)
            return Colour(0.45f, 0.42f, 0.38f, shade);
        if (y > 0.25f && y < 0.6f && (std::fabs(x - 0.5f - (0.6f - y)) < 0.04f || std::fabs(x - 0.5f + (0.55f - y) * 0.8f) < 0.04f))
            return Colour(0.45f, 0.42f, 0.38f, shade);
        return 0u;
    }
    return 0u;
}

// The tree picture: the four silhouettes in its 2 x 2 cells (or their stumps).
bool WriteTreePicture(const char* name, bool stumps)
{
    std::vector<uint32_t> picture(size_t(kPictureSide) * kPictureSide, 0u);
    for (int32_t y = 0; y < kPictureSide; ++y) {
        for (int32_t x = 0; x < kPictureSide; ++x) {
            const auto kind = Silhouette((x / kCellSide) + 2 * (y / kCellSide));
            const float fx = (float(x % kCellSide) + 0.5f) / float(kCellSide);
            const float fy = (float(y % kCellSide) + 0.5f) / float(kCellSide);
            picture[size_t(y) * kPictureSide + size_t(x)] = SilhouettePixel(kind, fx, fy, Shade(x, y), stumps);
        }
    }
    return WriteTgaFile((std::string("Data\\2D\\") + name + "_A.tga").c_str(), picture.data(), kPictureSide,
                        kPictureSide);
}

// A tree of size digit d stands 12 d units high.
float TreeHeight(const std::string& name)
{
    return 12.0f * float(name.back() - '0');
}

} // namespace

std::vector<std::string> SampleTreeNames()
{
    std::vector<std::string> names;
    for (const char* family : kFamilies)
        for (char size : kSizes)
            names.push_back(std::string(family) + "_" + size);
    return names;
}

std::string SampleTreeTypesText()
{
    std::string text;
    for (const std::string& name : SampleTreeNames())
        text += name + " A 1.0\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> SampleTreeFiles()
{
    std::vector<std::pair<std::string, std::string>> files = {{"data/TreeTypes/TreeTypes.txt", SampleTreeTypesText()}};
    for (const std::string& name : SampleTreeNames())
        files.emplace_back("data/3D/" + name + "_Body.3dv", TreeModel(name, TreeHeight(name)));
    return files;
}

bool WriteSampleTreeTypes()
{
    return OsCreateFolders("data\\TreeTypes") && WriteGameFile("data\\TreeTypes\\TreeTypes.txt", SampleTreeTypesText());
}

bool WriteSampleTrees()
{
    // The models go where the pack system looks for them ("Data\\3D\\" beside the types' models).
    if (!WriteSampleTreeTypes() || !OsCreateFolders("Data\\3D") || !OsCreateFolders("Data\\2D"))
        return false;
    for (const std::string& name : SampleTreeNames())
        if (!WriteGameFile("Data\\3D\\" + name + "_Body.3dv", TreeModel(name, TreeHeight(name))))
            return false;
    return WriteTreePicture("Trees", false) && WriteTreePicture("Stumps", true);
}
