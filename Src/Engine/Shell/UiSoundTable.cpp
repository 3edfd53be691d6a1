// The table of the numbered interface sounds: file and volume of each number.
#include "Engine/Shell/UiSounds.h"

// Fills numbers 0, 1 and 41. GetUiSoundFile returns it like any other name, so a null test does
// not tell these numbers from the rest; only a comparison with this name does.
const char kUiSoundPlaceholder[] = "xxx.wav";

namespace {

// The file member points at constant text that lasts as long as the program, so nobody frees it.
struct UiSound {
    const char* file;
    float volume;
};

// The position in the table is the sound's number, and the numbers beside the rows are only
// comments: a row inserted or removed in the middle renumbers every later sound. Extending the
// table means changing the size here and the limit of 64 in both functions below. One file may
// serve several numbers at different volumes, as ButSmallRectDown.wav does at 0.45 for 4 and 5 and
// at 0.7 for 14 and 15.
const UiSound kUiSounds[65] = {
    {kUiSoundPlaceholder, 1.0f},          // 0
    {kUiSoundPlaceholder, 1.0f},          // 1
    {"ButArrowDown.wav", 1.0f},           // 2
    {"ButArrowUp.wav", 1.0f},             // 3
    {"ButSmallRectDown.wav", 0.45f},      // 4
    {"ButSmallRectDown.wav", 0.45f},      // 5
    {"ButSmallDown.wav", 1.0f},           // 6
    {"ButSmallUp.wav", 1.0f},             // 7
    {"ButSmallSetupDown.wav", 0.7f},      // 8
    {"ButSmallSetupUp.wav", 0.7f},        // 9
    {"ButMediumGameDown.wav", 1.0f},      // 10
    {"ButMediumGameUp.wav", 1.0f},        // 11
    {"ButDefaultDialogDown.wav", 0.82f},  // 12
    {"ButDefaultDialogUp.wav", 0.82f},    // 13
    {"ButSmallRectDown.wav", 0.7f},       // 14
    {"ButSmallRectDown.wav", 0.7f},       // 15
    {"ButMediumSetupDown.wav", 1.0f},     // 16
    {"ButMediumSetupUp.wav", 1.0f},       // 17
    {"ButBigSetupDown.wav", 1.0f},        // 18
    {"ButBigSetupUp.wav", 1.0f},          // 19
    {"ButDefaultDialogDown.wav", 1.0f},   // 20
    {"ButDefaultDialogUp.wav", 1.0f},     // 21
    {"ButMinimizeDown.wav", 0.6f},        // 22
    {"ButMinimizeUp.wav", 0.5f},          // 23
    {"ButMaximizeDown.wav", 0.6f},        // 24
    {"ButMaximizeUp.wav", 0.5f},          // 25
    {"ButMaximizeDown.wav", 0.45f},       // 26
    {"ButMaximizeUp.wav", 0.35f},         // 27
    {"ButMinimizeDown.wav", 0.45f},       // 28
    {"ButMinimizeUp.wav", 0.35f},         // 29
    {"game_time.wav", 1.0f},              // 30
    {"SelectSmall.wav", 0.65f},           // 31
    {"SelectSmall.wav", 1.0f},            // 32
    {"Select.wav", 1.0f},                 // 33
    {"SelectLarge.wav", 1.0f},            // 34
    {"SelectVeryLarge.wav", 1.0f},        // 35
    {"radio_button.wav", 0.85f},          // 36
    {"radio_button.wav", 0.65f},          // 37
    {"checkbox.wav", 0.85f},              // 38
    {"checkbox.wav", 0.65f},              // 39
    {"lampchain.wav", 1.0f},              // 40
    {kUiSoundPlaceholder, 1.0f},          // 41
    {"newspaper_01.wav", 1.0f},           // 42
    {"int_newspaper_close.wav", 1.0f},    // 43
    {"game_time.wav", 1.0f},              // 44
    {"int_test.wav", 0.6f},               // 45
    {"laytrack3.wav", 0.25f},             // 46
    {"build2.wav", 1.0f},                 // 47
    {"error.wav", 1.0f},                  // 48
    {"int_book_open.wav", 1.0f},          // 49
    {"int_book_close.wav", 1.0f},         // 50
    {"int_book_turn_section.wav", 1.0f},  // 51
    {"int_book_turn_page.wav", 1.0f},     // 52
    {"int_book_resort_column.wav", 1.0f}, // 53
    {"int_stock_buy.wav", 1.0f},          // 54
    {"int_stock_sell.wav", 1.0f},         // 55
    {"int_add_station.wav", 1.0f},        // 56
    {"int_bulldoze.wav", 1.0f},           // 57
    {"ching1.wav", 1.0f},                 // 58
    {"ching2.wav", 1.0f},                 // 59
    {"ching3.wav", 1.0f},                 // 60
    {"ching4.wav", 1.0f},                 // 61
    {"int_screenshot.wav", 1.0f},         // 62
    {"Fan.wav", 1.0f},                    // 63
    {"eve_earthquake_01.wav", 1.0f},      // 64
};

} // namespace

// Null for a number outside 0 to 64, such as -1 or 65, so the table is not read past its ends.
const char* GetUiSoundFile(int32_t number)
{
    return number >= 0 && number <= 64 ? kUiSounds[number].file : nullptr;
}

// Uses the same limits as GetUiSoundFile, so a number has both a file and a volume or neither: 46
// gives laytrack3.wav and 0.25, 65 gives null and 0.0.
float GetUiSoundVolume(int32_t number)
{
    return number >= 0 && number <= 64 ? kUiSounds[number].volume : 0.0f;
}
