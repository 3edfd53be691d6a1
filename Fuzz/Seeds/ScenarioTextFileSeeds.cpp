// Seeds of the scenario text importer: the file the export writes for a map with a text of every
// section, and damaged forms (cut inside a line, without line ends, quote bytes of other code
// pages, overlong numbers and texts).
#include "Seeds/Seeds.h"

#include "World/ScenarioText.h"

#include "Support/ScenarioTextMap.h"
#include "Support/SessionFixture.h"

#include <string>

SeedSet ScenarioTextFileSeeds()
{
    SessionFixture fixture;
    FillScenarioTextMap(fixture);
    ExportScenarioText("seed", 0);
    const std::string exported = fixture.Folder().Read("MAPS/seed.lng");
    std::string flat = exported;
    for (char& c : flat)
        if (c == '\r' || c == '\n')
            c = ' ';
    return {
        {"exported", exported},
        {"damaged-truncated", exported.substr(0, exported.size() * 3 / 4 + 7)},
        {"damaged-one-line", flat},
        {"other-quotes", std::string("2000000   \x93quoted\x94 \x91it\x92s\x60\r\n") + std::string("6000010 \"\0\"\r\n", 13)},
        {"overlong", "99999999999999999999999 \"big\"\r\n3000000 \"" + std::string(4000, 'w') + "\\n\"\r\n"},
    };
}
