// Strict reader of our language file and the collector of text numbers from the sources.
#include "LanguageFileScan.h"

#include "Support/FileBytes.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace {

// The functions that take a text number as their first argument. A function added later that
// takes a text number literal belongs here, so the test keeps seeing every number asked for.
const char* const kTextNumberCalls[] = {"GetText",       "HasText",     "PackFatal",    "FatalText",
                                        "RendererFatal", "AddToReport", "ReleaseOrFail", "DemolishRefusal",
                                        "ShowScenarioText", "FilledText"};

// Blank means every control character from 0x01 up as well as the space, but not the zero byte.
// The parameter is unsigned so that bytes from 0x80 up do not turn negative and compare wrongly.
bool IsBlank(unsigned char c)
{
    return c >= 0x01 && c <= 0x20;
}

bool IsIdentifierChar(char c)
{
    // The cast is needed because isalnum is undefined for a negative char other than EOF.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads one line from left to right: number, quoted text, optional comment. It stops at the first
// fault, so it adds at most one error per line, and a line it faults adds no text to the scan.
void ScanLine(const std::string& line, int32_t number, LanguageFileScan& scan)
{
    // Returns nothing, so "return fail(...)" records the error and leaves ScanLine in one
    // statement.
    auto fail = [&](const std::string& what) {
        scan.errors.push_back("line " + std::to_string(number) + ": " + what + " - '" + line + "'");
    };
    size_t p = 0;
    while (p < line.size() && IsBlank(static_cast<unsigned char>(line[p])))
        ++p;
    // A single slash is enough to make the whole line a comment; after the text only ";" opens
    // one.
    if (p == line.size() || line[p] == ';' || line[p] == '/')
        return;
    if (!std::isdigit(static_cast<unsigned char>(line[p])))
        return fail("no text number");
    int64_t value = 0;
    while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) {
        value = value * 10 + (line[p] - '0');
        // Stopping here keeps a long run of digits from overflowing: the value never passes
        // 999999, and the range check below rejects it anyway.
        if (value > 99999)
            break;
        ++p;
    }
    if (value < 1 || value > 14999)
        return fail("number outside 1..14999");
    // No blank is required, so 12"Hello" is as good as 12 "Hello".
    while (p < line.size() && IsBlank(static_cast<unsigned char>(line[p])))
        ++p;
    if (p == line.size() || line[p] != '"')
        return fail("no opening quote");
    const size_t start = p + 1;
    // The first quote after the opening one ends the text, as there is no escape for a quote: 5 "a
    // \"b" ends after the backslash and then fails on the b. Two quotes side by side give an empty
    // text, which is allowed.
    const size_t end = line.find('"', start);
    if (end == std::string::npos)
        return fail("no closing quote");
    std::string text = line.substr(start, end - start);
    if (text.find_first_of("[]{}") != std::string::npos)
        return fail("bracket or brace in the text");
    p = end + 1;
    while (p < line.size() && IsBlank(static_cast<unsigned char>(line[p])))
        ++p;
    if (p < line.size() && line[p] != ';')
        return fail("text after the closing quote");
    const int32_t key = static_cast<int32_t>(value);
    // The first entry of a number is kept and the later one only reported, with the line of the
    // first.
    if (scan.texts.count(key))
        return fail("number " + std::to_string(key) + " already on line " +
                    std::to_string(scan.texts[key].line));
    scan.texts[key] = ScannedText{text, number};
}

} // namespace

// Cuts the bytes into lines, counted from 1, and hands each to ScanLine. A lone CR or a lone LF
// ends a line too.
LanguageFileScan ScanLanguageFile(const std::string& bytes)
{
    LanguageFileScan scan;
    int32_t lineNumber = 1;
    size_t p = 0;
    // The "<=" lets an empty file, or the empty rest after a final line break, pass through once
    // as an empty line.
    while (p <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", p);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(p, end - p);
        for (unsigned char c : line) {
            // One error per line is enough, however many such bytes it holds. The line is still
            // scanned below, so it can yield a second error or a stored text.
            if (c >= 0x80) {
                scan.errors.push_back("line " + std::to_string(lineNumber) + ": byte above 0x7F");
                break;
            }
        }
        ScanLine(line, lineNumber, scan);
        if (end == bytes.size())
            break;
        // CR LF is one line break.
        p = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
        ++lineNumber;
    }
    return scan;
}

// Searches the source as plain text, once for each name in the table; the set merges a number
// found by several calls.
std::set<int32_t> CollectTextNumbers(const std::string& source)
{
    std::set<int32_t> numbers;
    for (const char* name : kTextNumberCalls) {
        const std::string call = name;
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            // Skips a name that is only the tail of a longer one, such as MyGetText, and member
            // calls. A ">" counts as an arrow only with "-" before it.
            if (at > 0 && (IsIdentifierChar(source[at - 1]) || source[at - 1] == '.' ||
                           (source[at - 1] == '>' && at > 1 && source[at - 2] == '-')))
                continue;
            size_t p = at + call.size();
            while (p < source.size() && std::isspace(static_cast<unsigned char>(source[p])))
                ++p;
            // Also drops longer names that begin alike: in GetTextWidth(7) the character after the
            // match is "W".
            if (p >= source.size() || source[p] != '(')
                continue;
            // Walk the first argument; `previous` is the last non-space character at depth 0.
            int depth = 0;
            // Starting with "(" makes a literal at the very start of the argument count. The value
            // cannot come back later, since an inner bracket raises the depth before it could be
            // stored.
            char previous = '(';
            for (++p; p < source.size(); ++p) {
                const char c = source[p];
                if (std::isspace(static_cast<unsigned char>(c)))
                    continue;
                if (c == '(' || c == '[') {
                    ++depth;
                } else if (c == ')' || c == ']' || (c == ',' && depth == 0)) {
                    // At depth 0 a closing bracket or a comma ends the first argument, so the 7 of
                    // PackFatal(96, 7) is never reached.
                    if (depth == 0)
                        break;
                    --depth;
                } else if (depth == 0 && std::isdigit(static_cast<unsigned char>(c)) &&
                           !IsIdentifierChar(source[p - 1])) {
                    // Takes letters along with the digits, so 0x10 and 12u are seen whole and fail
                    // the decimal test instead of yielding 0 or 12.
                    size_t q = p;
                    while (q < source.size() && IsIdentifierChar(source[q]))
                        ++q;
                    const std::string literal = source.substr(p, q - p);
                    size_t r = q;
                    while (r < source.size() && std::isspace(static_cast<unsigned char>(source[r])))
                        ++r;
                    const char next = r < source.size() ? source[r] : 0;
                    const bool decimal = literal.find_first_not_of("0123456789") == std::string::npos;
                    // Five digits are enough for 14999 and keep atoi far from overflow. In
                    // GetText(39 + month) the 39 has "(" before it and "+" after it and is taken;
                    // in GetText(x * 2) the "*" before the 2 rules it out.
                    if (decimal && literal.size() <= 5 &&
                        (previous == '(' || previous == '?' || previous == ':') &&
                        (next == ')' || next == ',' || next == '?' || next == ':' || next == '+'))
                        numbers.insert(std::atoi(literal.c_str()));
                    // The loop's own ++p then lands on q, just behind the literal. The '0' marks
                    // that a literal came last, and no literal is accepted after it.
                    p = q - 1;
                    previous = '0';
                    continue;
                }
                if (depth == 0)
                    previous = c;
            }
        }
    }
    return numbers;
}

std::string PlaceholdersOf(const std::string& text)
{
    // The set drops repeats and sorts by character code, digits before "?" before "s", so "%s and
    // %3" gives "3s".
    std::set<char> found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        const char d = text[i + 1];
        if (d == '%') {
            // Steps over the second percent sign, or "%%1" would be taken for a placeholder %1.
            ++i;
            continue;
        }
        if (d == 's' || d == 'S') {
            found.insert('s');
            ++i;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(d)))
            continue;
        const bool twoDigits = i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2]));
        found.insert(d >= '1' && d <= '8' && !twoDigits ? d : '?');
        // Skips the digits just read. For %10 both go and "?" is reported once; for %9 one digit
        // goes.
        i += twoDigits ? 2 : 1;
    }
    return std::string(found.begin(), found.end());
}

std::map<int32_t, std::string> CollectTextNumbersBelow(const std::string& folder, const std::string& base)
{
    namespace fs = std::filesystem;
    std::map<int32_t, std::string> askedBy;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        for (int32_t number : CollectTextNumbers(ReadFileBytes(entry.path().string())))
            askedBy.emplace(number, fs::relative(entry.path(), base).string());
    }
    return askedBy;
}
