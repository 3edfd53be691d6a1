#pragma once
// The display modes of the adapter as the World lists them, and the rules by which a mode is
// kept and chosen.

#include <cstdint>

#pragma pack(push, 1)
struct DisplayMode {
    int32_t width;
    int32_t height;
    int32_t bits;        // 32 for the 32-bit format, 16 for the 16-bit formats
    int32_t refreshRate; // Hz
    int32_t format;      // 22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5
    uint8_t multisample; // two-sample multisampling works in this format in full screen
};
#pragma pack(pop)
static_assert(sizeof(DisplayMode) == 21);

// Format numbers of the mode records.
enum : int32_t {
    kFormatR8G8B8 = 20,
    kFormatA8R8G8B8 = 21,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
    kFormatX1R5G5B5 = 24,
};

// The standard window sizes, smallest first.
constexpr int32_t kStandardSizeCount = 6;
constexpr int32_t kStandardSizes[kStandardSizeCount][2] = {{512, 384},  {640, 480},   {800, 600},
                                                           {1024, 768}, {1280, 1024}, {1600, 1200}};

// Colour bits of a format: 32 for 22, 16 for 23 and 24, 0 for any other.
int32_t BitsOfModeFormat(int32_t format);
// An adapter mode is listed when it is at least as wide as high, refreshes at most 100 times a
// second and has a format of 32 or 16 bits.
bool IsModeListed(int32_t width, int32_t height, int32_t refreshRate, int32_t format);
// A windowed size that does not fit below the desktop becomes the standard size one below the
// first one that holds it (the smallest when that is the first; 1600 x 1200 when none does).
// Nothing changes in full screen.
void SnapWindowedSize(int32_t& width, int32_t& height, int32_t fullscreen, int32_t desktopWidth,
                      int32_t desktopHeight);
// The largest listed mode not above the asked size and depth, preferring the asked depth (16
// when no mode has 32 bits); the later one of equal modes. Writes the mode's size and depth back.
// With no mode fitting, the first mode. -1 for an empty list.
int32_t ChooseModeIndex(const DisplayMode* modes, int32_t count, int32_t& width, int32_t& height, int32_t& bits);
