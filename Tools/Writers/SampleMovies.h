#pragma once
// The sample movies of the game folder: "intro_01", "lose" and "win" as "data\movies\<name>.BIK",
// small AVI files of the known picture (Writers/MovieFileWriter.h) with a silent sound track. The
// players tell a movie's kind by its content, so the name's extension does not matter.

#include <string>
#include <utility>
#include <vector>

// The frames of each sample movie at 10 frames a second.
constexpr int kSampleIntroFrames = 30;
constexpr int kSampleEndFrames = 20;

// Names (with ".BIK") and bytes of the three movies.
std::vector<std::pair<std::string, std::string>> SampleMovieFiles();
// Writes them into "data\movies\" of the working directory (the game folder); false on failure.
bool WriteSampleMovies();
