/*
 * Builds the program's icon from a character picture. GetProgramIcon answers for one number and
 * hands out a pixel array that IconPixels fills on the first request, translating each character
 * through ColourOf.
 */
#include "Engine/Shell/ProgramIcon.h"

namespace {

// The picture rows must hold this many characters, since the fill loop reads columns 0 to 31
// without looking for the end of the string.
constexpr int32_t kIconSize = 32;

// A locomotive on a rail: '#' body, 'w' windows, 'o' wheels, '=' rail, 's' smoke.
constexpr const char* kMainIcon[kIconSize] = {
    "                                ",
    "                                ",
    "       ss                       ",
    "      ssss   ss                 ",
    "     ssssss ssss                ",
    "      ssss ssssss               ",
    "        ss  ssss                ",
    "         ##                     ",
    "         ##                     ",
    "         ##          ########   ",
    "         ##          ########   ",
    "         ##          #ww##ww#   ",
    "   #################.#ww##ww#   ",
    "   ####################ww##ww#  ",
    "   ##########################   ",
    "   ##########################   ",
    "   ##########################   ",
    "  ############################  ",
    "  ############################  ",
    "   ##########################   ",
    "    oooo   oooo   oooo  oooo    ",
    "   oooooo oooooo oooooooooooo   ",
    "   oo..oo oo..oo oo..oooo..oo   ",
    "   oooooo oooooo oooooooooooo   ",
    "    oooo   oooo   oooo  oooo    ",
    "================================",
    "================================",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// The top byte is the opacity: the smoke's 0xC0 is partly transparent, and a blank gives fully
// transparent 0.
uint32_t ColourOf(char c)
{
    switch (c) {
    case '#':
        return 0xFF2F6F3Fu; // green body
    case 'w':
        return 0xFFE8E0A0u;
    case 'o':
        return 0xFF202020u;
    case '.':
        return 0xFF909090u;
    case '=':
        return 0xFF6A4A2Au;
    case 's':
        return 0xC0B0B0B0u;
    default:
        return 0x00000000u;
    }
}

struct IconPixels {
    uint32_t words[kIconSize * kIconSize];
    IconPixels()
    {
        for (int32_t y = 0; y < kIconSize; ++y)
            for (int32_t x = 0; x < kIconSize; ++x)
                words[y * kIconSize + x] = ColourOf(kMainIcon[y][x]);
    }
};

} // namespace

const uint32_t* GetProgramIcon(int32_t number, int32_t& width, int32_t& height)
{
    // For another number, width and height stay untouched.
    if (number != 130)
        return nullptr;
    // Lives until the program ends, so callers share this one array and must not free it.
    static const IconPixels pixels;
    width = height = kIconSize;
    return pixels.words;
}
