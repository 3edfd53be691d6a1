#pragma once
// The sample movies of the game folder: "intro_01", "lose", "win" and the campaign's as
// "data\movies\<name>.BIK",
// small Bink files of the known picture (Writers/BinkFileWriter.h) with a silent sound track.

#include <string>
#include <utility>
#include <vector>

// The frames of each sample movie at 10 frames a second, and their size.
constexpr int kSampleIntroFrames = 30;
constexpr int kSampleEndFrames = 20;
constexpr int kSampleCampaignFrames = 10;
// The campaign's movie numbers, written as short movies of the same picture.
constexpr int kFirstCampaignMovie = 11;
constexpr int kLastCampaignMovie = 37;
constexpr int kSampleMovieWidth = 48;
constexpr int kSampleMovieHeight = 32;

// Names (with ".BIK") and bytes of the movies.
std::vector<std::pair<std::string, std::string>> SampleMovieFiles();
// Writes them into "data\movies\" of the working directory (the game folder); false on failure.
bool WriteSampleMovies();
