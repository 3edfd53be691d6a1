#include "Writers/SampleMovies.h"

#include "Platform/Os/Os.h"
#include "Writers/BinkFileWriter.h"
#include "Writers/GameFileWriter.h"

#include <cstdint>

std::vector<std::pair<std::string, std::string>> SampleMovieFiles()
{
    auto movie = [](int frames) {
        return WriteBinkFile(SampleMovieContent(frames, kSampleMovieWidth, kSampleMovieHeight, 22050));
    };
    return {{"intro_01.BIK", movie(kSampleIntroFrames)}, {"lose.BIK", movie(kSampleEndFrames)},
            {"win.BIK", movie(kSampleEndFrames)}};
}

bool WriteSampleMovies()
{
    if (!OsCreateFolders("data\\movies"))
        return false;
    for (const auto& [name, bytes] : SampleMovieFiles()) {
        if (!WriteGameFile("data\\movies\\" + name, bytes))
            return false;
    }
    return true;
}
