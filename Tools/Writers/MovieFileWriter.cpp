/*
 * Builds an uncompressed AVI in memory from the inside out: a body is finished as a string before
 * its id and length are put in front, so no length needs patching later. The stream headers come
 * first, then one walk over the frames fills the picture data, the sound data and the index side
 * by side. The sample content is computed from frame number, position and size alone, so a reader
 * of the file can work out the expected colours again.
 */
#include "Writers/MovieFileWriter.h"

namespace {

void Le(std::string& out, uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// The length leaves out the padding byte that keeps the next chunk at an even offset: a 5-byte
// body is stored with length 5 but takes 8 + 5 + 1 = 14 bytes.
void Chunk(std::string& out, const char* id, const std::string& body)
{
    out.append(id, 4);
    Le(out, uint32_t(body.size()));
    out += body;
    if (body.size() % 2)
        out.push_back(0);
}

std::string List(const char* kind, const std::string& body)
{
    std::string list;
    Chunk(list, "LIST", std::string(kind, 4) + body);
    return list;
}

// Gives the 56 bytes of a "strh" body. Rate divided by scale is the units per second: frames for
// the video, samples for the sound.
std::string StreamHeader(const char* type, uint32_t scale, uint32_t rate, uint32_t length, uint32_t bufferSize,
                         uint32_t sampleSize, int32_t width, int32_t height)
{
    std::string h(type, 4);
    Le(h, 0);          // handler
    Le(h, 0);          // flags
    Le(h, 0);          // priority and language
    Le(h, 0);          // initial frames
    Le(h, scale);
    Le(h, rate);
    Le(h, 0);          // start
    Le(h, length);
    Le(h, bufferSize);
    Le(h, 0xFFFFFFFFu); // quality
    Le(h, sampleSize);
    Le(h, 0, 2);
    Le(h, 0, 2);
    Le(h, uint32_t(width), 2);
    Le(h, uint32_t(height), 2);
    return h;
}

} // namespace

// The frame rate must be above 0, as it is a divisor even without sound.
std::string WriteMovieFile(const MovieFileContent& movie)
{
    const uint32_t frameBytes = uint32_t(movie.width) * uint32_t(movie.height) * 4;
    const uint32_t frames = uint32_t(movie.frames.size());
    // Whole samples only: 8000 Hz at 10 frames a second gives 800 bytes a frame. A sound rate
    // below the frame rate gives 0, and the file then has no sound stream.
    const uint32_t soundPerFrame = movie.soundRate > 0 ? uint32_t(movie.soundRate / movie.framesPerSecond) : 0;
    const uint32_t streams = soundPerFrame ? 2 : 1;

    std::string avih;
    Le(avih, uint32_t(1000000 / movie.framesPerSecond));
    Le(avih, (frameBytes + soundPerFrame) * uint32_t(movie.framesPerSecond));
    Le(avih, 0);
    Le(avih, 0x10); // has an index
    Le(avih, frames);
    Le(avih, 0);
    Le(avih, streams);
    Le(avih, frameBytes);
    Le(avih, uint32_t(movie.width));
    Le(avih, uint32_t(movie.height));
    avih.append(16, '\0');

    std::string bitmap;
    Le(bitmap, 40);
    Le(bitmap, uint32_t(movie.width));
    Le(bitmap, uint32_t(movie.height)); // positive: rows bottom-up
    Le(bitmap, 1, 2);
    Le(bitmap, 32, 2);
    Le(bitmap, 0); // uncompressed
    Le(bitmap, frameBytes);
    Le(bitmap, 0);
    Le(bitmap, 0);
    Le(bitmap, 0);
    Le(bitmap, 0);

    std::string videoList;
    Chunk(videoList, "strh", StreamHeader("vids", 1, uint32_t(movie.framesPerSecond), frames, frameBytes, 0,
                                          movie.width, movie.height));
    Chunk(videoList, "strf", bitmap);
    std::string header;
    Chunk(header, "avih", avih);
    header += List("strl", videoList);
    if (soundPerFrame) {
        std::string wave;
        Le(wave, 1, 2); // PCM
        Le(wave, 1, 2);
        Le(wave, uint32_t(movie.soundRate));
        Le(wave, uint32_t(movie.soundRate));
        Le(wave, 1, 2);
        Le(wave, 8, 2);
        std::string soundList;
        Chunk(soundList, "strh", StreamHeader("auds", 1, uint32_t(movie.soundRate), soundPerFrame * frames,
                                              soundPerFrame, 1, 0, 0));
        Chunk(soundList, "strf", wave);
        header += List("strl", soundList);
    }

    std::string movi = "movi";
    std::string index;
    for (const std::vector<uint32_t>& picture : movie.frames) {
        std::string data;
        data.reserve(frameBytes);
        // An empty picture is a dropped frame: an empty chunk, which players skip.
        for (int32_t row = picture.empty() ? -1 : movie.height - 1; row >= 0; --row) {
            for (int32_t x = 0; x < movie.width; ++x) {
                const size_t at = size_t(row) * size_t(movie.width) + size_t(x);
                // Lowest byte first turns 0xAARRGGBB into B, G, R, A. Pixels beyond the end of a
                // short picture become opaque black.
                Le(data, at < picture.size() ? picture[at] : 0xFF000000u);
            }
        }
        index += "00db";
        Le(index, 0x10); // key frame
        // Offsets count from the "movi" word and must be taken before Chunk appends. The first is
        // 4; after a 32 × 24 picture of 8 + 3072 bytes the sound chunk starts at 3084.
        Le(index, uint32_t(movi.size()));
        Le(index, uint32_t(data.size()));
        Chunk(movi, "00db", data);
        if (soundPerFrame) {
            index += "01wb";
            Le(index, 0x10);
            Le(index, uint32_t(movi.size()));
            Le(index, soundPerFrame);
            // Unsigned 8-bit samples have their zero level at 0x80, so this is silence.
            Chunk(movi, "01wb", std::string(soundPerFrame, char(0x80)));
        }
    }
    std::string body = "AVI ";
    body += List("hdrl", header);
    std::string moviList;
    // The text already starts with its kind, which List would add a second time.
    Chunk(moviList, "LIST", movi);
    body += moviList;
    Chunk(body, "idx1", index);
    std::string file;
    Chunk(file, "RIFF", body);
    return file;
}

uint32_t SampleMoviePixel(int32_t frame, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Dividing by the width less one brings the last column to 255; a width of 1 divides by 1
    // instead of 0.
    const uint32_t red = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
    const uint32_t green = uint32_t(y * 255 / (height > 1 ? height - 1 : 1));
    const uint32_t blue = uint32_t((frame * 37) & 0xFF);
    // Two columns wide at an even column, so that a 4:2:0 picture keeps it whole.
    const int32_t pairs = width / 2 > 0 ? width / 2 : 1;
    // At width 32 there are 16 pairs: frame 1 whitens columns 0 and 1, frame 2 columns 2 and 3,
    // and frame 17 is back at the start.
    if (x / 2 == (frame - 1) % pairs)
        return 0xFFFFFFFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

MovieFileContent SampleMovieContent(int32_t frames, int32_t width, int32_t height, int32_t soundRate)
{
    MovieFileContent movie;
    movie.width = width;
    movie.height = height;
    movie.soundRate = soundRate;
    for (int32_t frame = 1; frame <= frames; ++frame) {
        std::vector<uint32_t> picture(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                picture[size_t(y) * size_t(width) + size_t(x)] = SampleMoviePixel(frame, x, y, width, height);
        movie.frames.push_back(std::move(picture));
    }
    return movie;
}
