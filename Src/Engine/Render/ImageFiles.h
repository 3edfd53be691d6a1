#pragma once
// The picture files as bytes: uncompressed TGA (read and write), JPEG with the program's alpha
// trailer (read and write) and DDS with DXT3 blocks (read). The texture's loaders read a file's
// bytes from the pack system and decode them here; the writers of Texture build their bytes here.
// Every count and size of a file is checked against the bytes there are before anything is
// allocated or copied.

#include <cstddef>
#include <cstdint>
#include <vector>

// Results of the decoders, the texture's loaders and Texture::LoadImage.
enum : int32_t {
    kImageLoaded = 0,
    kImageTooLarge = 1, // beyond the device's or the texture's size limits
    kImageUnusable = 2, // unreadable, damaged, or not the expected kind of file
};

// The largest picture a loader accepts (the device's and the texture's limits).
struct ImageLimits {
    int32_t maxWidth;
    int32_t maxHeight;
};

// 32-bit ARGB pixels, rows from the top, in a block of AllocateMemory that the taker frees.
struct DecodedImage {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0; // the file's depth
};
void FreeDecodedImage(DecodedImage& image);

// ---- TGA
constexpr int32_t kTgaHeaderBytes = 18;
// Results beside the loaders' 0, 1 and 2: a true-colour TGA of another depth than 24 or 32 bits.
constexpr int32_t kTgaUnsupportedDepth = 3;
constexpr const char* kTgaDepthMessage = "Illegal file - map importer only supports 24 and 32 bit .TGAs";

// The header alone: 0 with the bytes the whole file must have, else 1 (too large), 2 (not an
// uncompressed true-colour TGA, or an empty picture) or kTgaUnsupportedDepth.
int32_t CheckTgaHeader(const uint8_t* header, size_t length, const ImageLimits& limits, int64_t& fileBytes);
// The whole file: the header's result, or 2 when the file is shorter than its header says.
int32_t DecodeTga(const uint8_t* bytes, size_t length, const ImageLimits& limits, DecodedImage& out);
// The 18-byte header and the 32-bit pixels (B, G, R, A), rows in memory order; the descriptor
// says top-down (0x20) when asked, else bottom-up (0). False for an empty or oversized picture.
bool EncodeTga(const uint32_t* argb, int32_t width, int32_t height, bool topDown, std::vector<uint8_t>& out);
// The picture as a top-down TGA file of the program's name, written whole; false on failure.
bool WriteTgaFile(const char* name, const uint32_t* argb, int32_t width, int32_t height);

// ---- JPEG with the alpha trailer
#pragma pack(push, 1)
// The last eight bytes of a JPEG with an alpha plane; the alpha data lies just before them.
struct SAlphaTrailer {
    uint32_t length; // bytes of the alpha data (a packed block with its 16-byte header, or the raw plane)
    uint16_t kind;   // kAlphaPacked or kAlphaRaw
    uint16_t mark;   // kAlphaTrailerMark
};
#pragma pack(pop)
static_assert(sizeof(SAlphaTrailer) == 8);
constexpr uint16_t kAlphaPacked = 0xBABA;
constexpr uint16_t kAlphaRaw = 0xBABB;
constexpr uint16_t kAlphaTrailerMark = 0xBABE;

// Where the JPEG stream ends and the alpha data lies: false (the whole file is the JPEG, no alpha)
// unless the file ends in the mark and the trailer's length fits the file.
bool FindAlphaTrailer(const uint8_t* bytes, size_t length, size_t& jpegLength, size_t& alphaOffset,
                      SAlphaTrailer& trailer);
// The alpha plane of width x height bytes from the trailer's data; 255 wherever the data gives
// none (no trailer, a block that does not unpack to the plane's size, a short raw plane).
void ReadAlphaPlane(const uint8_t* bytes, size_t length, int32_t width, int32_t height, uint8_t* plane);
// 0 with the picture (alpha from the trailer), 1 when a side is beyond the limits (nothing
// decoded), 2 when libjpeg cannot read the stream.
int32_t DecodeJpegWithAlpha(const uint8_t* bytes, size_t length, const ImageLimits& limits, DecodedImage& out);
// Appends the picture as a baseline JPEG of its red, green and blue, followed, when asked, by
// its alpha plane: packed when that makes it smaller, else raw, then the trailer.
bool EncodeJpegWithAlpha(const uint32_t* argb, int32_t width, int32_t height, int32_t quality, bool alpha,
                         std::vector<uint8_t>& out);

// The JPEG at `offset` bytes into a host file (a saved game's thumbnail) as 24-bit pixels (R, G, B,
// rows from the top) in a block of AllocateMemory the caller frees; no trailer is read. Null when
// the file cannot be read, holds no JPEG there, or the picture is larger than 4096 a side.
uint8_t* LoadJpegRgb(const char* fileName, int32_t& width, int32_t& height, int64_t offset);

// ---- DDS (DXT3)
constexpr int32_t kDdsHeaderBytes = 128;
// The DXT3 data of a width x height picture: one 16-byte block per 4 x 4 pixels (partial blocks
// at the right and bottom edges count whole).
int32_t Dxt3Bytes(int32_t width, int32_t height);
// The header alone (at least its first 20 bytes): 0 with the bytes the file must have for its
// first level, else 1 (too large) or 2 (no DDS, or an empty picture).
int32_t CheckDdsHeader(const uint8_t* header, size_t length, const ImageLimits& limits, int64_t& fileBytes);
// 0 with the first level's blocks (a new block of AllocateMemory the taker frees), 1 when a side
// is beyond the limits, 2 when the file is no DDS, names an empty picture or is shorter than its
// first level.
int32_t DecodeDds(const uint8_t* bytes, size_t length, const ImageLimits& limits, uint8_t*& blocks,
                  int32_t& width, int32_t& height);

// DXT3 blocks of a width x height picture to A4R4G4B4 pixels and to ARGB pixels (rows from the top).
void DecodeDxt3ToA4R4G4B4(const uint8_t* blocks, int32_t width, int32_t height, uint16_t* out);
void DecodeDxt3ToArgb(const uint8_t* blocks, int32_t width, int32_t height, uint32_t* out);
