/*
 * Supplies tree type lists as plain text, one model to a line: ordinary lists, unusual names,
 * broken lines and one very long list.
 */
#include "Seeds/Seeds.h"

#include "Writers/SampleTrees.h"

#include <string>

SeedSet TreeTypesFileSeeds()
{
    std::string crowded;
    // The loop counter at the end keeps all 320 names distinct, although the two numbers before it
    // repeat after 56 lines; i = 9 gives "Decid2_3x9 A 1".
    for (int32_t i = 0; i < 320; ++i)
        crowded += "Decid" + std::to_string(1 + i % 8) + "_" + std::to_string(1 + i % 7) + "x" + std::to_string(i) + " A 1\n";
    return {
        {"sample", SampleTreeTypesText()},
        {"few-families", "Decid1_2 A 1\nFir1_4 b 0.5\nGranite_3 C 2\nWheat1_1 A 1\n"},
        {"no-final-break", "Palm1_3 A 1.5\nPalm1_4"},
        {"unknown-family", "Baobab_4 B 2\nbush1_7 A 1\n"},
        {"damaged-digit", "Decid1_9 A 1\nDecid1_0 A 1\nDecid1_ A 1\nDecid1_3 A 1\n"},
        {"damaged-fourth-model", "Fir1_2 A 1\nFir1_2b A 1\nFir1_2c A 1\nFir1_2d A 1\n"},
        {"damaged-long-name", std::string(90, 'x') + "_2 A 1\nPine1_4 A 1\n"},
        {"damaged-no-size", "Decid1_2 A 1\nStump A 1\nDecid1_3 A 1\n"},
        {"damaged-fields", "Decid1_2\nDecid1_3 A\nDecid1_4 A notanumber\n\t\r\n"},
        {"too-many-models", crowded},
    };
}
