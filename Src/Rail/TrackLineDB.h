#pragma once
// The track lines (gpdTrackLineDB): fixed 36-byte records, initial capacity 100, growth 50. Owned
// by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

class TrackLineDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 36;

    TrackLineDB();
};

extern TrackLineDB* gpdTrackLineDB;
