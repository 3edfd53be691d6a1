// The credits file read line by line: a bounded number of lines of bounded length, each checked
// before it is kept.
#include "Interface/CreditsText.h"

#include "Platform/Os/Os.h"

#include <cstring>

namespace {

constexpr int32_t kReadChunk = 4096;

// Keeps one line (without its line end) when it is a credit.
void AddLine(const char* line, int32_t length, std::vector<CreditLine>& lines)
{
    while (length > 0 && line[length - 1] == '\r')
        --length;
    if (length <= 0 || int32_t(lines.size()) >= kMaxCreditLines)
        return;
    int32_t style = 1;
    if (line[0] == '*') {
        if (length < 3 || line[1] < '1' || line[1] > '3')
            return;
        style = line[1] - '0';
        line += 2;
        length -= 2;
    } else if (line[0] == '-') {
        line = " ";
        length = 1;
    }
    CreditLine credit;
    if (length > CreditLine::kMaxText - 1)
        length = CreditLine::kMaxText - 1;
    std::memcpy(credit.text, line, size_t(length));
    credit.text[length] = '\0';
    credit.style = style;
    lines.push_back(credit);
}

// Collects the bytes of one line, at most a full credit's worth; the rest of a longer line is
// dropped as it arrives.
class LineSplitter {
public:
    explicit LineSplitter(std::vector<CreditLine>& lines) : mLines(lines) {}
    void Feed(const char* bytes, int32_t size)
    {
        for (int32_t i = 0; i < size; ++i) {
            if (bytes[i] == '\n') {
                Finish();
            } else if (mLength < kLineCapacity) {
                mLine[mLength++] = bytes[i];
            }
        }
    }
    void Finish()
    {
        AddLine(mLine, mLength, mLines);
        mLength = 0;
    }
    bool Full() const { return int32_t(mLines.size()) >= kMaxCreditLines; }

private:
    // The longest kept text, its two style characters and a carriage return.
    static constexpr int32_t kLineCapacity = CreditLine::kMaxText + 2;
    std::vector<CreditLine>& mLines;
    char mLine[kLineCapacity] = {};
    int32_t mLength = 0;
};

} // namespace

void ParseCreditLines(const char* text, int32_t size, std::vector<CreditLine>& lines)
{
    LineSplitter splitter(lines);
    if (text && size > 0)
        splitter.Feed(text, size);
    splitter.Finish();
}

bool ReadCreditsFile(const char* name, std::vector<CreditLine>& lines)
{
    lines.clear();
    const int32_t file = OsOpenFileRead(name);
    if (file < 0)
        return false;
    LineSplitter splitter(lines);
    char chunk[kReadChunk];
    int32_t got = 0;
    while (!splitter.Full() && (got = OsReadFile(file, chunk, kReadChunk)) > 0)
        splitter.Feed(chunk, got);
    splitter.Finish();
    OsCloseFile(file);
    return true;
}
