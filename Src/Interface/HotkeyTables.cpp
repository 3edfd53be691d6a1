// The key-name table and the game's 113 actions: their name texts, default keys and modifiers,
// flags (D developer only, T allowed in the tutorial, U on key up) and the default keys of the
// other languages.
#include "Interface/HotkeyTables.h"

namespace {

using Hotkeys::kCtrl;
using Hotkeys::kShift;

// Holds the constant data that the binding code works from, with no logic of its own. The name
// table decides which keys can be bound, since IsValidKey accepts a key only if a usable row holds
// it. RegisterAll walks the action rows from top to bottom and passes each to Register, which
// picks the language default, so a row's position becomes its order in the listing and in the
// bindings file. When two rows ask for the same key and modifier, the later row takes the key and
// the earlier action ends up unbound.
constexpr int32_t kNone = Hotkeys::kNoKey;
// These are Windows virtual key codes, not characters, and they must match the key value of an
// event because Dispatch uses that value directly as a list index.
constexpr int32_t kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D, kPause = 0x13, kEscape = 0x1B, kSpace = 0x20;
// Dispatch drops a lone Shift for these four keys, so their defaults below carry no kShift.
constexpr int32_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
// The arrows do keep Shift: plain and shifted arrows are separate actions in rows 67 to 74.
constexpr int32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// Windows normally reports Print Screen to a window only when it is released, so both of its
// actions carry kHotkeyOnKeyUp.
constexpr int32_t kPrintScreen = 0x2C, kInsert = 0x2D, kDelete = 0x2E;
// The pad digits run on from kPad0, so pad 9 is 0x60 + 9 = 0x69. The operators have gaps between
// their codes and need a constant each.
constexpr int32_t kPad0 = 0x60, kPadMultiply = 0x6A, kPadAdd = 0x6B, kPadSubtract = 0x6D, kPadDivide = 0x6F;
// Function keys are written as an offset from F1, one less than the number on the key: F12 is kF1
// + 11 = 0x7B.
constexpr int32_t kF1 = 0x70, kScrollLock = 0x91;
// Plus, comma, minus and period keep their codes on every keyboard layout, but the characters on
// kSemicolon and kSlash depend on the layout.
constexpr int32_t kSemicolon = 0xBA, kOemPlus = 0xBB, kComma = 0xBC, kOemMinus = 0xBD, kPeriod = 0xBE, kSlash = 0xBF;
// These codes also move with the layout, which is why several actions that use them have other
// defaults per language.
constexpr int32_t kGrave = 0xC0, kOpenBracket = 0xDB, kBackslash = 0xDC, kCloseBracket = 0xDD, kApostrophe = 0xDE;

} // namespace

// IsValidKey scans this table from the top, and a key without a row is refused by Register and
// Rebind. The unbound code 255 has no row on purpose, so callers test for it first. Letters and
// digits can use character constants because their virtual key codes equal the ASCII codes of 'A'
// to 'Z' and '0' to '9'. A new row needs kKeyNameCount raised with it; a count that is too high
// only adds zeroed rows, which are skipped because their usable field is 0.
const KeyNameEntry kKeyNames[kKeyNameCount] = {
    {1, kF1 + 0, 3520, ""},
    {1, kF1 + 1, 3521, ""},
    {1, kF1 + 2, 3522, ""},
    {1, kF1 + 3, 3523, ""},
    {1, kF1 + 4, 3524, ""},
    {1, kF1 + 5, 3525, ""},
    {1, kF1 + 6, 3526, ""},
    {1, kF1 + 7, 3527, ""},
    {1, kF1 + 8, 3528, ""},
    {1, kF1 + 9, 3529, ""},
    {1, kF1 + 10, 3530, ""},
    {1, kF1 + 11, 3531, ""},
    {1, kInsert, 3532, ""},
    {1, kDelete, 3533, ""},
    {1, kHome, 3534, ""},
    {1, kEnd, 3535, ""},
    {1, kPageUp, 3536, ""},
    {1, kPageDown, 3537, ""},
    {1, kUp, 3538, ""},
    {1, kDown, 3539, ""},
    {1, kLeft, 3540, ""},
    {1, kRight, 3541, ""},
    {1, kPad0 + 0, 3542, ""},
    {1, kPad0 + 1, 3543, ""},
    {1, kPad0 + 2, 3544, ""},
    {1, kPad0 + 3, 3545, ""},
    {1, kPad0 + 4, 3546, ""},
    {1, kPad0 + 5, 3547, ""},
    {1, kPad0 + 6, 3548, ""},
    {1, kPad0 + 7, 3549, ""},
    {1, kPad0 + 8, 3550, ""},
    {1, kPad0 + 9, 3551, ""},
    {1, kEscape, 3552, ""},
    {1, kPrintScreen, 3553, ""},
    {1, kOemMinus, 3554, ""},
    {1, kOemPlus, 3555, ""},
    {1, kTab, 3556, ""},
    {1, kPause, 3557, ""},
    {1, kPadAdd, 3558, ""},
    {1, kPadSubtract, 3559, ""},
    {1, kPadDivide, 3560, ""},
    {1, kPadMultiply, 3561, ""},
    {1, kBackspace, 3562, ""},
    {1, kEnter, 3563, ""},
    {1, kSpace, 3564, ""},
    {1, kComma, 3925, ","},
    {1, kPeriod, 3926, "."},
    {1, kBackslash, 3927, "\\"},
    {1, kCloseBracket, 3928, "]"},
    {1, kOpenBracket, 3929, "["},
    {1, kSlash, 3930, "/"},
    {1, kGrave, 3565, ""},
    {1, kScrollLock, 3566, ""},
    {1, kSemicolon, 3931, "Semicolon"},
    {1, kApostrophe, 3932, "'"},
    {1, 'A' + 0, 0, "A"},
    {1, 'A' + 1, 0, "B"},
    {1, 'A' + 2, 0, "C"},
    {1, 'A' + 3, 0, "D"},
    {1, 'A' + 4, 0, "E"},
    {1, 'A' + 5, 0, "F"},
    {1, 'A' + 6, 0, "G"},
    {1, 'A' + 7, 0, "H"},
    {1, 'A' + 8, 0, "I"},
    {1, 'A' + 9, 0, "J"},
    {1, 'A' + 10, 0, "K"},
    {1, 'A' + 11, 0, "L"},
    {1, 'A' + 12, 0, "M"},
    {1, 'A' + 13, 0, "N"},
    {1, 'A' + 14, 0, "O"},
    {1, 'A' + 15, 0, "P"},
    {1, 'A' + 16, 0, "Q"},
    {1, 'A' + 17, 0, "R"},
    {1, 'A' + 18, 0, "S"},
    {1, 'A' + 19, 0, "T"},
    {1, 'A' + 20, 0, "U"},
    {1, 'A' + 21, 0, "V"},
    {1, 'A' + 22, 0, "W"},
    {1, 'A' + 23, 0, "X"},
    {1, 'A' + 24, 0, "Y"},
    {1, 'A' + 25, 0, "Z"},
    {1, '0' + 0, 0, "0"},
    {1, '0' + 1, 0, "1"},
    {1, '0' + 2, 0, "2"},
    {1, '0' + 3, 0, "3"},
    {1, '0' + 4, 0, "4"},
    {1, '0' + 5, 0, "5"},
    {1, '0' + 6, 0, "6"},
    {1, '0' + 7, 0, "7"},
    {1, '0' + 8, 0, "8"},
    {1, '0' + 9, 0, "9"},
};

// Empty braces zero the alternatives, which keeps the first default in every language.
// Alternatives must be checked against each other, because later rows win. In German, row 38 moves
// to kSlash, so row 51 moves to kBackslash; had it stayed on kSlash, it would have taken the key
// from row 38. Likewise row 35 goes to kEnd so that row 37 can use kCloseBracket. A row with kNone
// is still registered and can be given a key by name. The name text also links the row to its
// command, so changing it can detach the handler.
const HotkeyActionRow kHotkeyActionRows[Hotkeys::kActionCount] = {
    {3400, kF1, 0, 0, {}}, // 0
    {3401, kF1 + 1, 0, 0, {}}, // 1
    {3402, kF1 + 2, 0, 0, {}}, // 2
    {3403, kF1 + 3, 0, 0, {}}, // 3
    {3404, kF1 + 4, 0, 0, {}}, // 4
    {3405, kF1 + 5, 0, kHotkeyTutorial, {}}, // 5
    {3406, kF1 + 6, 0, 0, {}}, // 6
    {3407, kF1 + 7, 0, 0, {}}, // 7
    {3408, kF1 + 6, kShift, 0, {}}, // 8
    {3409, kF1 + 7, kShift, 0, {}}, // 9
    {3410, kF1 + 8, 0, kHotkeyTutorial, {}}, // 10
    {3411, kF1 + 10, 0, kHotkeyTutorial, {}}, // 11
    {3412, kF1 + 11, 0, kHotkeyTutorial, {}}, // 12
    {3413, kScrollLock, 0, 0, {}}, // 13
    {3414, kGrave, 0, kHotkeyTutorial, {{kNone, 0, kBackslash, kNone}, {0, 0, 0, 0}}}, // 14
    {3415, kSpace, 0, 0, {}}, // 15
    {3416, kPrintScreen, 0, kHotkeyTutorial | kHotkeyOnKeyUp, {}}, // 16
    {3417, kPrintScreen, kCtrl, kHotkeyTutorial | kHotkeyOnKeyUp, {}}, // 17
    {3418, 'M', 0, 0, {}}, // 18
    {3419, 'M', kShift, 0, {}}, // 19
    {3420, 'N', 0, 0, {}}, // 20
    {3421, 'D', 0, 0, {}}, // 21
    {3422, 'F', 0, 0, {}}, // 22
    {3423, 'C', 0, 0, {}}, // 23
    {3424, 'C', kShift, 0, {}}, // 24
    {3425, 'T', 0, 0, {}}, // 25
    {3426, 'T', kShift, 0, {}}, // 26
    {3427, 'S', 0, 0, {}}, // 27
    {3428, 'S', kShift, 0, {}}, // 28
    {3429, kPageDown, 0, 0, {}}, // 29
    {3430, kPageUp, 0, 0, {}}, // 30
    {3431, 'L', kCtrl, 0, {}}, // 31
    {3432, 'T', kCtrl, 0, {}}, // 32
    {3433, 'S', kCtrl, 0, {}}, // 33
    {3434, kOpenBracket, 0, 0, {{kHome, kHome, kHome, kHome}, {0, 0, 0, 0}}}, // 34
    {3435, kCloseBracket, 0, 0, {{kEnd, kEnd, kEnd, kEnd}, {0, 0, 0, 0}}}, // 35
    {3436, 'K', 0, 0, {}}, // 36
    {3437, kOemPlus, 0, 0, {{kOemPlus, kCloseBracket, kCloseBracket, kCloseBracket}, {kShift, 0, 0, 0}}}, // 37
    {3438, kOemMinus, 0, 0, {{kOemPlus, kSlash, kSlash, kSlash}, {0, 0, 0, 0}}}, // 38
    {3439, kPause, 0, 0, {}}, // 39
    {3440, kTab, 0, kHotkeyTutorial, {}}, // 40
    {3441, kTab, kShift, kHotkeyTutorial, {}}, // 41
    {3442, 'H', 0, 0, {}}, // 42
    {3443, 'G', 0, 0, {}}, // 43
    {3841, 'G', kShift, 0, {}}, // 44
    {3444, 'N', kShift, 0, {}}, // 45
    {3445, 'E', kShift, 0, {}}, // 46
    {3446, 'W', 0, 0, {}}, // 47
    {3447, 'C', kCtrl, 0, {}}, // 48
    {3448, 'B', kCtrl, 0, {}}, // 49
    {3449, 'H', kShift, 0, {}}, // 50
    {3450, kSlash, 0, 0, {{0, kBackslash, kNone, kNone}, {0, 0, 0, 0}}}, // 51
    {3451, 'Z', kCtrl, 0, {}}, // 52
    {3452, kPeriod, 0, 0, {}}, // 53
    {3453, 'N', kCtrl, 0, {}}, // 54
    {3454, 'L', 0, kHotkeyTutorial, {}}, // 55
    {3455, 'I', 0, kHotkeyTutorial, {}}, // 56
    {3456, 'B', 0, kHotkeyTutorial, {}}, // 57
    {3457, kNone, 0, kHotkeyTutorial, {}}, // 58
    {3458, kNone, 0, kHotkeyTutorial, {}}, // 59
    {3459, kNone, 0, kHotkeyTutorial, {}}, // 60
    {3460, kNone, 0, kHotkeyTutorial, {}}, // 61
    {3461, kNone, 0, kHotkeyTutorial, {}}, // 62
    {3462, kNone, 0, kHotkeyTutorial, {}}, // 63
    {3463, kNone, 0, kHotkeyTutorial, {}}, // 64
    {3464, kNone, 0, kHotkeyTutorial, {}}, // 65
    {3465, 'A', 0, kHotkeyTutorial, {}}, // 66
    {3466, kUp, 0, kHotkeyTutorial, {}}, // 67
    {3467, kDown, 0, kHotkeyTutorial, {}}, // 68
    {3468, kLeft, 0, kHotkeyTutorial, {}}, // 69
    {3469, kRight, 0, kHotkeyTutorial, {}}, // 70
    {3470, kUp, kShift, kHotkeyTutorial, {}}, // 71
    {3471, kDown, kShift, kHotkeyTutorial, {}}, // 72
    {3472, kLeft, kShift, kHotkeyTutorial, {}}, // 73
    {3473, kRight, kShift, kHotkeyTutorial, {}}, // 74
    {3474, '1', 0, 0, {}}, // 75
    {3475, '1', kShift, 0, {}}, // 76
    {3476, '2', 0, 0, {}}, // 77
    {3477, '2', kShift, 0, {}}, // 78
    {3478, '3', 0, 0, {}}, // 79
    {3479, '3', kShift, 0, {}}, // 80
    {3480, '4', 0, 0, {}}, // 81
    {3481, '4', kShift, 0, {}}, // 82
    {3482, '5', 0, 0, {}}, // 83
    {3483, '5', kShift, 0, {}}, // 84
    {3484, '6', 0, 0, {}}, // 85
    {3485, '6', kShift, 0, {}}, // 86
    {3486, '7', 0, 0, {}}, // 87
    {3487, '7', kShift, 0, {}}, // 88
    {3488, '8', 0, 0, {}}, // 89
    {3489, '8', kShift, 0, {}}, // 90
    {3490, '9', 0, 0, {}}, // 91
    {3491, '9', kShift, 0, {}}, // 92
    {3492, '0', 0, 0, {}}, // 93
    {3493, '0', kShift, 0, {}}, // 94
    {3494, '1', kCtrl, kHotkeyDeveloper, {}}, // 95
    {3495, '2', kCtrl, kHotkeyDeveloper, {}}, // 96
    {3496, '3', kCtrl, kHotkeyDeveloper, {}}, // 97
    {3497, '4', kCtrl, kHotkeyDeveloper, {}}, // 98
    {3498, '5', kCtrl, kHotkeyDeveloper, {}}, // 99
    {3499, '6', kCtrl, kHotkeyDeveloper, {}}, // 100
    {3500, kF1 + 1, kShift, kHotkeyDeveloper, {}}, // 101
    {3501, kF1 + 2, kShift, kHotkeyDeveloper, {}}, // 102
    {3502, kF1 + 1, kCtrl, kHotkeyDeveloper, {}}, // 103
    {3503, kF1 + 2, kCtrl, kHotkeyDeveloper, {}}, // 104
    {3504, kPadDivide, 0, kHotkeyDeveloper, {}}, // 105
    {3505, 'W', kShift, kHotkeyDeveloper, {}}, // 106
    {3506, 'L', kShift, kHotkeyDeveloper, {}}, // 107
    {3507, 'G', kCtrl, kHotkeyDeveloper, {}}, // 108
    {3508, 'P', kCtrl, kHotkeyDeveloper, {}}, // 109
    {3509, kPadAdd, 0, kHotkeyDeveloper, {}}, // 110
    {3510, kPadSubtract, 0, kHotkeyDeveloper, {}}, // 111
    {3511, kPadMultiply, 0, kHotkeyDeveloper, {}}, // 112
};
