#pragma once
// The display cards the automatic graphics configuration knows by their adapter names.

#include <cstdint>

struct DisplayCardRow {
    const char* first;   // text that must occur in the adapter name
    const char* second;  // and this one too, when not empty
    float gamma;
    int32_t capturedCursor;
    int32_t quirk;
    float speedFactor;
};

// The row of the card table matching the adapter name (letter case ignored, at most its first 100
// characters looked at; the first matching row wins), or -1.
int32_t MatchDisplayCard(const char* adapterName);
int32_t MatchDisplayCard();
const DisplayCardRow& GetDisplayCardRow(int32_t row);
