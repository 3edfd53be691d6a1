/*
 * Translates between SDL keys, Windows virtual-key codes and set-1 scan codes, mostly through one
 * table of physical keys that is searched in both directions. Letters and digits have no rows
 * there: their virtual key comes from the layout's key code where possible, their scan code from
 * the physical place. Characters are worked out from the virtual key and the modifiers alone, with
 * US pairs for Shift. No state is kept between calls, and 0 stands for no answer in the public
 * functions.
 */
#include "Platform/Window/VirtualKeys.h"

#include <SDL.h>

namespace {

// One physical key. Rows may share a virtual key and a scan code, as Return and keypad Enter do
// with 0x0D and 28; then `extended` alone tells them apart. Row order matters to
// PlatformSdlScancodeOf, which takes the first match.
struct ScanEntry {
    SDL_Scancode sdl;
    int32_t virtualKey;
    int32_t scanCode;
    bool extended;
};

// Keys whose virtual key follows the physical key (everything but letters and digits, which
// follow the layout through the key code).
constexpr ScanEntry kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x1B, 1, false},
    {SDL_SCANCODE_MINUS, 0xBD, 12, false},
    {SDL_SCANCODE_EQUALS, 0xBB, 13, false},
    {SDL_SCANCODE_BACKSPACE, 0x08, 14, false},
    {SDL_SCANCODE_TAB, 0x09, 15, false},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 26, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 27, false},
    {SDL_SCANCODE_RETURN, 0x0D, 28, false},
    {SDL_SCANCODE_LCTRL, 0x11, 29, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 39, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 40, false},
    {SDL_SCANCODE_GRAVE, 0xC0, 41, false},
    {SDL_SCANCODE_LSHIFT, 0x10, 42, false},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 43, false},
    {SDL_SCANCODE_COMMA, 0xBC, 51, false},
    {SDL_SCANCODE_PERIOD, 0xBE, 52, false},
    {SDL_SCANCODE_SLASH, 0xBF, 53, false},
    {SDL_SCANCODE_RSHIFT, 0x10, 54, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 55, false},
    {SDL_SCANCODE_LALT, 0x12, 56, false},
    {SDL_SCANCODE_SPACE, 0x20, 57, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 58, false},
    {SDL_SCANCODE_F1, 0x70, 59, false},
    {SDL_SCANCODE_F2, 0x71, 60, false},
    {SDL_SCANCODE_F3, 0x72, 61, false},
    {SDL_SCANCODE_F4, 0x73, 62, false},
    {SDL_SCANCODE_F5, 0x74, 63, false},
    {SDL_SCANCODE_F6, 0x75, 64, false},
    {SDL_SCANCODE_F7, 0x76, 65, false},
    {SDL_SCANCODE_F8, 0x77, 66, false},
    {SDL_SCANCODE_F9, 0x78, 67, false},
    {SDL_SCANCODE_F10, 0x79, 68, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 69, false},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 70, false},
    {SDL_SCANCODE_KP_7, 0x67, 71, false},
    {SDL_SCANCODE_KP_8, 0x68, 72, false},
    {SDL_SCANCODE_KP_9, 0x69, 73, false},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 74, false},
    {SDL_SCANCODE_KP_4, 0x64, 75, false},
    {SDL_SCANCODE_KP_5, 0x65, 76, false},
    {SDL_SCANCODE_KP_6, 0x66, 77, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 78, false},
    {SDL_SCANCODE_KP_1, 0x61, 79, false},
    {SDL_SCANCODE_KP_2, 0x62, 80, false},
    {SDL_SCANCODE_KP_3, 0x63, 81, false},
    {SDL_SCANCODE_KP_0, 0x60, 82, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 83, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 86, false},
    {SDL_SCANCODE_F11, 0x7A, 87, false},
    {SDL_SCANCODE_F12, 0x7B, 88, false},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 28, true},
    {SDL_SCANCODE_RCTRL, 0x11, 29, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 53, true},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 55, true},
    {SDL_SCANCODE_RALT, 0x12, 56, true},
    {SDL_SCANCODE_PAUSE, 0x13, 69, true},
    {SDL_SCANCODE_HOME, 0x24, 71, true},
    {SDL_SCANCODE_UP, 0x26, 72, true},
    {SDL_SCANCODE_PAGEUP, 0x21, 73, true},
    {SDL_SCANCODE_LEFT, 0x25, 75, true},
    {SDL_SCANCODE_RIGHT, 0x27, 77, true},
    {SDL_SCANCODE_END, 0x23, 79, true},
    {SDL_SCANCODE_DOWN, 0x28, 80, true},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 81, true},
    {SDL_SCANCODE_INSERT, 0x2D, 82, true},
    {SDL_SCANCODE_DELETE, 0x2E, 83, true},
    {SDL_SCANCODE_LGUI, 0x5B, 91, true},
    {SDL_SCANCODE_RGUI, 0x5C, 92, true},
    {SDL_SCANCODE_APPLICATION, 0x5D, 93, true},
};

// The result points into the static table, so it stays valid. Letters and digits give null, and
// callers handle them separately.
const ScanEntry* FindScan(int32_t sdlScancode)
{
    for (const ScanEntry& entry : kScanTable) {
        if (int32_t(entry.sdl) == sdlScancode)
            return &entry;
    }
    return nullptr;
}

// Set-1 scan codes of the letter and digit keys by their physical place.
int32_t LetterOrDigitScanCode(int32_t sdlScancode)
{
    // Indexed from A to Z: A is 30, B is 48 and Z is 44. The codes follow the keyboard's rows, not
    // the alphabet, so they cannot be computed.
    static constexpr int32_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return kLetters[sdlScancode - SDL_SCANCODE_A];
    // SDL numbers the digit keys 1 to 9 and then 0, as they lie on the keyboard, so one formula
    // serves all ten: 1 gives 2, 9 gives 10 and 0 gives 11.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_0)
        return 2 + (sdlScancode - SDL_SCANCODE_1);
    return 0;
}

// Shifted characters of the US layout's keys that are not letters.
int32_t ShiftedCharacter(int32_t plain)
{
    // The two strings are read in parallel, so an addition to one needs its partner at the same
    // index in the other: '2' at index 1 pairs with '@'.
    static constexpr char kPlain[] = "1234567890-=[]\\;',./`";
    static constexpr char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    for (int32_t i = 0; kPlain[i]; ++i) {
        if (kPlain[i] == plain)
            return kShifted[i];
    }
    return plain;
}

} // namespace

int32_t PlatformVirtualKeyOf(int32_t sdlKeycode, int32_t sdlScancode)
{
    // Letters and digits follow the keyboard layout, as Windows maps them.
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z')
        return sdlKeycode - 'a' + 'A';
    if (sdlKeycode >= '0' && sdlKeycode <= '9')
        return sdlKeycode;
    // Comes after the key code tests, so a letter or digit from the layout wins over the physical
    // key.
    if (const ScanEntry* entry = FindScan(sdlScancode))
        return entry->virtualKey;
    // Reached when the layout gives neither a Latin letter nor a digit, as on a Cyrillic layout.
    // The physical place then decides, so shortcuts on letter keys still have a virtual key.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return 'A' + (sdlScancode - SDL_SCANCODE_A);
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return '1' + (sdlScancode - SDL_SCANCODE_1);
    // Kept apart because '0' comes before '1' in ASCII but after 9 in SDL's order; the formula
    // above would give ':' for it.
    if (sdlScancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

int32_t PlatformScanCodeOf(int32_t sdlScancode, bool& extended)
{
    // Set first, so letters, digits and unknown keys all report no prefix.
    extended = false;
    if (const int32_t code = LetterOrDigitScanCode(sdlScancode))
        return code;
    if (const ScanEntry* entry = FindScan(sdlScancode)) {
        extended = entry->extended;
        return entry->scanCode;
    }
    return 0;
}

int32_t PlatformCharacterOf(int32_t virtualKey, uint32_t sdlModifiers)
{
    const bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (sdlModifiers & KMOD_CTRL) != 0;
    const bool caps = (sdlModifiers & KMOD_CAPS) != 0;
    const bool numLock = (sdlModifiers & KMOD_NUM) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Ctrl with a letter gives a control code whatever Shift and Caps Lock say: Ctrl+C is 67 -
        // 65 + 1 = 3.
        if (ctrl)
            return virtualKey - 'A' + 1;
        // Shift and Caps Lock cancel each other: either one alone gives the capital, both together
        // the small letter.
        return (shift != caps) ? virtualKey : virtualKey - 'A' + 'a';
    }
    // Must follow the letters, the only keys that give a character with Ctrl here; even Return and
    // Escape give 0.
    if (ctrl)
        return 0;
    if (virtualKey >= '0' && virtualKey <= '9')
        return shift ? ShiftedCharacter(virtualKey) : virtualKey;
    // Keypad digits type only with Num Lock on: 0x67 gives '7', or 0 when it is off. The keypad
    // period below follows the same rule, but the keypad operators do not.
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return numLock ? '0' + (virtualKey - 0x60) : 0;
    switch (virtualKey) {
    case 0x20: return ' ';
    case 0x0D: return '\r';
    case 0x08: return '\b';
    case 0x09: return '\t';
    case 0x1B: return 0x1B;
    case 0x6A: return '*';
    case 0x6B: return '+';
    case 0x6D: return '-';
    case 0x6E: return numLock ? '.' : 0;
    case 0x6F: return '/';
    default: break;
    }
    // Holds only the plain characters; Shift goes through ShiftedCharacter, so 0xBA gives ';' and
    // with Shift ':'.
    static constexpr struct {
        int32_t virtualKey;
        char plain;
    } kPunctuation[] = {{0xBA, ';'}, {0xBB, '='}, {0xBC, ','}, {0xBD, '-'}, {0xBE, '.'}, {0xBF, '/'},
                        {0xC0, '`'}, {0xDB, '['}, {0xDC, '\\'}, {0xDD, ']'}, {0xDE, '\''}};
    for (const auto& entry : kPunctuation) {
        if (entry.virtualKey == virtualKey)
            return shift ? ShiftedCharacter(entry.plain) : entry.plain;
    }
    return 0;
}

int32_t PlatformSdlScancodeOf(int32_t virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return SDL_SCANCODE_A + (virtualKey - 'A');
    if (virtualKey >= '1' && virtualKey <= '9')
        return SDL_SCANCODE_1 + (virtualKey - '1');
    if (virtualKey == '0')
        return SDL_SCANCODE_0;
    // The first row wins where keys share a virtual key: 0x11 gives the left Ctrl and 0x0D the
    // main Return, not the keypad's.
    for (const ScanEntry& entry : kScanTable) {
        if (entry.virtualKey == virtualKey)
            return entry.sdl;
    }
    return 0;
}
