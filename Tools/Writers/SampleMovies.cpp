/*
 * Builds small Bink movies in memory as pairs of file name and bytes, then writes that same list
 * to the movie folder.
 */
#include "Writers/SampleMovies.h"

#include "Platform/Os/Os.h"
#include "Writers/BinkFileWriter.h"
#include "Writers/GameFileWriter.h"
#include "Engine/UI/MovieControl.h"

#include <cstdint>

std::vector<std::pair<std::string, std::string>> SampleMovieFiles()
{
    auto movie = [](int frames) {
        return WriteBinkFile(SampleMovieContent(frames, kSampleMovieWidth, kSampleMovieHeight, 22050));
    };
    // At 10 frames a second the intro's 30 frames last 3 seconds, the 20 of each ending 2.
    std::vector<std::pair<std::string, std::string>> files = {{"intro_01.BIK", movie(kSampleIntroFrames)},
                                                              {"lose.BIK", movie(kSampleEndFrames)},
                                                              {"win.BIK", movie(kSampleEndFrames)}};
    // The campaign's rows of the movie table: the scenario introductions, the campaign's end, the
    // rooms' loops and the transitions between the rooms.
    for (int32_t number = kFirstCampaignMovie; number <= kLastCampaignMovie; ++number)
        if (const MovieRow* row = GetMovieRow(number))
            files.push_back({std::string(row->name) + ".BIK", movie(kSampleCampaignFrames)});
    // Numbers from 11 to 37 without a row were skipped, so at most 3 + 27 = 30 movies return.
    return files;
}

bool WriteSampleMovies()
{
    if (!OsCreateFolders("data\\movies"))
        return false;
    // The whole list exists before the first write; a failed write ends the loop and leaves
    // earlier files in place.
    for (const auto& [name, bytes] : SampleMovieFiles()) {
        if (!WriteGameFile("data\\movies\\" + name, bytes))
            return false;
    }
    return true;
}
