/*
 * Lists inputs for a reader of parenthesised sections with key and value lines: a shared
 * key-binding sample, lines hundreds of characters long, many sections and malformed text.
 */
#include "Seeds/Seeds.h"

#include "Support/SectionedTextFixture.h"

SeedSet SectionedTextFileSeeds()
{
    return {
        {"key-bindings", kSampleKeyBindingsText},
        {"long-lines", "(" + std::string(300, 's') + ")\n" + std::string(260, 'k') + "=" + std::string(600, 'v') + "\n"},
        {"damaged-entry-before-section", "Exit = X\n(Keys)\n"},
        {"damaged-no-equals", "(Keys)\nA = 1\nno equals sign\nB = 2\n"},
        {"damaged-empty-key", "(Keys)\n = value\n"},
        {"many-sections", "(S1)\n(S2)\n(S3)\n(S4)\nA=1\nB=2\nC=3\nD=4\n"},
    };
}
