// Numbers read from the kernel's text files, here from files of the same shape.
#include "Platform/Os/Os.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KernelFilesTest, TheFirstLineOfTheKeyWithANumberAfterItsColon)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::string content;
        const char* key;
        bool found;
        double value;
    };
    // Blanks may stand before the colon, and text after the number, such as kB, is ignored. A key
    // line without a colon is skipped and the search goes on, but one with a colon decides: "cpu
    // MHz: fast" fails although the next line holds 7.
    const Case cases[] = {
        {"meminfo", "MemTotal:  1000 kB\nMemFree:  200 kB\nMemAvailable:   345 kB\n", "MemAvailable", true, 345},
        {"cpuinfo, first processor", "processor\t: 0\ncpu MHz\t\t: 2400.5\ncpu MHz\t\t: 800\n", "cpu MHz", true,
         2400.5},
        {"a key line without a colon is passed over", "cpu MHz 5\ncpu MHz: 7\n", "cpu MHz", true, 7},
        {"the first key line decides", "cpu MHz: fast\ncpu MHz: 7\n", "cpu MHz", false, 0},
        {"the key must start the line", " cpu MHz: 7\n", "cpu MHz", false, 0},
        {"no such key", "MemTotal: 1000 kB\n", "MemAvailable", false, 0},
        {"empty", "", "MemAvailable", false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("info.txt", c.content);
        // No case expects -1, so a reader that reports success without setting the value is
        // caught.
        double value = -1;
        EXPECT_EQ(OsReadKeyedNumber(path.c_str(), c.key, value), c.found) << c.what;
        if (c.found) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.what;
        }
    }
    double value = 0;
    // A missing file is answered like a missing key, with false.
    EXPECT_FALSE(OsReadKeyedNumber(folder.File("missing.txt").c_str(), "cpu MHz", value));
}

TEST(KernelFilesTest, TheNumberAFileStartsWith)
{
    TempFolder folder;
    double value = 0;
    // The line end after the number does no harm. The next check writes the same name again, so it
    // reads only the new content.
    EXPECT_TRUE(OsReadNumberFile(folder.Write("freq", "3600000\n").c_str(), value));
    EXPECT_DOUBLE_EQ(value, 3600000);
    EXPECT_FALSE(OsReadNumberFile(folder.Write("freq", "unknown\n").c_str(), value));
    EXPECT_FALSE(OsReadNumberFile(folder.File("missing").c_str(), value));
}

} // namespace
