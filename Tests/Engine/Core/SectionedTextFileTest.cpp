/*
 * Checks the reader of text files made of "(Section)" lines and "key = value" lines. Each test
 * writes a small file into a temporary folder, loads it and compares a one-line dump of the
 * section and entry lists with the expected text. The fixture first installs a language table,
 * because several error texts come from there.
 */
#include "Engine/Core/SectionedTextFile.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"

#include "Support/LanguageFixture.h"
#include "Support/SectionedTextFixture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SectionedTextFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Texts 37 to 39 are the ones the tests expect back from ErrorText.
        const std::string lines =
            LanguageLines({{37, "entry before any section"}, {38, "line without ="}, {39, "cannot open"}});
        gptLanguageFile = ParseLanguageText(lines.data(), int32_t(lines.size()));
    }
    void TearDown() override
    {
        // The table's contents are freed before the object that holds them.
        gptLanguageFile->Free();
        DestroyObject(gptLanguageFile);
    }

    // "Section: key=value key=value | ..." of what was read.
    static std::string Dump(const SectionedTextFile& file)
    {
        std::string out;
        for (const SectionedTextSection* s = file.FirstSection(); s; s = s->next) {
            out += std::string(s->name) + ":";
            int32_t entries = 0;
            for (const SectionedTextEntry* e = s->first; e; e = e->next, ++entries)
                out += std::string(" ") + e->key + "=" + e->value;
            // Counts the linked list against the stored number. EXPECT is used because ASSERT
            // cannot return from a function with a result.
            EXPECT_EQ(entries, s->entryCount);
            out += "|";
        }
        return out;
    }

    TempFolder folder;
};

TEST_F(SectionedTextFileTest, SectionsAndEntriesInFileOrder)
{
    folder.Write("hotkeys/hotkeys.txt", kSampleKeyBindingsText);
    // The two numbers limit the sections and the entries.
    SectionedTextFile file(100, 300);
    // The backslash and the capitals still lead to hotkeys/hotkeys.txt.
    EXPECT_EQ(file.Load("HOTKEYS\\hotkeys.txt"), 1);
    EXPECT_STREQ(file.ErrorText(), "");
    EXPECT_EQ(file.SectionCount(), 2);
    // The first "=" splits a line, so "a" gets the value "b = c", and a value may be empty.
    EXPECT_EQ(Dump(file), "Keys: Exit=Alt+X Pause=P Empty value=|More: a=b = c|");
}

TEST_F(SectionedTextFileTest, ErrorsStopTheReadingAndKeepWhatCameBefore)
{
    struct Case {
        const char* content;
        const char* error;
        const char* read;
    };
    // Reading ends at the faulty line: in the second row B = 2 is never taken. An empty key counts
    // as a missing "=", and with limits of 2 and 3 the third section and the fourth entry fail.
    const Case cases[] = {
        {"Exit = X\n(Keys)\n", "entry before any section", ""},
        {"(Keys)\nA = 1\nno equals sign\nB = 2\n", "line without =", "Keys: A=1|"},
        {"(Keys)\n = value\n", "line without =", "Keys:|"},
        {"(S1)\n(S2)\n(S3)\n", "Too many sections", "S1:|S2:|"},
        {"(S)\nA=1\nB=2\nC=3\nD=4\n", "Too many entries", "S: A=1 B=2 C=3|"},
    };
    for (const Case& c : cases) {
        folder.Write("t.txt", c.content);
        SectionedTextFile file(2, 3);
        EXPECT_EQ(file.Load("t.txt"), 0) << c.content;
        EXPECT_STREQ(file.ErrorText(), c.error) << c.content;
        EXPECT_EQ(Dump(file), c.read) << c.content;
    }
}

TEST_F(SectionedTextFileTest, ALineHoldingAnEqualsSignIsAnEntryWhateverBracketsItHolds)
{
    struct Case {
        const char* content;
        const char* read;
    };
    // The "=" is looked for before the brackets, so "(Not) a = section" is an entry. Only a
    // bracketed line without one opens a section, and its name is trimmed.
    const Case cases[] = {
        {"(Keys)\nHide Bottom Interface (Toggle) = Tab\n", "Keys: Hide Bottom Interface (Toggle)=Tab|"},
        {"(Keys)\nName = (x)\n", "Keys: Name=(x)|"},
        {"(Keys)\n(Not) a = section\n", "Keys: (Not) a=section|"},
        {"(Keys)\n( Next )\nA = 1\n", "Keys:|Next: A=1|"},
    };
    for (const Case& c : cases) {
        folder.Write("t.txt", c.content);
        SectionedTextFile file(10, 10);
        EXPECT_EQ(file.Load("t.txt"), 1) << c.content;
        EXPECT_EQ(Dump(file), c.read) << c.content;
    }
    // Before any section such a line is an entry too, and the load fails.
    folder.Write("t.txt", "Hide (Toggle) = Tab\n(Keys)\n");
    SectionedTextFile file(10, 10);
    EXPECT_EQ(file.Load("t.txt"), 0);
    EXPECT_STREQ(file.ErrorText(), "entry before any section");
}

TEST_F(SectionedTextFileTest, MissingFileAndReloading)
{
    SectionedTextFile file(10, 10);
    EXPECT_EQ(file.Load("none.txt"), 0);
    EXPECT_STREQ(file.ErrorText(), "cannot open");

    folder.Write("a.txt", "(A)\nk=v\n");
    EXPECT_EQ(file.Load("a.txt"), 1);
    EXPECT_STREQ(file.ErrorText(), "") << "the error of the earlier load is cleared";
    folder.Write("b.txt", "(B)\n");
    // The same object is loaded again, and section A must be gone rather than followed by B.
    EXPECT_EQ(file.Load("b.txt"), 1);
    EXPECT_EQ(Dump(file), "B:|") << "nothing of the earlier file is left";
}

TEST_F(SectionedTextFileTest, LongLinesAreReadInPiecesOf255)
{
    // 300 characters: the first 255 hold no "=" and make the load fail like any such line.
    folder.Write("long.txt", "(S)\n" + std::string(300, 'k') + "=v\n");
    SectionedTextFile file(4, 4);
    EXPECT_EQ(file.Load("long.txt"), 0);
    EXPECT_STREQ(file.ErrorText(), "line without =");

    // 250 + 1 + 3 = 254 characters fit in one piece, so key and value arrive whole.
    folder.Write("ok.txt", "(S)\n" + std::string(250, 'k') + "=" + std::string(3, 'v') + "\n");
    EXPECT_EQ(file.Load("ok.txt"), 1);
    EXPECT_EQ(std::string(file.FirstSection()->first->key), std::string(250, 'k'));
}

} // namespace
