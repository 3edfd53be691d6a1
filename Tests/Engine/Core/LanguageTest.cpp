// Loading the language file, texts by number, the placeholders and the name translation.
#include "Engine/Core/Language.h"

#include "Engine/Core/CodePage.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"

#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets the locale variables for one test and puts them back afterwards.
class LocaleScope {
public:
    // Clears all three variables before setting LANG, because LC_ALL and LC_MESSAGES take
    // precedence over it. A null lang leaves all of them unset.
    explicit LocaleScope(const char* lang)
    {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            // Copied into a string, because the pointer from getenv may become invalid once the
            // environment is changed.
            mSaved[i] = value ? value : "";
            mHad[i] = value != nullptr;
            unsetenv(kNames[i]);
        }
        if (lang)
            setenv("LANG", lang, 1);
    }
    // Scopes can be nested: an inner one restores what the outer one had set, provided they end in
    // reverse order, as local objects do.
    ~LocaleScope()
    {
        for (int i = 0; i < 3; ++i) {
            if (mHad[i])
                setenv(kNames[i], mSaved[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string mSaved[3];
    // Tells a variable that was unset from one that was set to an empty string, so the destructor
    // restores the right state.
    bool mHad[3] = {};
};

// Each test starts under an English locale, so the locale of the machine cannot select a language
// folder.
class LanguageTest : public ::testing::Test {
protected:
    // Loading a language changes the globals for interface language, code page and separators.
    // They are reset here so that no test depends on the one before it. This runs before the
    // temporary folder is destroyed, so the streams are closed by then.
    void TearDown() override
    {
        UnloadLanguage();
        CloseAllStreams();
        giInterfaceLanguage = kLanguageEnglish;
        giCodePageClass = kCodePagePlain;
        SetAnsiCodePage(1252);
        gcThousandsChar = ',';
        gcDecimalChar = '.';
        SetLoggingEnabled(0);
        SetLogFileName("");
    }

    void Load(const LanguageEntries& entries, const std::string& languageFolder = "")
    {
        WriteLanguageFile(folder, entries, languageFolder);
        // Without unloading first, LoadLanguage would return at once and keep the old texts.
        UnloadLanguage();
        LoadLanguage();
    }

    LocaleScope locale{"en_US.UTF-8"};
    TempFolder folder;
};

TEST_F(LanguageTest, TextsByNumberWithTheBuiltInRules)
{
    // Entries 1 and 3971 are in the file but lose to built-in texts, while 3925, 3940 and 7 are
    // not in the file and still have one. Numbers that are negative, too large or without any text
    // give an empty string, not null.
    Load({{1, "file's line break"}, {12, "Hello"}, {3971, "file settings"}, {500, "five hundred"}});
    EXPECT_STREQ(GetText(12), "Hello");
    EXPECT_STREQ(GetText(13), "");
    EXPECT_STREQ(GetText(1), "\n") << "text 1 is always a line break";
    EXPECT_STREQ(GetText(3971), "Settings") << "the English correction wins over the file";
    EXPECT_STREQ(GetText(3925), ",");
    EXPECT_STREQ(GetText(3940), "Argentina Opens Up");
    EXPECT_STREQ(GetText(7), "File error opening '%1'");
    EXPECT_STREQ(GetText(-5), "");
    EXPECT_STREQ(GetText(20000), "");
    EXPECT_EQ(HasText(500), 1);
    EXPECT_EQ(HasText(501), 0);
    EXPECT_EQ(IsEnglish(), 1);

    // The language is switched without a reload, so the corrections must be chosen when a text is
    // fetched and not while the file is loaded.
    giInterfaceLanguage = kLanguageGerman;
    EXPECT_STREQ(GetText(3971), "file settings") << "German has no correction for it";
    EXPECT_STREQ(GetText(3684), "Geben Sie auf Wunsch ein Passwort an:");
    giInterfaceLanguage = kLanguageItalian;
    EXPECT_STREQ(GetText(3801), "Ora clicca su 'Aumenta il capitale'.");
    EXPECT_EQ(IsEnglish(), 0);
}

TEST_F(LanguageTest, BeforeAnyFileTheFatalMessagesStillReadSensibly)
{
    UnloadLanguage();
    EXPECT_STREQ(GetText(3867), "File error opening '%1'");
    // Only checks that these two texts exist; their wording is left open.
    EXPECT_STRNE(GetText(68), "");
    EXPECT_STRNE(GetText(69), "");
    EXPECT_STREQ(GetText(3973), "After_");
    EXPECT_STREQ(GetText(101), "");
}

TEST_F(LanguageTest, InterfaceLanguageComesFromText1470)
{
    struct Case {
        const char* text;
        int32_t language;
    };
    // The samples vary in letter case, trailing dots and leading blanks. The unknown wording comes
    // right after Spanish, so getting English shows that the language is set anew by each load.
    const Case cases[] = {
        {"Issue Bonds", kLanguageEnglish},
        {"ANLEIHEN AUSGEBEN", kLanguageGerman},
        {"Emettre des titres...", kLanguageFrench},
        {"  Emetti obbligazioni", kLanguageItalian},
        {"Emitir bonos", kLanguageSpanish},
        {"Something else", kLanguageEnglish},
    };
    for (const Case& c : cases) {
        Load({{1470, c.text}});
        EXPECT_EQ(giInterfaceLanguage, c.language) << c.text;
    }
}

TEST_F(LanguageTest, SeparatorsAndCodePageClassFromTheFileAndThePacks)
{
    // Only the first character of the text becomes the separator: ".x" gives '.'.
    Load({{643, ".x"}, {644, ","}});
    EXPECT_EQ(gcThousandsChar, '.');
    EXPECT_EQ(gcDecimalChar, ',');
    EXPECT_EQ(giCodePageClass, kCodePagePlain);
    EXPECT_EQ(GetAnsiCodePage(), 1252);

    // An empty text 644 leaves the decimal separator at its default, and the missing 643 does the
    // same for the thousands separator.
    Load({{644, ""}});
    EXPECT_EQ(gcThousandsChar, ',') << "reset by the next load";
    EXPECT_EQ(gcDecimalChar, '.');

    // The pack is empty, so its presence alone selects the class.
    folder.Write("data/zq4_cene.PK4", "");
    Load({});
    EXPECT_EQ(giCodePageClass, kCodePageCentralEuropean);
    EXPECT_EQ(GetAnsiCodePage(), 1250);
    // The Central European pack is still in the folder, so this also shows that the Cyrillic one
    // wins when both exist.
    folder.Write("data/zq4_cyrl.PK4", "");
    Load({});
    EXPECT_EQ(giCodePageClass, kCodePageCyrillic);
    EXPECT_EQ(GetAnsiCodePage(), 1251);
    // Text 2701 outranks both packs, which are still present.
    Load({{2701, "xx"}});
    EXPECT_EQ(giCodePageClass, kCodePageDoubleByte);
}

TEST_F(LanguageTest, DoubleByteFilesAreReadWithTheirLeadBytes)
{
    // Hides the fixture's English locale until the end of the test; under it the code page comes
    // out as 932.
    LocaleScope japanese("ja_JP.UTF-8");
    // With the lead bytes taken as such, the 0x5C after 0x95 is no backslash escape and the
    // 0x5B after 0x83 no bracket.
    Load({{2701, "\x93\xFA\x96\x7B"}, {40, "\x95\x5Cn\x83\x5B"}});
    EXPECT_EQ(giCodePageClass, kCodePageDoubleByte);
    EXPECT_EQ(GetAnsiCodePage(), 932);
    EXPECT_STREQ(GetText(40), "\x95\x5Cn\x83\x5B");
}

TEST_F(LanguageTest, LanguageFolderFromTheLocaleWhenItsFileExists)
{
    // The file in the root folder stays in place for both blocks, so the second one has something
    // to fall back to.
    WriteLanguageFile(folder, {{10, "english root"}});
    {
        LocaleScope german("de_AT.UTF-8");
        Load({{10, "deutsch"}}, "german");
        ASSERT_NE(gpszLanguageFolder, nullptr);
        EXPECT_STREQ(gpszLanguageFolder, "german");
        EXPECT_STREQ(GetText(10), "deutsch");
    }
    {
        LocaleScope french("fr_FR.UTF-8");
        // Unloads and loads directly, because Load would also write a new file over the one in the
        // root folder.
        UnloadLanguage();
        LoadLanguage();
        // A null folder name means that the file comes straight from data/language.
        EXPECT_EQ(gpszLanguageFolder, nullptr) << "no french folder: the root file";
        EXPECT_STREQ(GetText(10), "english root");
    }
}

TEST_F(LanguageTest, OverrideFileChoosesTheFolder)
{
    WriteLanguageFile(folder, {{10, "root"}});
    WriteLanguageFile(folder, {{10, "italiano"}}, "italian");
    struct Case {
        std::string override;
        const char* text;
    };
    // The path in the fourth case leads to the Italian folder that exists, so getting "root" shows
    // that the name is refused and not merely missing. The first case shows that the line end is
    // not part of the name.
    const Case cases[] = {
        {"italian\r\n", "italiano"},
        {"italian\xA0trailing", "italiano"}, // bytes from 0x80 up end the name
        {"i", "root"},                       // a name needs two characters
        {"..\\language\\italian", "root"},   // one folder name only
        {"spanish", "root"},                 // no such folder
    };
    for (const Case& c : cases) {
        folder.Write("data2/overridelanguage", c.override);
        UnloadLanguage();
        LoadLanguage();
        EXPECT_STREQ(GetText(10), c.text) << c.override;
    }
}

TEST_F(LanguageTest, LoadsOnceAndLogsToItsOwnFile)
{
    SetLoggingEnabled(1);
    // Number 0 is not valid, so the second entry produces an error that can be looked for in the
    // log.
    Load({{10, "first"}, {0, "bad"}});
    WriteLanguageFile(folder, {{10, "second"}});
    // Called without unloading, so the file just rewritten must not be read.
    LoadLanguage();
    EXPECT_STREQ(GetText(10), "first") << "later calls return at once";
    // Errors met while loading go to language_debug.txt, and afterwards the log name is
    // kvx_debug.txt.
    EXPECT_STREQ(GetLogFileName(), "kvx_debug.txt");
    EXPECT_NE(folder.Read("data/log/language_debug.txt").find("Invalid number on line 2"), std::string::npos);

    const int64_t loaded = GetLiveMemoryBytes();
    UnloadLanguage();
    // Compares with the amount before instead of zero, since other objects may still hold memory.
    EXPECT_LT(GetLiveMemoryBytes(), loaded);
    EXPECT_EQ(gptLanguageFile, nullptr);
}

TEST_F(LanguageTest, MissingLanguageFileEndsTheProgramWithTheBuiltInMessage)
{
    // With a language still loaded, LoadLanguage would return before it looked for the file.
    UnloadLanguage();
    EXPECT_EXIT(LoadLanguage(), ::testing::ExitedWithCode(1),
                "Fatal Error: File error opening 'data\\\\language\\\\KVX.lng'");
}

TEST_F(LanguageTest, FolderNamesOfTheLanguageIds)
{
    struct Case {
        int32_t id;
        const char* folder;
    };
    // In Windows language ids the low ten bits are the primary language. 1031 and 3079 both give 7
    // there and both mean German, but 7175 also gives 7 and falls back to English, so these bits
    // alone do not decide.
    const Case cases[] = {
        {1028, "chinese"}, {5124, "chinese"}, {1031, "german"}, {3079, "german"}, {1034, "spanish"},
        {3082, "spanish"}, {20490, "spanish"}, {1036, "french"}, {6156, "french"}, {1038, "hungar"},
        {1040, "italian"}, {2064, "italian"}, {1041, "japan"}, {1045, "polish"}, {1046, "portug"},
        {2070, "portug"}, {1049, "russian"}, {1033, "english"}, {1042, "english"}, {7175, "english"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LanguageFolderForId(c.id), c.folder) << c.id;
}

TEST(FormatTextTest, PlaceholdersAndTheRunningCounter)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    // %s takes the argument at the counter and moves it on by one; %N takes argument N and sets
    // the counter to N + 1. In "%3 %s %s" the counter goes 3, 4, 5, giving C D E. Numbers outside
    // 1 to 8, including 0, take the eighth argument. A percent sign that starts no placeholder is
    // kept.
    const Case cases[] = {
        {"%2 %s %1", "B C A"},
        {"%s %s %s", "A B C"},
        {"%S-%s", "A-B"},
        {"%3 %s %s", "C D E"},
        {"%s %1 %s", "A A B"},
        {"%10|%0|%8|%9|%7", "H|H|H|H|G"},
        {"%10%s", "HH"}, // after %10 the counter is 11: again the eighth
        {"100%%", "100%"},
        {"50%% off%%", "50% off%"},
        {"a %", "a %"},
        {"%x %-", "%x %-"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_STREQ(FormatText(out, sizeof out, c.format, "A", "B", "C", "D", "E", "F", "G", "H"),
                     c.expected)
            << c.format;
    }
}

TEST(FormatTextTest, NullArgumentsInsertNothingAndTheCapacityCuts)
{
    // The capacity includes the terminating zero, so 8 bytes hold seven characters and a capacity
    // of 1 leaves an empty string.
    char out[8];
    EXPECT_STREQ(FormatText(out, sizeof out, "[%1|%2]", nullptr, "x"), "[|x]");
    EXPECT_STREQ(FormatText(out, sizeof out, "%1 and %2", "player name", "more"), "player ");
    EXPECT_STREQ(FormatText(out, sizeof out, "abcdefghijkl"), "abcdefg");
    EXPECT_STREQ(FormatText(out, 1, "abc"), "");
    EXPECT_STREQ(FormatText(out, sizeof out, nullptr), "");
}

TEST_F(LanguageTest, NamesTranslateThroughTheFile)
{
    // The name is compared as a whole and without regard to letter case. A name that is unknown or
    // has no text comes back unchanged, so "Coal Mines" does not match "Coal Mine".
    Load({{3248, "Kohlebergwerk"}, {3200, "Zwei-D-Zwei"}, {3941, "Britannien"}});
    EXPECT_STREQ(TranslateName("coal mine"), "Kohlebergwerk");
    EXPECT_STREQ(TranslateName("COAL MINE"), "Kohlebergwerk");
    EXPECT_STREQ(TranslateName("2-D-2"), "Zwei-D-Zwei");
    EXPECT_STREQ(TranslateName("Britain"), "Britain") << "the English correction of 3941";
    EXPECT_STREQ(TranslateName("Coal"), "Coal") << "no text in the file: the name itself";
    EXPECT_STREQ(TranslateName("Coal Mines"), "Coal Mines");
    EXPECT_STREQ(TranslateName(""), "");

    // Outside English the correction no longer applies, and the file's text for 3941 shows
    // through.
    giInterfaceLanguage = kLanguageGerman;
    EXPECT_STREQ(TranslateName("britain"), "Britannien");
}

TEST(NameTranslationTest, TableIsGroupedByFirstLetter)
{
    // No language is loaded in this test, so it builds the index itself before the first lookup.
    BuildNameIndex();
    EXPECT_EQ(FindNameText("Coal Mine"), 3248);
    EXPECT_EQ(FindNameText("XXX"), 3394);
    // Blanks count in the comparison: the table has two of them after Adler, so the same name with
    // a single blank gives 0, the result for an unknown name.
    EXPECT_EQ(FindNameText("Adler  2-2-2"), 3201);
    EXPECT_EQ(FindNameText("War Effort"), 3967);
    EXPECT_EQ(FindNameText("East Coast, USA"), 3948);
    EXPECT_EQ(FindNameText("heartland, usa"), 4007);
    EXPECT_EQ(FindNameText("Adler 2-2-2"), 0);

    int32_t total = 0;
    for (int32_t letter = 0; letter < 26; ++letter) {
        const NameLetterRange range = GetNameLetterRange(letter);
        // A letter without names has first -1 and last -2, so last - first + 1 still comes to 0.
        if (range.first < 0) {
            EXPECT_EQ(range.last, -2);
            continue;
        }
        total += range.last - range.first + 1;
    }
    // The ranges include both ends, and their sizes must add up to the whole table, so an entry
    // left out of its group shows up here.
    EXPECT_EQ(total, kNameTableSize);
    const NameLetterRange a = GetNameLetterRange(0);
    EXPECT_EQ(a.first, 0) << "2-D-2 leads the A group";
    EXPECT_EQ(GetNameLetterRange('Q' - 'A').first, -1);
}

} // namespace
