/*
 * Reads a text file into a linked list of sections, each with its own list of entries. Load hands
 * the lines from LineReader to ParseLine, which appends to the section opened last, mLast. All
 * nodes live in two pools sized by the constructor, so a new Load or the destructor ends every
 * section handed out before. The error text doubles as the failure flag that decides Load's
 * result.
 */
#include "Engine/Core/SectionedTextFile.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Platform/Os/Os.h"

#include <cstring>

namespace {

constexpr int32_t kLineLength = 255;

// Reads a descriptor line by line as a text stream does: at most `kLineLength` characters at a
// time, a line feed ending (and belonging to) the line.
class LineReader {
public:
    explicit LineReader(int32_t descriptor) : mDescriptor(descriptor) {}

    // Bytes left in the buffer carry over to the next call. A last line without a line feed is
    // still returned; false means that nothing was left. A failed read counts as the end of the
    // file.
    bool Next(char (&line)[kLineLength + 1])
    {
        int32_t length = 0;
        while (length < kLineLength) {
            if (mPosition == mLength) {
                mLength = OsReadFile(mDescriptor, mBuffer, int32_t(sizeof mBuffer));
                mPosition = 0;
                if (mLength <= 0) {
                    mLength = 0;
                    break;
                }
            }
            const char c = mBuffer[mPosition++];
            // A line of 300 characters is returned as 255 and then 45, and ParseLine treats the
            // two parts as separate lines. The array has one more place for the final zero.
            line[length++] = c;
            if (c == '\n')
                break;
        }
        line[length] = 0;
        return length > 0;
    }

private:
    int32_t mDescriptor;
    char mBuffer[4096];
    int32_t mPosition = 0;
    int32_t mLength = 0;
};

// The trimmed text of [begin, end) into a 256-byte field.
void CopyTrimmed(char (&field)[256], const char* begin, const char* end)
{
    // The length is held between 0 and 255 before copying. A ")" standing before the "(" gives a
    // negative length and so an empty name.
    int32_t length = int32_t(end - begin);
    if (length < 0)
        length = 0;
    if (length > 255)
        length = 255;
    std::memcpy(field, begin, size_t(length));
    field[length] = 0;
    TrimLeft(field);
    TrimRight(field);
}

} // namespace

SectionedTextFile::SectionedTextFile(int32_t sectionCapacity, int32_t entryCapacity)
    : mSectionCapacity(sectionCapacity > 0 ? sectionCapacity : 1),
      mEntryCapacity(entryCapacity > 0 ? entryCapacity : 1)
{
}

SectionedTextFile::~SectionedTextFile()
{
    Free();
}

void SectionedTextFile::Free()
{
    mSectionPool.Free();
    mEntryPool.Free();
    mFirst = mLast = nullptr;
    mSectionCount = 0;
}

void SectionedTextFile::Fail(const char* text)
{
    // The text must not be empty, because Load reports failure by looking at its first character.
    // That is why "Error" stands in for a null or empty text.
    CopyTextBounded(mError, text && *text ? text : "Error", int32_t(sizeof mError) - 1);
}

int32_t SectionedTextFile::Load(const char* fileName)
{
    Free();
    mError[0] = 0;
    mSectionPool.Init(nullptr, int32_t(sizeof(SectionedTextSection)), mSectionCapacity, 0);
    mEntryPool.Init(nullptr, int32_t(sizeof(SectionedTextEntry)), mEntryCapacity, 0);

    const int32_t fd = OsOpenFileRead(fileName);
    if (fd < 0) {
        Fail(GetText(39));
        return 0;
    }
    LineReader reader(fd);
    char line[kLineLength + 1];
    while (reader.Next(line)) {
        if (!ParseLine(line))
            break;
    }
    OsCloseFile(fd);
    return mError[0] ? 0 : 1;
}

int32_t SectionedTextFile::ParseLine(char* line)
{
    // The comment goes first, so that brackets or "=" inside it cannot change how the line is
    // read.
    if (char* comment = std::strchr(line, ';'))
        *comment = 0;
    if (IsBlankText(line))
        return 1;

    // A line holding "=" is an entry, even when its key holds brackets ("Hide Bottom Interface
    // (Toggle) = Tab"); only the other lines with "(" and ")" open sections.
    char* open = std::strchr(line, '(');
    char* close = std::strchr(line, ')');
    if (open && close && !std::strchr(line, '=')) {
        auto* section = static_cast<SectionedTextSection*>(mSectionPool.Take());
        if (!section) {
            Fail("Too many sections");
            return 0;
        }
        // The links, the count and the entry list must start as zero, since the appending code
        // below tests them for null.
        std::memset(section, 0, sizeof *section);
        CopyTrimmed(section->name, open + 1, close);
        if (mLast)
            mLast->next = section;
        else
            mFirst = section;
        mLast = section;
        ++mSectionCount;
        return 1;
    }

    if (!mLast) {
        Fail(GetText(37));
        return 0;
    }
    auto* entry = static_cast<SectionedTextEntry*>(mEntryPool.Take());
    if (!entry) {
        Fail("Too many entries");
        return 0;
    }
    std::memset(entry, 0, sizeof *entry);
    // Only the first "=" splits the line: "a = b=c" gives the key "a" and the value "b=c". An
    // empty value is accepted, an empty key is not.
    char* equals = std::strchr(line, '=');
    if (equals) {
        CopyTrimmed(entry->key, line, equals);
        CopyTrimmed(entry->value, equals + 1, equals + 1 + std::strlen(equals + 1));
    }
    if (!equals || !entry->key[0]) {
        // The entry is not linked yet, so it can go back to the pool without leaving a trace in
        // the section.
        mEntryPool.Give(entry);
        Fail(GetText(38));
        return 0;
    }
    if (mLast->last)
        mLast->last->next = entry;
    else
        mLast->first = entry;
    mLast->last = entry;
    ++mLast->entryCount;
    return 1;
}
