#pragma once
// A writer of small movie files: AVI (RIFF) with uncompressed 32-bit frames, every frame a key
// frame, and an optional silent 8-bit PCM sound track, with the index the players seek through.
// The sample movies of the game folder, the tests and the fuzz seeds use it.

#include <cstdint>
#include <string>
#include <vector>

struct MovieFileContent {
    int32_t width = 32;
    int32_t height = 24;
    int32_t framesPerSecond = 10;
    int32_t soundRate = 0; // Hz of a silent mono track; 0 for none
    // One picture per frame, width × height pixels of 0xAARRGGBB, top row first; an empty one is
    // written as a dropped frame (an empty chunk).
    std::vector<std::vector<uint32_t>> frames;
};

// The file's bytes.
std::string WriteMovieFile(const MovieFileContent& movie);

// The known picture of a sample movie: frame (from 1) of `frames`, pixel (x, y) of a movie of that
// size. A colour ramp with a white bar two columns wide that moves two columns a frame, so that
// every frame differs.
uint32_t SampleMoviePixel(int32_t frame, int32_t x, int32_t y, int32_t width, int32_t height);
// A movie of that many frames of the known picture.
MovieFileContent SampleMovieContent(int32_t frames, int32_t width = 32, int32_t height = 24, int32_t soundRate = 8000);
