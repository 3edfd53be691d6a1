// The reader of the airplane types file.
#include "World/AirplaneTypes.h"

#include "Engine/Core/DebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Walks the text without copying it. The tokens are views into that text, so they are good only
// while it lives.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : mText(text) {}

    // The next blank-separated token; empty at the end of the text.
    std::string_view Next()
    {
        while (mAt < mText.size() && IsBlank(mText[mAt]))
            ++mAt;
        const size_t start = mAt;
        while (mAt < mText.size() && !IsBlank(mText[mAt]))
            ++mAt;
        return mText.substr(start, mAt - start);
    }
    // Everything up to and including the next line break is passed over.
    void SkipLine()
    {
        // Stops on the line break itself, which Next then passes as a blank. A token that ended
        // its line therefore does not cost the line after it.
        while (mAt < mText.size() && mText[mAt] != '\n')
            ++mAt;
    }

private:
    std::string_view mText;
    size_t mAt = 0;
};

enum class Field { Number, Bad, End };

// Changes `value` only when it returns Number. End and Bad are kept apart so that the caller can
// stop at the one and go on after the other.
Field ReadInt(TokenReader& in, int32_t& value)
{
    const std::string_view token = in.Next();
    if (token.empty())
        return Field::End;
    // The copy gives strtoll the terminating zero it needs. The whole token must be used up, so
    // "12a" is bad, and a number too big for 64 bits comes back as the 64-bit limit and fails the
    // range test.
    const std::string text(token.substr(0, 63));
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (token.size() > 63 || end != text.c_str() + text.size() || parsed < INT32_MIN || parsed > INT32_MAX)
        return Field::Bad;
    value = int32_t(parsed);
    return Field::Number;
}

Field ReadFloat(TokenReader& in, float& value)
{
    const std::string_view token = in.Next();
    if (token.empty())
        return Field::End;
    const std::string text(token.substr(0, 63));
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // An overflow gives infinity, and "nan" or "inf" parse without error; the finite test refuses
    // them all.
    if (token.size() > 63 || end != text.c_str() + text.size() || !std::isfinite(parsed))
        return Field::Bad;
    value = parsed;
    return Field::Number;
}

} // namespace

int32_t ReadAirplaneTypes(const char* text, int32_t length, AirplaneType* rows)
{
    // Null text, or a length of 0 or less, reads as empty and gives 0 rows.
    TokenReader in(std::string_view(text ? text : "", text && length > 0 ? size_t(length) : 0));
    int32_t count = 0;
    while (count < kMaxAirplaneTypes) {
        const std::string_view name = in.Next();
        if (name.empty())
            break;
        if (name[0] == ';') {
            in.SkipLine();
            continue;
        }
        if (name.find('\0') != std::string_view::npos) {
            LogLine("Airplane types: a name with a zero byte is skipped with its line");
            in.SkipLine();
            continue;
        }
        AirplaneType row = {};
        if (name.size() > size_t(kAirplaneTypeNameLength))
            LogLine("Airplane types: a name longer than 31 characters is cut");
        // The row starts zeroed, so a shorter name is followed by zeros up to the end of its
        // field.
        std::memcpy(row.name, name.data(), std::min(name.size(), size_t(kAirplaneTypeNameLength)));

        // Read into aligned values first: the row is a packed record.
        int32_t integers[3] = {};
        float decimals[11] = {};
        Field field = Field::Number;
        // After the first failure no more tokens are taken, so the skip below starts right behind
        // the bad field and not some lines further on.
        for (int32_t& value : integers)
            if (field == Field::Number)
                field = ReadInt(in, value);
        for (float& value : decimals)
            if (field == Field::Number)
                field = ReadFloat(in, value);
        if (field == Field::End)
            break;
        if (field == Field::Bad) {
            LogLine("Airplane types: a record with a field that is not a number is skipped");
            in.SkipLine();
            continue;
        }
        row.bird = integers[0];
        row.firstYear = integers[1];
        row.lastYear = integers[2];
        // The file's order of the decimals; the row keeps its own.
        row.cruiseHeight = decimals[0];
        row.clearance = decimals[1];
        row.lookAhead = decimals[2];
        row.baseDrag = decimals[3];
        row.liftFactor = decimals[4];
        row.maxThrottle = decimals[5];
        row.mass = decimals[6];
        row.elevatorTrim = decimals[7];
        row.aileronRate = decimals[8];
        row.elevatorRate = decimals[9];
        row.rudderRate = decimals[10];
        row.name[kAirplaneTypeNameLength] = '\0';
        // A mass of 0 or below would make the inverse infinite or negative; with the least mass
        // the inverse is 10.
        if (!(row.mass >= kAirplaneLeastMass))
            row.mass = kAirplaneLeastMass;
        row.inverseMass = 1.0f / row.mass;
        rows[count++] = row;
    }
    return count;
}
