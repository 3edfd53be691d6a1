/*
 * Builds flag-on-a-post models in memory and writes each with a small texture of the same name.
 * The full set goes to Data\3D, the city marker alone to a folder the caller names; both routes
 * share one shape helper and one colour, so the copies match. Writing stops at the first failure
 * and leaves earlier files in place.
 */
#include "Writers/SampleMarkers.h"

#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <cstdint>

namespace {

// A thin post `height` units high with a flag at its top, both faces.
std::string MarkerModel(float height)
{
    FileMesh mesh;
    // Points are x, depth, height: at height 24 the flag meets the post from 24 down to 16, its
    // tip at 20; a height under 8 would put its lower corner below the post's foot.
    mesh.points = {{-1, 0, 0}, {1, 0, 0}, {1, 0, height}, {-1, 0, height}, {1, 0, height - 8}, {12, 0, height - 4}};
    const uint32_t triangles[][3] = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}, {2, 4, 5}, {2, 5, 4}};
    for (const auto& t : triangles)
        mesh.triangles.push_back(FileTriangle{{t[0], t[1], t[2]}});
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

constexpr uint32_t kCityMarkerColour = 0xFF60C0FFu;

std::string CityMarkerModel()
{
    return MarkerModel(48.0f);
}

} // namespace

bool WriteCityMarkerFiles(const std::string& folder)
{
    // The order matters: WriteSampleTexture needs the folder to exist.
    return OsCreateFolders(folder.c_str()) && WriteGameFile(folder + "\\Marker09_Body.3dv", CityMarkerModel()) &&
           WriteSampleTexture("Marker09", kCityMarkerColour, folder);
}

std::vector<std::pair<std::string, std::string>> SampleMarkerFiles()
{
    return {{"Marker01_Body.3dv", MarkerModel(24.0f)}, {"Marker11_Body.3dv", MarkerModel(40.0f)},
            {"Marker04_Body.3dv", MarkerModel(32.0f)}, {"Marker09_Body.3dv", CityMarkerModel()}};
}

bool WriteSampleMarkers()
{
    if (!OsCreateFolders("Data\\3D"))
        return false;
    for (const auto& [name, bytes] : SampleMarkerFiles()) {
        if (!WriteGameFile("Data\\3D\\" + name, bytes))
            return false;
    }
    // Each marker is drawn with the texture of its name.
    return WriteSampleTexture("Marker01", 0xFFE0E0E0u) && WriteSampleTexture("Marker11", 0xFFFFE060u) &&
           WriteSampleTexture("Marker04", 0xFFFF8040u) && WriteSampleTexture("Marker09", kCityMarkerColour);
}
