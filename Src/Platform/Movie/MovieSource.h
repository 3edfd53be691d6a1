#pragma once
// The movie layer's own parts: where a movie's bytes come from and the demuxer that reads them.
// Only the movie layer includes this file.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A movie's bytes: a file by its program name, or a copy held in memory. Each demuxer reads them
// through its own position, so the picture and the sound can be read apart.
struct MovieSource {
    std::string fileName;                               // "" for a memory movie
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // the memory movie's bytes
};

// One pass over a movie's container, found from its first bytes among the accepted kinds.
class MovieDemuxer {
public:
    MovieDemuxer();
    ~MovieDemuxer();
    MovieDemuxer(const MovieDemuxer&) = delete;
    MovieDemuxer& operator=(const MovieDemuxer&) = delete;

    // Opens the container and reads its stream list: false with a reason when the bytes are missing,
    // of a kind that is not accepted, or damaged.
    bool Open(const MovieSource& source, std::string& reason);
    // The first stream of that kind, -1 when none.
    int32_t FindStream(AVMediaType kind) const;
    // A decoder opened for the stream: null with a reason when its codec is not accepted.
    AVCodecContext* OpenDecoder(int32_t stream, std::string& reason) const;

    AVFormatContext* format = nullptr;

private:
    struct Reader;
    std::unique_ptr<Reader> mReader;
    AVIOContext* mIo = nullptr;
};

// An FFmpeg error code as text.
std::string MovieErrorText(int code);
