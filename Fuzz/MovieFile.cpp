// The movie layer over a fuzzed file in memory, as a movie control plays it: opened (its kind told
// by the bytes), stepped through its frames with copies, sent back to a frame and closed. A movie
// that opens must keep its size within the bounds and its current frame within its count.
#include "Platform/Movie/Movie.h"

#include "Support/FuzzSupport.h"

#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    const int32_t movie = MovieOpenMemory(data, int32_t(size), 0);
    if (!movie) {
        FUZZ_CHECK(MovieLastError()[0] != 0);
        return 0;
    }
    const int32_t width = MovieWidth(movie), height = MovieHeight(movie);
    FUZZ_CHECK(width > 0 && width <= kMovieMaxSide && height > 0 && height <= kMovieMaxSide);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    FUZZ_CHECK(MovieCopyFrame(movie, pixels.data(), width, width, height) == 1);
    for (int32_t step = 0; step < 40; ++step) {
        if (!MovieNextFrame(movie))
            std::this_thread::yield();
        MovieCopyFrame(movie, pixels.data(), width, width, height);
        FUZZ_CHECK(MovieCurrentFrame(movie) >= 1 && MovieCurrentFrame(movie) <= MovieFrameCount(movie));
    }
    MovieGoto(movie, MovieFrameCount(movie) / 2 + 1);
    MovieCopyFrame(movie, pixels.data(), width, width, height);
    MovieClose(movie);
    return 0;
}
