// The English language file of the sample game folder, read by a strict scanner of our own: it is
// well formed, fills exactly the placeholders the callers provide, and carries the texts by which the
// program recognises the language and its number separators. LanguageLoadTest reads it through the
// program's own loader.
#include "CallerPlaceholders.h"
#include "LanguageFileScan.h"

#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first four tests judge the project's own language file, and the last three feed short
// strings to the scanning functions, so a failure there points at the scanner and not at the
// texts. The file is scanned once, on the first call of English(), and the tests share that result
// without changing it. TextOf looks up single texts in it and gives an empty string for a missing
// number, so a test that would accept an empty text must check first that the number is there.
const char* const kContentFile = VELMORA_SOURCE_DIR "/Content/data/language/KVX.lng";
const char* const kGameFolderFile = VELMORA_GAME_DIR "/data/language/KVX.lng";

const LanguageFileScan& English()
{
    // The static keeps the scan until the program ends, so the returned reference stays valid, and
    // the two calls in TextOf get iterators of the same map.
    static const LanguageFileScan scan = ScanLanguageFile(ReadFileBytes(kContentFile));
    return scan;
}

std::string TextOf(int32_t number)
{
    const auto found = English().texts.find(number);
    return found == English().texts.end() ? std::string() : found->second.text;
}

TEST(LanguageFileTest, IsWellFormedAndAssembledIntoTheGameFolder)
{
    const std::string bytes = ReadFileBytes(kContentFile);
    // An empty file would scan without a single error, so this has to be checked on the bytes
    // themselves.
    ASSERT_FALSE(bytes.empty()) << kContentFile;
    for (const std::string& error : English().errors)
        ADD_FAILURE() << error;
    // Catches a file of nothing but comments and empty lines, which is well formed too.
    EXPECT_GT(English().texts.size(), 0u);
    // Compares byte for byte, line ends included, so the game folder must have been assembled
    // since the file last changed.
    EXPECT_EQ(ReadFileBytes(kGameFolderFile), bytes) << "the game folder holds another language file";
}

// Every text not listed as filled must not hold a placeholder, or it would show an empty gap where
// the caller has nothing to give.
TEST(LanguageFileTest, UsesExactlyThePlaceholdersTheCallersFill)
{
    const std::map<int32_t, std::string>& filled = PlaceholdersFilledByCallers();
    for (const auto& [number, text] : English().texts) {
        const auto expected = filled.find(number);
        // PlaceholdersOf gives its characters sorted and without repeats, so the caller table must
        // list them that way too: "12" for "%2 of %1", not "21".
        EXPECT_EQ(PlaceholdersOf(text.text), expected == filled.end() ? "" : expected->second)
            << "text " << number << " on line " << text.line << ": \"" << text.text << "\"";
    }
    // The loop above walks only the texts that exist; this one finds numbers that callers fill but
    // the file lacks.
    for (const auto& [number, placeholders] : filled)
        EXPECT_TRUE(English().texts.count(number)) << "text " << number << " is missing";
}

// The program reads these texts to decide how it works, not only to show them.
TEST(LanguageFileTest, CarriesTheTextsThatSetUpTheLanguage)
{
    // The reason is worded to follow the text in the failure message. The lambdas capture nothing,
    // which lets them convert to a plain function pointer.
    struct Case {
        int32_t number;
        const char* why;
        bool (*holds)(const std::string&);
    };
    const Case cases[] = {
        {1470, "names the English interface by containing Issue Bonds",
         [](const std::string& t) { return t.find("Issue Bonds") != std::string::npos; }},
        {643, "gives the comma as thousands character", [](const std::string& t) { return t == ","; }},
        {644, "gives the point as decimal character", [](const std::string& t) { return t == "."; }},
        {2701, "is shorter than 2 characters, else the file is read as double-byte text",
         [](const std::string& t) { return t.size() < 2; }},
        {4005, "is empty, else it replaces the version text 3924",
         [](const std::string& t) { return t.empty(); }},
        {3924, "holds the version number", [](const std::string& t) { return t.find("%1") != std::string::npos; }},
        {641, "is the thousands suffix", [](const std::string& t) { return !t.empty(); }},
        {642, "is the millions suffix", [](const std::string& t) { return !t.empty(); }},
    };
    for (const Case& c : cases) {
        // Needed before the check of the content: TextOf gives "" for a missing text, and that
        // would satisfy the conditions of 4005 and 2701.
        ASSERT_TRUE(English().texts.count(c.number)) << "text " << c.number << " is missing";
        EXPECT_TRUE(c.holds(TextOf(c.number))) << "text " << c.number << " \"" << TextOf(c.number)
                                               << "\" " << c.why;
    }
}

// Month m has the short name 39 + m and the long name 51 + m; each short name begins the long one.
TEST(LanguageFileTest, MonthNamesPairUp)
{
    for (int32_t month = 1; month <= 12; ++month) {
        // January is 40 and 52, December 51 and 63, so the two blocks lie side by side without
        // overlapping.
        const std::string shortName = TextOf(39 + month);
        const std::string longName = TextOf(51 + month);
        // An empty short name would count as the beginning of any long name.
        ASSERT_FALSE(shortName.empty()) << "month " << month;
        // Compares only the first characters of the long name, so a month whose two names are
        // equal passes; a missing long name is empty and fails.
        EXPECT_EQ(longName.compare(0, shortName.size(), shortName), 0)
            << "month " << month << ": " << shortName << " / " << longName;
    }
}

TEST(LanguageFileTest, CollectsTheCallFormsOfTheSources)
{
    struct Case {
        const char* source;
        std::set<int32_t> numbers;
    };
    // The sets are compared whole, so a number too many fails like one too few. Where a line holds
    // a declaration, the 32 of int32_t is not taken, because each of its digits follows a
    // character of the name.
    const Case cases[] = {
        {"GetText(3924)", {3924}},
        {"FormatText(t, n, GetText( 753 ), a)", {753}},
        {"return GetText(flag ? 11 : 12);", {11, 12}},
        {"GetText(HasText(4005) ? 4005 : 3924)", {3924, 4005}},
        {"GetText(39 + month)", {39}},
        {"PackFatal(96, path); PackFatal(100); PackFatal(flag ? 97 : 98, path, 7)", {96, 97, 98, 100}},
        {"FatalText(23); void FatalText(int32_t number)", {23}},
        {"GetText(x * 2); GetText(table[3]); GetText(number);", {}},
        {"control->GetText(0); edit.GetText(5); MyGetText(6); GetTextWidth(7)", {}},
        {"const char* GetText(int32_t number)", {}},
        {"GetText(0x10); GetText(12u); GetText(1.5)", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollectTextNumbers(c.source), c.numbers) << c.source;
}

TEST(LanguageFileTest, ScanFindsTheFaultsOfALine)
{
    struct Case {
        const char* line;
        bool faulty;
    };
    // 15000 and 0 lie just outside the allowed range. The flag tells only whether there is some
    // error, not which one.
    const Case cases[] = {
        {"12 \"Hello\"", false},
        {"12\"Hello\"; with a comment", false},
        {"  ; a comment", false},
        {"// a comment", false},
        {"", false},
        {"abc", true},
        {"15000 \"Too high\"", true},
        {"0 \"Too low\"", true},
        {"12 Hello", true},
        {"12 \"Hello", true},
        {"12 \"Hello\" world", true},
        {"5 \"a [b] c\"", true},
        {"5 \"caf\xC3\xA9\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!ScanLanguageFile(c.line).errors.empty(), c.faulty) << c.line;

    const LanguageFileScan twice = ScanLanguageFile("3 \"one\"\r\n3 \"two\"\r\n");
    // Must stop the test on failure, since the next line reads the first error.
    ASSERT_EQ(twice.errors.size(), 1u);
    EXPECT_NE(twice.errors[0].find("line 2"), std::string::npos) << twice.errors[0];
}

TEST(LanguageFileTest, PlaceholdersOfATextAreFound)
{
    struct Case {
        const char* text;
        const char* placeholders;
    };
    // In "%1%%" the doubled sign after the placeholder adds nothing, and the lone sign that ends
    // "100%" has no character after it to read.
    const Case cases[] = {
        {"%2 of %1", "12"}, {"%1%%", "1"}, {"100%", ""}, {"%s and %3", "3s"}, {"%10", "?"}, {"%9", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceholdersOf(c.text), c.placeholders) << c.text;
}

} // namespace
