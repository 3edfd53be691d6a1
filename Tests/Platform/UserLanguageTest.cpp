/*
 * Checks how POSIX locale names map to Windows language ids, with encoding and modifier suffixes
 * ignored.
 */
#include "Platform/Os/Os.h"

#include <gtest/gtest.h>

namespace {

TEST(UserLanguageTest, LocaleNamesBecomeWindowsLanguageIds)
{
    struct Case {
        const char* locale;
        int32_t id;
    };
    // An id is the sublanguage times 1024 plus the primary language: de_AT is 3 * 1024 + 7 = 3079.
    // Unknown, empty and null names give US English, 1033.
    const Case cases[] = {
        {"de_DE.UTF-8", 1031}, {"de_AT", 3079},          {"de", 1031},          {"fr_CA.UTF-8@euro", 3084},
        {"es_ES.UTF-8", 3082}, {"es_AR", 11274},         {"es_PR", 20490},      {"it_CH", 2064},
        {"pt_BR", 1046},       {"pt_PT.ISO-8859-1", 2070}, {"zh_TW.UTF-8", 1028}, {"zh_CN.GB18030", 2052},
        {"ja_JP.UTF-8", 1041}, {"ru_RU", 1049},          {"pl_PL", 1045},       {"hu_HU", 1038},
        {"en_GB.UTF-8", 2057}, {"C", 1033},              {"POSIX", 1033},       {"", 1033},
        {"xx_YY", 1033},       {nullptr, 1033},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsLanguageIdFromLocale(c.locale), c.id) << (c.locale ? c.locale : "null");
}

} // namespace
