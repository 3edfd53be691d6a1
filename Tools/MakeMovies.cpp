// Writes the sample movies of the game folder into "data\movies\": "intro_01.BIK", "lose.BIK" and
// "win.BIK" (Tools/Writers/SampleMovies.cpp).
//
//     make_movies <game folder>

#include "Writers/SampleMovies.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_movies <game folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error || !WriteSampleMovies()) {
        std::fprintf(stderr, "make_movies: cannot write the movies of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
