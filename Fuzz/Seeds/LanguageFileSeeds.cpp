/*
 * Supplies language files as numbered, quoted lines, the good ones formatted by LanguageLines and
 * the damaged one typed out so that it can break the form.
 */
#include "Seeds/Seeds.h"

#include "Support/LanguageFixture.h"

SeedSet LanguageFileSeeds()
{
    // The English and German seeds hold opposite texts under 643 and 644. In the double-byte seed,
    // text 6 is a lead byte with no second byte after it. The damaged lines include a number too
    // large for 32 bits, a quote that is never closed, mixed line ends and a last line without any
    // line end.
    return {
        {"english", LanguageLines({{12, "Hello"},
                                   {643, ","},
                                   {644, "."},
                                   {1470, "Issue Bonds"},
                                   {3867, "File error opening '%1'"},
                                   {22, "line\\nbreak"}})},
        {"german", LanguageLines({{1470, "Anleihen ausgeben"}, {643, "."}, {644, ","}})},
        // Text 2701 tells a double-byte language; the second bytes look like a quote and brackets.
        {"double-byte", LanguageLines({{2701, "\x82\xa0\x82\xa2"}, {5, "\x82\"x\x81["}, {6, "\x82"}})},
        {"placeholders", LanguageLines({{10, "%1 %2 %s %S %% %9 %"}, {11, "%8%7%6%5%4%3%2%1"}})},
        {"damaged-lines", "abc\r\n"
                          "15000 \"too big\"\r\n"
                          "0 \"zero\"\r\n"
                          "7   \r\n"
                          "8 text\r\n"
                          "9 \"open\r\n"
                          "5 \"a [b] {c}\"\r\n"
                          "6 \"kept\" tail\r\n"
                          "99999999999 \"x\"\r\n"
                          "1 \"a\"\r\r\n2 \"b\"\n; comment\r\n/ comment"},
    };
}
