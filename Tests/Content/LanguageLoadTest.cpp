// The English language file read by the program's own loader, in a game folder that holds it: the
// loader finds no error in it, takes it for English with "," and "." as separators, and every text
// comes out as written, with the placeholders its caller fills. Every text number that the sources
// ask for gives a text, from the file or from the texts the program carries itself.
#include "CallerPlaceholders.h"
#include "LanguageFileScan.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "World/ScenarioEventTables.h"
#include "Support/FileBytes.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kContentFile = VELMORA_SOURCE_DIR "/Content/data/language/KVX.lng";

// The text as the loader stores it: "\n" becomes a line break.
std::string Decoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

class LanguageLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bytes = ReadFileBytes(kContentFile);
        mFile = ScanLanguageFile(bytes);
        ASSERT_FALSE(mFile.texts.empty());
        mFolder.Write("data/language/KVX.lng", bytes);
        SetLoggingEnabled(1);
        LoadLanguage();
        SetLoggingEnabled(0);
        ASSERT_NE(gptLanguageFile, nullptr);
    }
    void TearDown() override { UnloadLanguage(); }

    TempFolder mFolder;
    LanguageFileScan mFile;
};

TEST_F(LanguageLoadTest, LoadsWithoutErrorsAsEnglish)
{
    // Every error entry of the loader names the line it found on.
    const std::string log = mFolder.Read("data/log/language_debug.txt");
    EXPECT_FALSE(log.empty()) << "the loader wrote no log";
    EXPECT_EQ(log.find(" on line "), std::string::npos) << log;
    EXPECT_EQ(giInterfaceLanguage, kLanguageEnglish);
    EXPECT_EQ(IsEnglish(), 1);
    EXPECT_EQ(gcThousandsChar, ',');
    EXPECT_EQ(gcDecimalChar, '.');
}

TEST_F(LanguageLoadTest, EveryTextComesOutWithItsPlaceholdersFilled)
{
    const char* const arguments[8] = {"<1>", "<2>", "<3>", "<4>", "<5>", "<6>", "<7>", "<8>"};
    for (const auto& [number, text] : mFile.texts) {
        EXPECT_EQ(GetText(number), Decoded(text.text)) << "text " << number;
        const auto filled = PlaceholdersFilledByCallers().find(number);
        if (filled == PlaceholdersFilledByCallers().end())
            continue;
        char composed[2000];
        FormatText(composed, sizeof composed, GetText(number), arguments[0], arguments[1], arguments[2],
                   arguments[3], arguments[4], arguments[5], arguments[6], arguments[7]);
        for (char digit : filled->second) {
            const std::string argument = arguments[digit - '1'];
            EXPECT_NE(std::string(composed).find(argument), std::string::npos)
                << "text " << number << " composed as \"" << composed << "\" lacks " << argument;
        }
    }
}

// Text numbers with an empty text in the file ask for nothing on purpose (the program tests that
// they are empty); every other number must give a text.
TEST_F(LanguageLoadTest, EveryTextNumberTheSourcesAskForGivesAText)
{
    const auto askedBy = CollectTextNumbersBelow(VELMORA_SOURCE_DIR "/Src", VELMORA_SOURCE_DIR);
    ASSERT_FALSE(askedBy.empty()) << "the scan found no text number in Src/";
    for (const auto& [number, file] : askedBy) {
        const auto inFile = mFile.texts.find(number);
        if (inFile != mFile.texts.end() && inFile->second.text.empty())
            continue;
        EXPECT_EQ(HasText(number), 1) << "text " << number << " (asked for in " << file
                                      << ") is neither in the language file nor built in";
    }
}

// The scenario-event tables name their rows, suffixes and parameter labels by text number.
TEST_F(LanguageLoadTest, EveryTextTheEventTablesNameGivesAText)
{
    auto expectText = [](int32_t number, const char* what, int32_t row) {
        if (number != 0 && number != 3) {
            EXPECT_EQ(HasText(number), 1) << what << " " << row << " names text " << number;
        }
    };
    for (int32_t row = 0; row < kEventVariableCount; ++row) {
        const EventVariableDef& variable = *GetEventVariable(row);
        expectText(variable.nameText, "variable", row);
        expectText(variable.parameterLabel1, "variable", row);
        expectText(variable.parameterLabel2, "variable", row);
    }
    for (int32_t row = 0; row < kEventEffectCount; ++row) {
        const EventEffectDef& effect = *GetEventEffect(row);
        expectText(effect.nameText, "effect", row);
        expectText(effect.suffixText, "effect", row);
    }
    for (int32_t number : {199, 200, 435, 436, 2899})
        expectText(number, "type row name", 0);
}

} // namespace
