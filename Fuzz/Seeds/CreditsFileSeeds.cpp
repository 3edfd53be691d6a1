/*
 * Supplies credits texts with styled headings, plain lines and separators, then malformed stars,
 * an overlong line and blank lines.
 */
#include "Seeds/Seeds.h"

#include <string>

SeedSet CreditsFileSeeds()
{
    std::string many;
    // Styles cycle 1, 2, 3 over the 300 lines: name 0 gets 1, name 2 gets 3.
    for (int32_t i = 0; i < 300; ++i)
        many += "*" + std::to_string(1 + i % 3) + "Name " + std::to_string(i) + "\n";
    return {
        {"sample", "*3Velmora Demo\n-\n*2Design\nSomeone\r\nSomeone else\n-\n*3Thank you\n"},
        {"no-final-break", "*2Heading\nLast line"},
        {"damaged-short-star", "*2\n*\n*1x\nplain\n"},
        {"damaged-style", "*0Zero\n*4Four\n*xName\n*9\n*2Good\n"},
        {"damaged-long-line", "*2" + std::string(3000, 'n') + "\nafter\n"},
        {"too-many-lines", many},
        {"blank-lines", "\n\n\r\n-\n\n"},
    };
}
