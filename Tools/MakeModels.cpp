// Writes the models of the sample game folder into "Data\3D\": the selection pointer and the
// windmill with its blade part, animation file and textures, and the two sample lights
// (Tools/Writers/SampleModels.cpp); the tree types file with its tree models and the trees'
// textures (SampleTrees.cpp); the map labels' marker models (SampleMarkers.cpp); the track's end
// caps and catenary masts (SampleTrackModels.cpp); and the scene's sky models and selection marker.
//
//     make_models <game folder>

#include "Writers/SampleModels.h"
#include "Writers/SampleMarkers.h"
#include "Writers/SampleTrackModels.h"
#include "Writers/SampleTrees.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_models <game folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error || !WriteSampleModels() || !WriteSampleVehicles() || !WriteSampleTrees() || !WriteSampleMarkers() || !WriteSampleTrackModels() || !WriteSkyModels()) {
        std::fprintf(stderr, "make_models: cannot write the models of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
