#pragma once
// The working state that one pack or unpack call shares with its coder: the input read in chunks
// of 32,768 bytes (the progress callback runs after each chunk is taken) and the bounded output.
// Lives on the caller's stack; nothing here is shared between calls.

#include "Engine/Core/BlockCodec.h"

#include <cstdint>
#include <cstring>

constexpr int32_t kCodecChunkSize = 32768;

struct CodecInput {
    const uint8_t* data = nullptr;
    int32_t length = 0;
    int32_t position = 0;
    int32_t chunkEnd = 0; // the chunk taken so far ends here
    PackProgressFn progress = nullptr;

    // The next byte, or -1 at the end of the input.
    int32_t Next()
    {
        if (position >= chunkEnd && !TakeChunk())
            return -1;
        return data[position++];
    }

    bool TakeChunk()
    {
        if (chunkEnd >= length)
            return false;
        chunkEnd = length - chunkEnd > kCodecChunkSize ? chunkEnd + kCodecChunkSize : length;
        if (progress)
            progress(int32_t(int64_t(chunkEnd) * 100 / length));
        return true;
    }
};

struct CodecOutput {
    uint8_t* data = nullptr;
    int32_t capacity = 0;
    int32_t written = 0;

    // False, writing nothing, when the byte would pass the capacity.
    bool Put(uint8_t byte)
    {
        if (written >= capacity)
            return false;
        data[written++] = byte;
        return true;
    }

    bool PutBytes(const uint8_t* bytes, int32_t count)
    {
        if (count > capacity - written)
            return false;
        std::memcpy(data + written, bytes, size_t(count));
        written += count;
        return true;
    }
};

// The coders. Packing writes the block header (sizes 0) and the packed data; unpacking starts at
// the block header, checks its header size and method and skips it. Results as PackBlock's.
int32_t PackLzss(CodecInput& in, CodecOutput& out);
int32_t UnpackLzss(CodecInput& in, CodecOutput& out);
int32_t PackRunLength(CodecInput& in, CodecOutput& out);
int32_t UnpackRunLength(CodecInput& in, CodecOutput& out);

// Writes a header with packed and unpacked size 0; false when it does not fit.
bool PutBlockHeader(CodecOutput& out, int32_t method);
// Reads and checks the 16 header bytes of a block being unpacked by `method`.
int32_t SkipBlockHeader(CodecInput& in, int32_t method);
