#pragma once
// File names of screenshots: "ScreenShots\KVX_<time>.jpg" or ".tga", the time as month, day,
// year modulo 100, hour, minute, second.

#include <cstdint>

struct OsDateTime;

// Single screenshots write each number with two digits ("03_03_24__14_05_09"); tiled ones write
// plain numbers ("3_3_24__14_5_9").
void ComposeScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg);
// The name, or, when a file of that name exists already (two pictures in one second), the first
// free one of the name with "_2", "_3" ... before its extension. False when none is free.
bool ChooseScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg);
