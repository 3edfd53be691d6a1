/*
 * Checks the translation of SDL keys into Windows virtual keys and scan codes, and of virtual keys
 * with modifiers into characters.
 */
#include "Platform/Window/VirtualKeys.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(VirtualKeysTest, KeysBecomeTheCodesTheBindingsStore)
{
    // The virtual key follows the layout and the scan code the physical place: Q typed on the A
    // position gives 0x51 with 30. Left arrow and keypad 4 share scan code 75, so the extended
    // flag has to tell them apart. A key without codes gives 0 for both.
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scan;
        int32_t virtualKey, scanCode;
        bool extended;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 0x41, 30, false},       {SDLK_q, SDL_SCANCODE_A, 0x51, 30, false}, // layout
        {SDLK_0, SDL_SCANCODE_0, 0x30, 11, false},       {SDLK_F12, SDL_SCANCODE_F12, 0x7B, 88, false},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192, 41, false},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x2C, 55, true},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145, 70, false},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11, 29, false}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11, 29, true},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10, 42, false}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10, 54, false},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0x12, 56, false},   {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25, 75, true},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0x64, 75, false},   {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformVirtualKeyOf(c.key, c.scan), c.virtualKey) << SDL_GetKeyName(c.key);
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails.
        bool extended = !c.extended;
        EXPECT_EQ(PlatformScanCodeOf(c.scan, extended), c.scanCode) << SDL_GetKeyName(c.key);
        EXPECT_EQ(extended, c.extended) << SDL_GetKeyName(c.key);
    }
}

TEST(VirtualKeysTest, CharactersFollowShiftCtrlAndTheLocks)
{
    // Shift and Caps Lock cancel out on letters. Ctrl with A gives 0x41 - 0x40 = 1, and the keypad
    // digit needs Num Lock. 0 means that the key gives no character.
    struct Case {
        int32_t virtualKey;
        uint32_t modifiers;
        int32_t character;
    } cases[] = {
        {0x41, KMOD_NONE, 'a'}, {0x41, KMOD_LSHIFT, 'A'}, {0x41, KMOD_CAPS, 'A'}, {0x41, KMOD_CAPS | KMOD_RSHIFT, 'a'},
        {0x41, KMOD_LCTRL, 1},  {0x31, KMOD_LSHIFT, '!'}, {0xBA, KMOD_NONE, ';'}, {0xDE, KMOD_LSHIFT, '"'},
        {0x0D, KMOD_NONE, '\r'}, {0x20, KMOD_LCTRL, 0},   {0x64, KMOD_NUM, '4'},  {0x64, KMOD_NONE, 0},
        {0x7B, KMOD_NONE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformCharacterOf(c.virtualKey, c.modifiers), c.character) << c.virtualKey << " " << c.modifiers;
}

} // namespace
