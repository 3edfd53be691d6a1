#include "Writers/SampleTrees.h"

#include "Engine/Render/ImageFiles.h"
#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"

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

// Two crossed upright quads, both faces, `height` units high and half as wide; far away, one
// upright quad of the same size, which the scene turns toward the camera.
std::string TreeModel(float height)
{
    const float w = height * 0.25f;
    FileMesh billboard;
    billboard.points = {{-w, 0, 0}, {w, 0, 0}, {w, 0, height}, {-w, 0, height}};
    billboard.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{0, 2, 3}}};
    FileMesh mesh;
    mesh.points = {{-w, 0, 0}, {w, 0, 0}, {w, 0, height}, {-w, 0, height},
                   {0, -w, 0}, {0, w, 0}, {0, w, height}, {0, -w, height}};
    for (uint32_t first : {0u, 4u}) {
        mesh.triangles.push_back(FileTriangle{{first, first + 1, first + 2}});
        mesh.triangles.push_back(FileTriangle{{first, first + 2, first + 3}});
        mesh.triangles.push_back(FileTriangle{{first, first + 2, first + 1}});
        mesh.triangles.push_back(FileTriangle{{first, first + 3, first + 2}});
    }
    FileGroup group;
    group.meshes = {mesh, billboard};
    return WriteModelFile(3, {group});
}

bool WriteTexture(const char* name, uint32_t argb)
{
    constexpr int32_t kSide = 8;
    uint32_t picture[kSide * kSide];
    for (int32_t i = 0; i < kSide * kSide; ++i)
        picture[i] = (i + i / kSide) % 2 ? argb : (argb & 0xFF000000u) | ((argb >> 1) & 0x7F7F7Fu);
    return WriteTgaFile((std::string("Data\\2D\\") + name + "_A.tga").c_str(), picture, kSide, kSide);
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
        files.emplace_back("data/3D/" + name + "_Body.3dv", TreeModel(12.0f * float(name.back() - '0')));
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
        if (!WriteGameFile("Data\\3D\\" + name + "_Body.3dv", TreeModel(12.0f * float(name.back() - '0'))))
            return false;
    return WriteTexture("Trees", 0xFF2E7D32u) && WriteTexture("Stumps", 0xFF795548u);
}
