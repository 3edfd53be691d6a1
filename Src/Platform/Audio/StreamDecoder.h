#pragma once
// Decoders behind the audio layer's streams: a file turned into interleaved 16-bit frames, a piece at
// a time. Used by the worker thread only (and by AudioOpenStream before the stream is shared).

#include <cstdint>
#include <memory>
#include <string>

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;
    virtual int32_t Rate() const = 0;
    virtual int32_t Channels() const = 0;
    // Up to `frames` frames into out (room for frames × channels values): the frames read, 0 at
    // the end, -1 when the rest of the file is damaged.
    virtual int32_t Read(int16_t* out, int32_t frames) = 0;
};

// Opens a WAV or an mp3 file (by its host path; the kind is told by the first bytes). Null, with
// the reason in *reason, when the file is missing or damaged.
std::unique_ptr<StreamDecoder> OpenStreamDecoder(const std::string& hostPath, std::string* reason);

std::unique_ptr<StreamDecoder> OpenWavStreamDecoder(const std::string& hostPath, std::string* reason);
std::unique_ptr<StreamDecoder> OpenMp3StreamDecoder(const std::string& hostPath, std::string* reason);
