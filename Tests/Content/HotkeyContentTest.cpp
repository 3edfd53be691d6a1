// The key bindings under the English language file of the game folder: every action has a name of
// its own, the two names other parts look up are there, the file written holds the header and the
// 95 actions, and a file written reads back to the very same bindings.
#include "Engine/Core/Language.h"
#include "Interface/Hotkeys.h"
#include "Support/FileBytes.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kContentFile = VELMORA_SOURCE_DIR "/Content/data/language/KVX.lng";

struct Binding {
    std::string name, keyText;
    bool operator==(const Binding&) const = default;
};

class HotkeyContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("data/language/KVX.lng", ReadFileBytes(kContentFile));
        folder.Write("hotkeys/keep", "");
        LoadLanguage();
        Hotkeys::Init(0);
    }
    void TearDown() override
    {
        Hotkeys::Shutdown();
        UnloadLanguage();
    }
    static std::vector<Binding> Listing()
    {
        std::vector<Binding> bindings;
        while (const HotkeyListEntry* entry = Hotkeys::NextInOrder())
            bindings.push_back({entry->name, entry->keyText});
        return bindings;
    }

    TempFolder folder;
};

TEST_F(HotkeyContentTest, EveryActionHasANameOfItsOwn)
{
    const std::vector<Binding> bindings = Listing();
    ASSERT_EQ(bindings.size(), 95u);
    std::set<std::string> names;
    for (const Binding& b : bindings) {
        EXPECT_FALSE(b.name.empty());
        EXPECT_EQ(b.name.find_first_of(";=[]"), std::string::npos) << b.name;
        EXPECT_TRUE(names.insert(b.name).second) << "twice: " << b.name;
    }
    char key[128];
    EXPECT_EQ(Hotkeys::GetKeyText("Hide Bottom Interface (Toggle)", key), 1);
    EXPECT_STREQ(key, "Tab");
    EXPECT_EQ(Hotkeys::GetKey("Toggle Free/Fixed Camera"), 0x91);
}

TEST_F(HotkeyContentTest, TheWrittenFileReadsBackToTheSameBindings)
{
    // Every key of the table on an action, with each modifier, so that every key name is written.
    const std::vector<Binding> defaults = Listing();
    const int32_t modifiers[] = {0, Hotkeys::kShift, Hotkeys::kAlt, Hotkeys::kCtrl};
    size_t n = 0;
    for (int32_t key = 0; key < Hotkeys::kNoKey; ++key) {
        if (!Hotkeys::IsValidKey(key, 0))
            continue;
        ASSERT_EQ(Hotkeys::Rebind(key, modifiers[n % 4], defaults[n % defaults.size()].name.c_str()), 1) << key;
        ++n;
    }
    EXPECT_EQ(n, 91u) << "every key of the table";
    const std::vector<Binding> rebound = Listing();
    ASSERT_EQ(Hotkeys::WriteFile("hotkeys\\hotkeys.txt"), 1);

    const std::string file = folder.Read("hotkeys/hotkeys.txt");
    std::istringstream lines(file);
    std::string line;
    int32_t entries = 0;
    bool sectionSeen = false;
    while (std::getline(lines, line)) {
        if (!sectionSeen) {
            ASSERT_TRUE(line.empty() || line[0] == ';' || line[0] == '(') << "the header holds comments: " << line;
            sectionSeen = line[0] == '(';
            continue;
        }
        ++entries;
    }
    EXPECT_TRUE(sectionSeen) << "the header ends in a section line";
    EXPECT_EQ(entries, 95);

    Hotkeys::Init(0);
    ASSERT_NE(Listing(), rebound);
    ASSERT_EQ(Hotkeys::ReadFile("hotkeys\\hotkeys.txt"), 1);
    EXPECT_EQ(Listing(), rebound);
}

} // namespace
