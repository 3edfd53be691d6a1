#pragma once
// A writer of small Bink movie files (revision "i"): every frame a key frame of raw 8 x 8 blocks, so
// each pixel's Y, U and V values lie in the file as they are, with a silent sound track when asked.
// The picture is turned from 32-bit colours into 4:2:0 YUV; width and height are multiples of 16.

#include "Writers/MovieFileWriter.h"

#include <cstdint>
#include <string>

// The file's bytes of the movie's frames, with a silent mono track at 22,050 Hz when its sound rate is
// above 0; empty for a size that is not a multiple of 16.
std::string WriteBinkFile(const MovieFileContent& movie);
