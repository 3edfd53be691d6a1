/*
 * Checks the existence and length lookups by name against a temporary folder whose file names
 * differ from the requests in case and separator.
 */
#include "Engine/Core/FileHelpers.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileHelpersTest, ExistenceAndLengthByProgramName)
{
    TempFolder folder;
    folder.Write("Data/Other/HighScores.dat", std::string(1234, 'h'));
    folder.Write("Data/Empty.txt", "");
    struct Case {
        std::string name;
        int32_t exists;
        int32_t length;
    };
    // An empty file exists with length 0, while a folder, a missing name and an empty name give 0
    // for both, so length alone cannot prove existence.
    const Case cases[] = {
        {"data\\other\\highscores.dat", 1, 1234},
        {"data\\empty.txt", 1, 0},
        {"data\\other", 0, 0},
        {"data\\missing.dat", 0, 0},
        {"", 0, 0},
        {std::string(400, 'a'), 0, 0}, // longer than a file name may be
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.name.c_str()), c.exists) << c.name.substr(0, 40);
        EXPECT_EQ(GetFileLengthByName(c.name.c_str()), c.length) << c.name.substr(0, 40);
    }
    EXPECT_EQ(FileExists(nullptr), 0);
}

} // namespace
