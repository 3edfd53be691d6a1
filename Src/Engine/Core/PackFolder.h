#pragma once
// The fatal end with a text of the language file that the pack system's sources share.

#include <cstdint>

// FatalError with text `number` of the language file, %1 and %2 filled.
void PackFatal(int32_t number, const char* a1 = nullptr, const char* a2 = nullptr);
