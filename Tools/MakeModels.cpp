// Writes the models of the sample game folder into "data\3D\": the selection pointer and the
// windmill with its blade part, animation file and textures, and the two sample lights
// (Tools/Writers/SampleModels.cpp).
//
//     make_models <game folder>

#include "Writers/SampleModels.h"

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
    if (error || !WriteSampleModels()) {
        std::fprintf(stderr, "make_models: cannot write the models of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
