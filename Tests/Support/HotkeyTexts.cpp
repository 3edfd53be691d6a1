/*
 * Fills a list of numbered texts with generated action names and literal key names, block after
 * block, in the order of their numbers save for a few early additions.
 */
#include "Support/HotkeyTexts.h"

#include <string>

LanguageEntries HotkeyBindingTexts()
{
    LanguageEntries texts;
    for (int32_t n = 3400; n <= 3511; ++n)
        texts.push_back({n, "Action " + std::to_string(n)});
    texts.push_back({3841, "Action 3841"});
    // This number and 3440 are already in the list from the loop above, so both occur twice, with
    // the plain action name first and the looked-up name later.
    texts.push_back({3413, "Toggle Free/Fixed Camera"});
    texts.push_back({3440, "Hide Bottom Interface (Toggle)"});
    for (int32_t n = 0; n < 12; ++n)
        texts.push_back({3520 + n, "F" + std::to_string(n + 1)});
    const char* named[] = {"Insert", "Delete", "Home", "End", "Page Up", "Page Down", "Up", "Down", "Left", "Right"};
    for (int32_t n = 0; n < 10; ++n)
        texts.push_back({3532 + n, named[n]});
    for (int32_t n = 0; n < 10; ++n)
        texts.push_back({3542 + n, "Num " + std::to_string(n)});
    const char* more[] = {"Escape", "Print Screen", "Minus", "Plus",      "Tab",   "Pause", "Num +",
                          "Num -",  "Num /",        "Num *", "Backspace", "Enter", "Space"};
    // Thirteen names fill 3552 to 3564, so the literal block below can go on at 3565; a name added
    // here would collide with it unless that block moves.
    for (int32_t n = 0; n < 13; ++n)
        texts.push_back({3552 + n, more[n]});
    // The punctuation keys' names (3925..3932) are the English texts the program carries itself.
    texts.insert(texts.end(), {{3565, "Grave"}, {3566, "Scroll Lock"}, {3567, "Ctrl+"}, {3568, "Alt+"},
                               {3569, "Shift+"}, {3570, "Num +"}, {3571, "Shift"}, {3572, "Ctrl"}, {3573, "Alt"},
                               {3574, "; key bindings\\n"}, {3575, ";\\n"}, {3576, ""}, {3577, ""}, {3578, ""},
                               {3579, ""}, {3580, ";\\n"}, {3581, "(Keys)\\n"}});
    return texts;
}
