#pragma once
// The texts the key bindings read, for tests, fuzz targets and seeds: each action named
// "Action <text number>" but for the two that other parts look up by name, the key names as the
// game's language file gives them, the modifiers and a header of comments ending in a section line.

#include "Support/LanguageFixture.h"

LanguageEntries HotkeyBindingTexts();
