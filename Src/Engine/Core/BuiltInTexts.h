#pragma once
// Texts the program carries itself: corrections layered over the language file for each interface
// language, and the few messages that must read sensibly before any language file is loaded.

#include <cstdint>

constexpr int32_t kScenarioMapTitleCount = 28;
constexpr int32_t kFirstScenarioMapTitle = 3940;

// The English titles of the scenario maps, texts 3940 to 3967.
extern const char* const kScenarioMapTitles[kScenarioMapTitleCount];

// The built-in correction of a text for the interface language (0 English .. 4 Spanish), or null
// when the language file's text stands.
const char* GetBuiltInCorrection(int32_t language, int32_t number);

// The English text of a message with which the core services end the program (the fatal-error box,
// file and pack errors), used when the language file has none: it may not be loaded yet, or be the
// missing file itself, and a fatal end must not show an empty box. Else null.
const char* GetBuiltInFallback(int32_t number);
