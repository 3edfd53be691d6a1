/*
 * Feeds airplane type records as text to ReadAirplaneTypes and compares the rows it fills in. Read
 * hands the parser a full-size table and shrinks it to the returned count, so a rejected record
 * shows up as a missing row. Row builds a well-formed line that cases mix with damaged ones, which
 * shows whether parsing picks up again at the next good record.
 */
#include "World/AirplaneTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<AirplaneType> Read(const std::string& text)
{
    // The parser gets no row capacity, so the table must hold kMaxAirplaneTypes rows before the
    // call; only afterwards is it cut to the number read.
    std::vector<AirplaneType> rows(kMaxAirplaneTypes);
    rows.resize(size_t(ReadAirplaneTypes(text.data(), int32_t(text.size()), rows.data())));
    return rows;
}

std::string Row(const std::string& name, int32_t first = 1900)
{
    // After the name come the bird field, two years and eleven decimals; the seventh decimal, 7
    // here, is the mass, above the minimum.
    return name + " 0 " + std::to_string(first) + " 1950 1 2 3 4 5 6 7 8 9 10 11\n";
}

TEST(AirplaneTypesTest, TheDecimalsAreReadInFileOrderAndKeptInRowOrder)
{
    const auto rows = Read("Biplane 0 1900 1945 600 200 3000 0.02 1.2 12 2.0 0.05 2.5 1.5 0.75\n");
    ASSERT_EQ(rows.size(), 1u);
    const AirplaneType& r = rows[0];
    EXPECT_STREQ(r.name, "Biplane");
    EXPECT_EQ(r.bird, 0);
    EXPECT_EQ(r.firstYear, 1900);
    EXPECT_EQ(r.lastYear, 1945);
    EXPECT_FLOAT_EQ(r.cruiseHeight, 600.0f);
    EXPECT_FLOAT_EQ(r.clearance, 200.0f);
    EXPECT_FLOAT_EQ(r.lookAhead, 3000.0f);
    EXPECT_FLOAT_EQ(r.baseDrag, 0.02f) << "the fourth decimal of the file";
    EXPECT_FLOAT_EQ(r.liftFactor, 1.2f);
    EXPECT_FLOAT_EQ(r.maxThrottle, 12.0f);
    EXPECT_FLOAT_EQ(r.mass, 2.0f) << "the seventh decimal of the file";
    // Not a field of the file: it is derived from the mass, 1 / 2.0 = 0.5.
    EXPECT_FLOAT_EQ(r.inverseMass, 0.5f);
    EXPECT_FLOAT_EQ(r.elevatorTrim, 0.05f);
    EXPECT_FLOAT_EQ(r.aileronRate, 2.5f);
    EXPECT_FLOAT_EQ(r.elevatorRate, 1.5f);
    EXPECT_FLOAT_EQ(r.rudderRate, 0.75f);
}

TEST(AirplaneTypesTest, FilesOfEveryShapeGiveTheirRows)
{
    std::string forty;
    for (int32_t n = 0; n < 40; ++n)
        forty += Row("T" + std::to_string(n));
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"a comment line", "; heading line 1 2 3\n" + Row("A") + "   ;inline comment\n" + Row("B"), {"A", "B"}},
        {"a final line break adds no copy", Row("A") + "\n\n", {"A"}},
        {"a record cut short at the end", Row("A") + "B 0 1900 1950 1 2 3", {"A"}},
        {"a record over two lines", "A 0 1900\n 1950 1 2 3 4 5 6 7 8 9 10 11", {"A"}},
        {"a field not a number skips to the next line", Row("A") + "B 0 19x0 1950 1 2\n" + Row("C"), {"A", "C"}},
        {"a bad decimal in mid-file", Row("A") + "B 0 1900 1950 1 2 three 4 5 6 7 8 9 10 11\n" + Row("C"), {"A", "C"}},
        {"only bad fields", "A x\nB y\nC z\n", {}},
        {"a name with a zero byte", std::string("\0B", 2) + " 0 1900 1950 1 2 3 4 5 6 7 8 9 10 11\n" + Row("C"), {"C"}},
        {"at most 32 rows", forty, {}},
    };
    for (const Case& c : cases) {
        const auto rows = Read(c.text);
        if (std::string(c.what) == "at most 32 rows") {
            ASSERT_EQ(rows.size(), 32u) << c.what;
            // Of T0 to T39 the first 32 are kept, so the last row is T31 and the later records are
            // dropped.
            EXPECT_STREQ(rows[31].name, "T31");
            continue;
        }
        ASSERT_EQ(rows.size(), c.names.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].name, c.names[i]) << c.what;
    }
}

TEST(AirplaneTypesTest, ANameLongerThanItsFieldIsCutAndTheRecordStillRead)
{
    const auto rows = Read(Row(std::string(50, 'n')) + Row("Next"));
    ASSERT_EQ(rows.size(), 2u);
    // 31 characters are kept and the other 19 are skipped, not read as the next field, so the year
    // still lands in its place.
    EXPECT_EQ(std::string(rows[0].name), std::string(31, 'n'));
    EXPECT_EQ(rows[0].firstYear, 1900);
    EXPECT_STREQ(rows[1].name, "Next");
}

TEST(AirplaneTypesTest, ASmallMassIsRaisedToATenth)
{
    // The seventh decimal is 0 in one record and -3 in the other; both become 0.1, which keeps the
    // inverse finite at 1 / 0.1 = 10.
    const auto rows = Read("G 1 1800 2100 1 2 3 4 5 6 0 8 9 10 11\nH 1 1800 2100 1 2 3 4 5 6 -3 8 9 10 11\n");
    ASSERT_EQ(rows.size(), 2u);
    for (const AirplaneType& r : rows) {
        EXPECT_FLOAT_EQ(r.mass, 0.1f);
        EXPECT_FLOAT_EQ(r.inverseMass, 10.0f);
    }
}

} // namespace
