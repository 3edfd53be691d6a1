#pragma once
// JPEG pictures in memory through libjpeg's 6b interface. libjpeg's errors return here as a failed
// result; a damaged picture never ends the program.

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes 32-bit ARGB words (rows from the top; alpha is dropped) as a baseline JPEG at the
// quality value, which libjpeg takes as 1..100 (values beyond are held to that range). Replaces
// `out`; false when the encoder fails.
bool EncodeJpeg(const uint32_t* argb, int32_t width, int32_t height, int32_t quality, std::vector<uint8_t>& out);

// The largest side a decoded picture may have.
inline constexpr int32_t kMaxJpegSide = 8192;

// Decodes a JPEG into 32-bit words 0xFFRRGGBB, rows from the top (grey pictures give r = g = b).
// False, with `argb` empty, when the bytes are no JPEG libjpeg can read or a side is beyond
// kMaxJpegSide.
bool DecodeJpeg(const uint8_t* bytes, size_t length, std::vector<uint32_t>& argb, int32_t& width, int32_t& height);

enum class JpegDecodeResult { Decoded, TooLarge, Failed };
// The same with the largest width and height the caller takes (at most kMaxJpegSide): a larger
// picture is refused from its header, before anything is allocated for it.
JpegDecodeResult DecodeJpegWithin(const uint8_t* bytes, size_t length, int32_t maxWidth, int32_t maxHeight,
                                  std::vector<uint32_t>& argb, int32_t& width, int32_t& height);
