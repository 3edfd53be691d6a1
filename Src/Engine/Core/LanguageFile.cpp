/*
 * Turns the text of a language file into an array of heap strings indexed by number.
 * ParseLanguageText cuts the input into lines and hands them one by one to a Parser, which checks
 * number and quotes and stores a copy of the text in a full-size table. The used front part of
 * that table then passes to the LanguageFile. A line without a usable number or a closed text is
 * logged and stores nothing, while the lines after it are still read.
 */
#include "Engine/Core/LanguageFile.h"

#include "Engine/Core/CodePage.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kLineLimit = 1999; // longer lines are cut here
// The extra 200 bytes leave room for the words of a message and the line number around a line of
// full length.
constexpr int32_t kMessageCapacity = kLineLimit + 200;

// Outside the quoted text every control character, the space and every byte from 0x80 up are
// blanks (a byte-order mark among them).
inline bool IsBlank(uint8_t c)
{
    return c <= 0x20 || c >= 0x80;
}

inline bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

class Parser {
public:
    Parser(char** table) : mTable(table)
    {
        mLeadBytes = giCodePageClass == kCodePageDoubleByte;
        mCodePage = GetAnsiCodePage();
    }

    void ParseLine(const char* line, int32_t length, int32_t lineNumber);
    int32_t Highest() const { return mHighest; }

private:
    void LogError(const char* format);
    void LogIllegal(char c);
    void Store(int32_t number, const char* text, int32_t length);

    char** mTable;
    bool mLeadBytes = false;
    int32_t mCodePage = 0;
    int32_t mHighest = 0;
    // The line being parsed, zero-terminated, and its number as text, for the messages.
    char mLine[kLineLimit + 1] = {};
    char mLineNumber[32] = {};
    char mText[kLineLimit + 1] = {};
};

void Parser::LogError(const char* format)
{
    char message[kMessageCapacity];
    FormatText(message, sizeof message, format, mLineNumber, mLine);
    LogLine(message);
}

void Parser::LogIllegal(char c)
{
    char message[kMessageCapacity];
    std::snprintf(message, sizeof message, "Illegal character %c on line %s - '%s", c, mLineNumber, mLine);
    LogLine(message);
}

// The copy is made before the old entry is freed, so a failed allocation leaves the earlier text
// in place.
void Parser::Store(int32_t number, const char* text, int32_t length)
{
    char* copy = static_cast<char*>(AllocateMemory(length + 1));
    if (!copy)
        return;
    std::memcpy(copy, text, size_t(length));
    copy[length] = 0;
    FreeAndNull(mTable[number]);
    mTable[number] = copy;
    if (number > mHighest)
        mHighest = number;
}

// The caller keeps length within kLineLimit, which is what mLine can hold with its closing zero.
// mText needs no check of its own, because no input byte yields more than one output byte.
void Parser::ParseLine(const char* line, int32_t length, int32_t lineNumber)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(line);
    int32_t i = 0;
    while (i < length && IsBlank(bytes[i]))
        ++i;
    if (i == length)
        return; // empty
    if (bytes[i] == ';' || bytes[i] == '/')
        return; // comment

    // Line and number are kept before the first check, since both LogError and LogIllegal quote
    // them.
    std::memcpy(mLine, line, size_t(length));
    mLine[length] = 0;
    FormatNumber(mLineNumber, sizeof mLineNumber, 8, double(lineNumber), 10, 0, 0);

    if (!IsDigit(bytes[i])) {
        LogError("Invalid text on line %s - '%s'");
        return;
    }
    int32_t number = 0;
    while (i < length && IsDigit(bytes[i])) {
        // The largest value that still grows is 14999, which gives at most 149999. A run such as
        // 99999999999 stops at 99999 while its remaining digits are skipped.
        if (number < kLanguageTextLimit) // stays out of range without overflowing
            number = number * 10 + (bytes[i] - '0');
        ++i;
    }
    // 0 is refused too, so entry 0 of the table stays null.
    if (number < 1 || number >= kLanguageTextLimit) {
        LogError("Invalid number on line %s - '%s");
        return;
    }
    while (i < length && IsBlank(bytes[i]))
        ++i;
    if (i == length) {
        LogError("No text found on line %s - '%s");
        return;
    }
    if (bytes[i] != '"') {
        LogError("No quote at beginning of text on line %s - '%s");
        return;
    }
    ++i;

    int32_t textLength = 0;
    bool closed = false;
    while (i < length) {
        const uint8_t c = bytes[i];
        if (c == '"') {
            closed = true;
            ++i;
            break;
        }
        // Must come before the tests below: the second byte of a pair can have the value of a
        // backslash or a bracket and would otherwise be changed. A lead byte at the very end of
        // the line is taken as a single character.
        if (mLeadBytes && IsLeadByte(mCodePage, c) && i + 1 < length) {
            mText[textLength++] = char(c);
            mText[textLength++] = char(bytes[i + 1]);
            i += 2;
            continue;
        }
        // \n is the one escape known here. Another backslash is kept as it stands, so the quote in
        // \" still ends the text.
        if (c == '\\' && i + 1 < length && bytes[i + 1] == 'n') {
            mText[textLength++] = '\n';
            i += 2;
            continue;
        }
        // Square and curly brackets are logged and replaced by round ones; the text itself is
        // kept.
        if (c == '[' || c == '{' || c == ']' || c == '}') {
            LogIllegal(char(c));
            mText[textLength++] = c == '[' || c == '{' ? '(' : ')';
            ++i;
            continue;
        }
        mText[textLength++] = char(c);
        ++i;
    }
    if (!closed) {
        LogError("No end quote found on line %s - '%s");
        return;
    }
    // Stored before the rest of the line is looked at, so stray text after the end quote costs
    // only a log message.
    Store(number, mText, textLength);

    while (i < length && IsBlank(bytes[i]))
        ++i;
    if (i < length && bytes[i] != ';')
        LogError("Text found after end quote on line %s - '%s");
}

} // namespace

// Leaves the object empty, so it can be called on a file without texts and called again.
void LanguageFile::Free()
{
    for (int32_t i = 0; texts && i < count; ++i)
        FreeAndNull(texts[i]);
    FreeAndNull(texts);
    count = 0;
}

// Returns null only when the LanguageFile itself cannot be allocated; without a table or parser
// the caller gets an empty file.
LanguageFile* ParseLanguageText(const char* bytes, int32_t length)
{
    auto* file = CreateObject<LanguageFile>();
    if (!file)
        return nullptr;

    const int32_t tableBytes = int32_t(sizeof(char*)) * kLanguageTextLimit;
    auto** table = static_cast<char**>(AllocateMemory(tableBytes));
    auto* parser = table ? CreateObject<Parser>(table) : nullptr;
    if (!parser) {
        ReleaseMemory(table);
        return file;
    }
    // Store frees the entry it replaces, so each one must start as null and not as heap garbage.
    std::memset(table, 0, size_t(tableBytes));

    int32_t lineNumber = 0;
    int32_t pos = 0;
    while (bytes && pos < length) {
        const int32_t start = pos;
        while (pos < length && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        const int32_t end = pos;
        if (pos < length) {
            // A line feed straight after a carriage return ends no further line.
            if (bytes[pos] == '\r' && pos + 1 < length && bytes[pos + 1] == '\n')
                ++pos;
            ++pos;
        }
        ++lineNumber;
        const int32_t lineLength = end - start < kLineLimit ? end - start : kLineLimit;
        parser->ParseLine(bytes + start, lineLength, lineNumber);
    }

    const int32_t highest = parser->Highest();
    DestroyObject(parser);
    if (highest > 0) {
        // The table is cut to the highest number seen + 1 entries.
        const int32_t count = highest + 1;
        auto** texts = static_cast<char**>(AllocateMemory(int32_t(sizeof(char*)) * count));
        if (texts) {
            // Only the pointers are copied. The strings now belong to the file, and the table is
            // released below without freeing them. With 12 as the highest number, 13 entries move,
            // 0 to 12.
            std::memcpy(texts, table, sizeof(char*) * size_t(count));
            file->texts = texts;
            file->count = count;
        } else {
            // Without the smaller array the strings would have no owner, so they are freed and the
            // file stays empty.
            for (int32_t i = 0; i < count; ++i)
                FreeAndNull(table[i]);
        }
    }
    ReleaseMemory(table);
    BuildNameIndex();
    return file;
}

LanguageFile* ParseLanguageFile(const char* path)
{
    const int32_t slot = OpenStream(path, kStreamReadMemory, 0, 1);
    if (slot < 0)
        return ParseLanguageText(nullptr, 0);
    LanguageFile* file = ParseLanguageText(reinterpret_cast<const char*>(gFileSlots[slot].buffer),
                                           GetStreamDataLength(slot));
    // The stream can go now because the parser has copied each text out of its buffer.
    CloseStream(slot);
    return file;
}
