#pragma once
// The program's icons, which a Windows program would carry as resources.

#include <cstdint>

// The 32 x 32 picture of icon `number` (130: the main window's icon) as ARGB words, rows from the
// top; null for an icon the program does not have.
const uint32_t* GetProgramIcon(int32_t number, int32_t& width, int32_t& height);
