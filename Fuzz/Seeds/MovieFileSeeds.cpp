// Seeds of the movie file target: small Bink and AVI movies of the movie writers, with and without
// their sound track, and the damaged forms the movie layer's tests use.
#include "Seeds/Seeds.h"

#include "Writers/BinkFileWriter.h"
#include "Writers/MovieFileWriter.h"

SeedSet MovieFileSeeds()
{
    const std::string silent = WriteMovieFile(SampleMovieContent(3, 8, 6, 0));
    const std::string sound = WriteMovieFile(SampleMovieContent(4, 8, 6, 8000));
    const std::string bink = WriteBinkFile(SampleMovieContent(2, 16, 16, 22050));
    return {
        {"bink-with-sound", bink},
        {"bink-silent", WriteBinkFile(SampleMovieContent(3, 16, 32, 0))},
        {"bink-cut-in-frames", bink.substr(0, bink.size() - 40)},
        {"movie-3-frames", silent},
        {"movie-with-sound", sound},
        {"movie-one-frame", WriteMovieFile(SampleMovieContent(1, 4, 2, 0))},
        {"movie-cut-in-frames", sound.substr(0, sound.size() * 2 / 3)},
        {"movie-cut-in-header", silent.substr(0, 100)},
    };
}
