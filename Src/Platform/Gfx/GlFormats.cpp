// The device's formats as OpenGL holds them. Colour words are ARGB in host order (little-endian:
// the bytes B, G, R, A), which OpenGL reads as BGRA with reversed packed types.
#include "Platform/Gfx/GlFrame.h"

namespace {
// S3TC is an extension rather than core OpenGL, so its two tokens are spelled out here.
constexpr GLenum kGlCompressedDxt1 = 0x83F1; // RGBA S3TC DXT1
constexpr GLenum kGlCompressedDxt3 = 0x83F2; // RGBA S3TC DXT3
} // namespace

// Bytes of one pixel. The block-compressed formats have no such size and fall to 0 like unknown
// ones, so the size of a DXT level has to come from GlLevelBytes.
int32_t GfxFormatBytes(int32_t format)
{
    switch (format) {
    case kGfxFormatA8R8G8B8:
    case kGfxFormatX8R8G8B8:
    case kGfxFormatA2B10G10R10:
    case kGfxFormatD24S8:
    case kGfxFormatD24X8:
        return 4;
    case kGfxFormatR8G8B8:
        return 3;
    case kGfxFormatR5G6B5:
    case kGfxFormatX1R5G5B5:
    case kGfxFormatA1R5G5B5:
    case kGfxFormatA4R4G4B4:
    case kGfxFormatA8R3G3B2:
    case kGfxFormatX4R4G4B4:
    case kGfxFormatV8U8:
    case kGfxFormatD16Lockable:
    case kGfxFormatD16:
    case kGfxFormatIndex16:
        return 2;
    default:
        return 0;
    }
}

// An unknown format gives internalFormat 0, on which the GlTexture constructor stops before it
// makes an object. The opaque flag marks formats without usable alpha bits; the texture then
// forces its alpha to 1 by a swizzle.
GlFormat GlFormatOf(int32_t format)
{
    switch (format) {
    case kGfxFormatA8R8G8B8:
        // The reversed type puts the first component in the lowest bits: 0xFF102030 gives blue
        // 0x30, green 0x20, red 0x10 and alpha 0xFF.
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, false};
    case kGfxFormatX8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, true};
    case kGfxFormatR5G6B5:
        // Not reversed, unlike its neighbours: this type puts the first component in the highest
        // bits, where the word has its red, so the order is RGB.
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, true};
    case kGfxFormatX1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, true};
    case kGfxFormatA1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false};
    case kGfxFormatA4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false};
    case kGfxFormatX4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, true};
    case kGfxFormatV8U8: // the low byte is u, the high byte v
        return {GL_RG8_SNORM, GL_RG, GL_BYTE, false, true};
    case kGfxFormatDxt1:
        return {kGlCompressedDxt1, 0, 0, true, false};
    case kGfxFormatDxt3:
        return {kGlCompressedDxt3, 0, 0, true, false};
    default:
        return {0, 0, 0, false, false};
    }
}

GLenum GlDepthFormatOf(int32_t format)
{
    switch (format) {
    case kGfxFormatD16:
    case kGfxFormatD16Lockable:
        return GL_DEPTH_COMPONENT16;
    case kGfxFormatD24X8:
        return GL_DEPTH_COMPONENT24;
    case kGfxFormatD24S8:
        return GL_DEPTH24_STENCIL8;
    default:
        return 0;
    }
}

uint32_t GlLevelBytes(int32_t format, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (format == kGfxFormatDxt1 || format == kGfxFormatDxt3) {
        // Blocks cover 4x4 pixels and partial ones count whole: 5x5 has 2x2 blocks, 32 bytes in
        // DXT1 and 64 in DXT3, and a 1x1 level still takes one block.
        const uint32_t blocks = uint32_t((width + 3) / 4) * uint32_t((height + 3) / 4);
        return blocks * (format == kGfxFormatDxt1 ? 8u : 16u);
    }
    return uint32_t(width) * uint32_t(height) * uint32_t(GfxFormatBytes(format));
}
