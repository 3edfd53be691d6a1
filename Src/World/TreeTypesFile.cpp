// The lines of the tree types file ("<family>_<size digit>[more] <letter> <number>") and the
// counting of each model under its family and size digit.
#include "World/TreeTypes.h"

#include "Engine/Core/DebugLog.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace trees {
namespace {

// Text goes in and per-family model counts come out, in two separate stages. ReadTreeTypeLines
// walks the buffer by views, takes fields with NextField and copies out the lines it keeps,
// touching no shared table. RegisterTreeModel takes one name at a time and writes into the
// process-wide table behind Families(), so the order of its calls decides which place a model gets
// under its digit.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next blank-separated field of the line, or an empty view at its end.
std::string_view NextField(std::string_view& line)
{
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

void LogSkippedLine(const char* why, std::string_view name)
{
    LogLine("Tree types: line skipped:");
    LogLine(why);
    LogLine(std::string(name.substr(0, kMaxNameLength)).c_str());
}

} // namespace

std::vector<TreeTypeLine> ReadTreeTypeLines(const char* text, int32_t length)
{
    std::vector<TreeTypeLine> lines;
    std::string_view rest(text ? text : "", text && length > 0 ? size_t(length) : 0);
    while (!rest.empty() && int32_t(lines.size()) < kMaxModels) {
        const size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        // Without a final newline lineEnd is npos and the whole rest is taken; npos + 1 would wrap
        // to 0 and the loop would never end.
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        const std::string_view name = NextField(line);
        if (name.empty())
            continue;
        if (name.size() > size_t(kMaxNameLength) || name.find('\0') != std::string_view::npos) {
            LogSkippedLine("the name is too long", name);
            continue;
        }
        TreeTypeLine entry;
        entry.name.assign(name);
        size_t start = 0;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        if (start < line.size()) {
            entry.letter = line[start];
            line.remove_prefix(start + 1);
            // strtof needs a terminated string and the view has none, so up to 31 characters are
            // copied. "pine_3 A 1.5" gives 'A' and 1.5; text that is no number gives 0.
            const std::string number(NextField(line).substr(0, 31));
            entry.value = number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
        }
        lines.push_back(std::move(entry));
    }
    return lines;
}

bool RegisterTreeModel(const char* name, int32_t typeNumber, bool* noSize)
{
    if (noSize)
        *noSize = false;
    const char* underscore = std::strchr(name, '_');
    if (!underscore) {
        if (noSize)
            *noSize = true;
        return false;
    }
    // Only the first '_' counts: "oak_3_b" is family "oak", digit index 2. A name that ends at the
    // '_' gives a negative index and is refused.
    const int32_t digit = underscore[1] - '1';
    if (digit < 0 || digit >= kDigits) {
        LogSkippedLine("the size digit is not 1..7", name);
        return false;
    }
    const std::string familyName(name, size_t(underscore - name));
    // An unknown family falls back to family 0, so its models use up that family's places.
    TreeFamily& family = Families()[FindFamily(familyName.c_str())];
    if (family.digitCounts[digit] >= kTypesPerDigit) {
        LogSkippedLine("the size digit has three models already", name);
        return false;
    }
    ++family.typeCount;
    family.typeNumbers[digit][family.digitCounts[digit]++] = uint16_t(typeNumber);
    return true;
}

} // namespace trees
