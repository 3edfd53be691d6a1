#pragma once
// The sound side of a movie: its first sound track decoded whole into a WAV image for the audio
// layer. Used by the movie's worker thread.

#include "Platform/Movie/MovieSource.h"

// The most sound a movie may carry, in frames (about 20 minutes at 48 kHz).
constexpr int64_t kMovieMaxSoundFrames = 64 * 1000 * 1000;

// The first sound track as a 16-bit PCM WAV image (mono or stereo, its own rate): empty with a
// reason when it has none or it is damaged from the start; a track damaged later is cut there.
std::vector<uint8_t> DecodeMovieSound(const MovieSource& source, std::string& reason);
