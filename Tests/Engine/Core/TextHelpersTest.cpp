/*
 * Pins down the plain C string helpers and the tokenizer by their results on small inputs, mostly
 * through tables of cases walked by one loop. Helpers that edit in place work on a writable buffer
 * that is refilled from the table before the next call, so one result cannot leak into another.
 * The tokenizer tests go through Tokens, which turns one NextToken call into a vector, while the
 * caller keeps the read position from call to call.
 */
#include "Engine/Core/TextHelpers.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TextHelpersTest, BoundedCopiesAlwaysTerminateAtN)
{
    char out[8];
    // With 'x' everywhere, the zero at out[3] can only come from the copy itself.
    std::memset(out, 'x', sizeof out);
    CopyTextBounded(out, "abcdef", 3);
    EXPECT_STREQ(out, "abc");
    CopyTextBounded(out, nullptr, 3);
    EXPECT_STREQ(out, "");

    // The limit is the length of the whole result, not of the added part: 2 characters are there,
    // so 3 of "cdefgh" fit and the zero lands at text[5].
    char text[8] = "ab";
    AppendTextBounded(text, "cdefgh", 5);
    EXPECT_STREQ(text, "abcde");
    AppendTextBounded(text, "z", 5);
    EXPECT_STREQ(text, "abcde") << "full: nothing more";
    AppendTextBounded(text, "z", 3);
    EXPECT_STREQ(text, "abc") << "the zero at position n cuts a longer text";
}

TEST(TextHelpersTest, AssignTextKeepsOneHeapCopy)
{
    char* owned = nullptr;
    AssignText(&owned, "first");
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned, "first");
    // A named array has an address of its own, so comparing pointers below shows that the text was
    // copied and not just pointed to.
    const char source[] = "second";
    AssignText(&owned, source);
    EXPECT_STREQ(owned, "second");
    EXPECT_NE(owned, source);
    // Null leaves the owner without a text; the test does no other cleanup of the copy.
    AssignText(&owned, nullptr);
    EXPECT_EQ(owned, nullptr);
}

TEST(TextHelpersTest, FindSubstringExactOrIgnoringCase)
{
    // The last argument of FindSubstring is 0 to ignore case and 1 for an exact match.
    const char* text = "2 issue bonds";
    EXPECT_EQ(FindSubstring(text, "Issue Bonds", 0), text + 2);
    EXPECT_EQ(FindSubstring(text, "Issue Bonds", 1), nullptr);
    EXPECT_EQ(FindSubstring(text, "issue", 1), text + 2);
    EXPECT_EQ(FindSubstring("", "a", 0), nullptr);
    EXPECT_EQ(FindSubstring("ab", "abc", 0), nullptr);
    EXPECT_EQ(FindSubstring("abcabc", "CA", 0), FindSubstring("abcabc", "ca", 1));
    EXPECT_EQ(FindSubstring(nullptr, "a", 0), nullptr);
}

TEST(TextHelpersTest, ReplaceSubstring)
{
    // `size` is the room in the buffer with its zero; `all` is 0 to replace the first match only.
    struct Case {
        const char* text;
        int32_t size;
        const char* pattern;
        const char* replacement;
        int32_t all;
        const char* expected;
    };
    // Matches ignore case, so "%name%" also finds "%NAME%". With size 5, "abcabc" would grow to
    // "aBBBBcaBBBBc" and keeps its first 4 characters. An empty pattern changes nothing, and a
    // null replacement deletes the match.
    const Case cases[] = {
        {"one %NAME% two %name%", 64, "%name%", "Bo", 0, "one Bo two %name%"},
        {"one %NAME% two %name%", 64, "%name%", "Bo", 1, "one Bo two Bo"},
        {"aaa", 64, "a", "aa", 1, "aaaaaa"}, // a replacement holding the pattern ends
        {"abc", 64, "x", "y", 1, "abc"},
        {"abcabc", 5, "b", "BBBB", 1, "aBBB"}, // cut to size - 1
        {"abc", 64, "", "y", 1, "abc"},
        {"abc", 64, "B", nullptr, 1, "ac"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        CopyTextBounded(buffer, c.text, 63);
        ReplaceSubstring(buffer, c.size, c.pattern, c.replacement, c.all);
        EXPECT_STREQ(buffer, c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(TextHelpersTest, BlankAndDigitTests)
{
    struct Case {
        const char* text;
        int32_t blankString, blankText, digits;
    };
    // The two blank tests differ on control characters: "\x01\x1F " is blank for IsBlankString but
    // not for IsBlankText. Null and "" are blank to both, yet do not count as digits, and neither
    // does a sign.
    const Case cases[] = {
        {nullptr, 1, 1, 0},     {"", 1, 1, 0},         {" \t\r\n", 1, 1, 0}, {"\x01\x1F ", 1, 0, 0},
        {" a ", 0, 0, 0},       {"0123", 0, 0, 1},     {"12a", 0, 0, 0},     {"-1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const char* label = c.text ? c.text : "null";
        EXPECT_EQ(IsBlankString(c.text), c.blankString) << label;
        EXPECT_EQ(IsBlankText(c.text), c.blankText) << label;
        EXPECT_EQ(IsAllDigits(c.text), c.digits) << label;
    }
}

TEST(TextHelpersTest, Trimming)
{
    struct Case {
        const char* text;
        std::string trim, trimLineEnds, left, right;
    };
    // Spaces are cut but tabs stay. In " a \r\n" the line end shields the space before it when the
    // flag is 0, giving "a \r\n"; flag 1 and TrimRight take the line end and then that space too.
    const Case cases[] = {
        {"  a b  ", "a b", "a b", "a b  ", "  a b"},
        {" a \r\n", "a \r\n", "a", "a \r\n", " a"},
        {"\ta\t", "\ta\t", "\ta\t", "a\t", "\ta"},
        {"   ", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        TrimText(buffer, 0);
        EXPECT_EQ(buffer, c.trim) << '"' << c.text << '"';
        std::strcpy(buffer, c.text);
        TrimText(buffer, 1);
        EXPECT_EQ(buffer, c.trimLineEnds) << '"' << c.text << '"';
        std::strcpy(buffer, c.text);
        TrimLeft(buffer);
        EXPECT_EQ(buffer, c.left) << '"' << c.text << '"';
        std::strcpy(buffer, c.text);
        TrimRight(buffer);
        EXPECT_EQ(buffer, c.right) << '"' << c.text << '"';
    }
}

TEST(TextHelpersTest, Extensions)
{
    struct Case {
        const char* name;
        const char* withoutFirst;
        const char* stripped;
    };
    // CopyWithoutExtension cuts at the first dot and StripExtension at the last, so "map.v2.gmp"
    // gives "map" and "map.v2". A leading dot is a cut for the first but not for the second. A dot
    // in a folder name counts for both.
    const Case cases[] = {
        {"README", "README", "README"},
        {"map.v2.gmp", "map", "map.v2"},
        {".hidden", "", ".hidden"},
        {"data\\a.b\\file", "data\\a", "data\\a"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        CopyWithoutExtension(c.name, out);
        EXPECT_STREQ(out, c.withoutFirst) << c.name;
        char buffer[32];
        std::strcpy(buffer, c.name);
        StripExtension(buffer);
        EXPECT_STREQ(buffer, c.stripped) << c.name;
    }
}

TEST(TextHelpersTest, SortRecordsByTextIsStableAndIgnoresCase)
{
    struct Record {
        int32_t id;
        char name[8];
    };
    // The ids tell equal names apart: 2 and 4 are the same text without case and must keep that
    // order.
    Record records[] = {{1, "delta"}, {2, "Alpha"}, {3, "charlie"}, {4, "ALPHA"}, {5, "Bravo"}};
    SortRecordsByText(records, 5, int32_t(sizeof(Record)), int32_t(offsetof(Record, name)));
    const int32_t order[] = {2, 4, 5, 3, 1};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(records[i].id, order[i]) << i;

    // A name that fills its field without a zero is compared within the record only.
    Record full[] = {{1, {'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'}}, {2, "a"}};
    SortRecordsByText(full, 2, int32_t(sizeof(Record)), int32_t(offsetof(Record, name)));
    EXPECT_EQ(full[0].id, 2);
}

TEST(TextHelpersTest, CompareIgnoringCaseGivesTheSignOfTheFirstDifference)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t sign;
    };
    // Null compares as an empty text. In the last row "[" is 0x5B: it is below 'a' (0x61) but
    // above 'A' (0x41), so folding to upper case would turn the sign around.
    const Case cases[] = {
        {"Coal Mine", "coal mine", 0}, {"abc", "abd", -1}, {"ABD", "abc", 1}, {"ab", "abc", -1},
        {"abc", "AB", 1},              {"", "", 0},        {nullptr, "", 0},   {"a", nullptr, 1},
        {"[", "a", -1}, // "[" lies between the upper and the lower letters: folding makes it smaller
    };
    for (const Case& c : cases) {
        const int32_t result = CompareTextIgnoringCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign is promised, not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
}

TEST(TextHelpersTest, FillWordsAndUpperCase)
{
    uint32_t words[4] = {};
    // The count is in words: three of the four are filled, and the last must stay 0.
    EXPECT_EQ(FillWords(words, 0xDEADBEEF, 3), 0xDEADBEEFu);
    EXPECT_EQ(words[2], 0xDEADBEEFu);
    EXPECT_EQ(words[3], 0u);

    struct Case {
        uint8_t in, out;
    };
    // The change is 0x20, as in 'a' 0x61 to 'A' 0x41 and 0xF0 to 0xD0. It does not reach the whole
    // upper half: 0xE0 and 0xE9 come back unchanged.
    const Case cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'},
                          {0xF0, 0xD0}, {0xFF, 0xDF}, {0xE9, 0xE9}, {0xE0, 0xE0}};
    for (const Case& c : cases)
        EXPECT_EQ(ToUpperChar(c.in), c.out) << int(c.in);
}

// Reads one line from `position` on and moves it forward. The "<end>" entry marks a false return,
// which keeps the end of the buffer apart from a line without tokens, an empty vector. `capacity`
// must not exceed the 16 pointers of the local array.
std::vector<std::string> Tokens(char* buffer, int32_t& position, int32_t capacity = 16)
{
    char* tokens[16];
    int32_t count = -1;
    std::vector<std::string> out;
    if (!NextToken(buffer, &position, &count, tokens, capacity))
        out.push_back("<end>");
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(tokens[i]);
    return out;
}

TEST(TokenizerTest, LinesOfTokensSeparatorsAndComments)
{
    // Blanks, tabs and commas separate, and a run of them counts once, so "first,,second" has two
    // tokens. The empty line and the comment line after it together take a single call.
    char buffer[] = "a, b c ; note\n"
                    "\tfirst,,second\r\n\r\n"
                    "; only a comment\n"
                    "last;direct\n"
                    "tail";
    int32_t position = 0;
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens(buffer, position), (V{"a", "b", "c"}));
    EXPECT_EQ(buffer[position], '\t') << "the position is at the next line";
    EXPECT_EQ(Tokens(buffer, position), (V{"first", "second"}));
    EXPECT_EQ(Tokens(buffer, position), V{}) << "a comment line gives no tokens but is a line";
    EXPECT_EQ(Tokens(buffer, position), (V{"last"})) << "stored once before a direct comment";
    EXPECT_EQ(Tokens(buffer, position), (V{"tail"}));
    EXPECT_EQ(Tokens(buffer, position), (V{"<end>"}));
}

TEST(TokenizerTest, MoreTokensThanTheArrayHoldsAreDropped)
{
    char buffer[] = "1 2 3 4 5\nnext";
    int32_t position = 0;
    // The fourth and fifth tokens are lost, not kept for later: the call still consumes its line,
    // so the next one starts at "next".
    EXPECT_EQ(Tokens(buffer, position, 3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Tokens(buffer, position), (std::vector<std::string>{"next"}));
}

} // namespace
