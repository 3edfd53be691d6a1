/*
 * Builds small PK4 archives with BuildPk4 and derives the damaged ones by overwriting a single
 * integer or cutting the end.
 */
#include "Seeds/Seeds.h"

#include "Support/Pk4Writer.h"

SeedSet PackDirectorySeeds()
{
    const std::string good = BuildPk4({{"A.txt", "aaaa"}, {"B.txt", "bbbbbb"}, {"Empty.bin", ""}});
    // The offsets count 8 header bytes and 74 bytes per entry: 8 + 74 + 4 = 86 lies in the second
    // entry, and 8 + 8 = 16 in the first.
    return {
        {"three-entries", good},
        {"short-entries", BuildPk4({{"Terrain.tga", "tga"}, {"Sky.dds", "dds!"}}, 1001)},
        {"same-name-twice", BuildPk4({{"Same.txt", "first"}, {"same.TXT", "second"}}, 1002)},
        {"no-entries", BuildPk4({})},
        {"damaged-too-old", WithInt(good, 0, 1000)},
        {"damaged-truncated-header", Truncated(good, 6)},
        {"damaged-negative-count", WithInt(good, 4, -3)},
        {"damaged-directory-past-end", WithInt(good, 4, 0x10000000)},
        {"damaged-entry-past-end", WithInt(good, 8 + 74 + 4, 5000)},
        {"damaged-negative-offset", WithInt(good, 8 + 8, -100)},
    };
}
