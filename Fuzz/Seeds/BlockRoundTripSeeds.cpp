/*
 * Supplies plain byte strings for a round trip: repetitive text, long runs that include zero
 * bytes, a wrapping ramp, and a single byte.
 */
#include "Seeds/Seeds.h"

SeedSet BlockRoundTripSeeds()
{
    std::string text;
    for (int32_t i = 0; i < 40; ++i)
        text += "the railroad runs from the harbour to the mine " + std::to_string(i % 7) + "\n";
    std::string ramp;
    for (int32_t i = 0; i < 1024; ++i)
        ramp += char(i * 7 / 5);
    return {
        {"text", text},
        {"runs", std::string(300, 'a') + std::string(5, 'b') + std::string(200, '\0') + "xyz"},
        {"ramp", ramp},
        {"one-byte", "x"},
    };
}
