#pragma once
// The numbered interface sounds of buttons, windows and events.

#include <cstdint>

struct SoundSample;

// Plays interface sound n (2..64) at its table volume and the pan, once; the sample's record, or
// null for other numbers, while suppressed, or when it does not play.
SoundSample* PlayUiSound(int32_t number, float pan);
// The file and volume of entry n (0..64), null past the table.
const char* GetUiSoundFile(int32_t number);
float GetUiSoundVolume(int32_t number);
// The file name of the table's unused entries (0, 1 and 41); no such file exists.
extern const char kUiSoundPlaceholder[];

// While above 0 no interface sound plays; window code raises it around changes that would
// otherwise click.
extern int32_t giUiSoundSuppress;
