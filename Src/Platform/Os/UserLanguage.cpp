/*
 * Reads the locale from the environment and maps it to a Windows language id through a constant
 * table. The name is cut into a language and a territory; the language picks a table row, and the
 * territory picks the sub-language within that row. A language that finds no row ends as US
 * English, so there is no failure result.
 */
#include "Platform/Os/Os.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct Territory {
    const char* code;
    int32_t sub;
};

struct Language {
    const char* code;
    int32_t primary;
    const Territory* territories; // sub-languages by territory; the first is the default
    int32_t territoryCount;
};

constexpr int32_t kEnglishUs = 0x0409;

constexpr Territory kEnglish[] = {{"US", 1}, {"GB", 2}, {"AU", 3}, {"CA", 4}, {"NZ", 5}, {"IE", 6}};
constexpr Territory kGerman[] = {{"DE", 1}, {"CH", 2}, {"AT", 3}, {"LU", 4}, {"LI", 5}};
constexpr Territory kFrench[] = {{"FR", 1}, {"BE", 2}, {"CA", 3}, {"CH", 4}, {"LU", 5}, {"MC", 6}};
constexpr Territory kItalian[] = {{"IT", 1}, {"CH", 2}};
constexpr Territory kPortuguese[] = {{"BR", 1}, {"PT", 2}};
constexpr Territory kChinese[] = {{"TW", 1}, {"CN", 2}, {"HK", 3}, {"SG", 4}, {"MO", 5}};
// Spain stands first although its number is 3, because the first entry serves as the default:
// plain "es" gives 0x0A | 3 << 10 = 0x0C0A.
constexpr Territory kSpanish[] = {{"ES", 3}, {"MX", 2}, {"GT", 4}, {"CR", 5}, {"PA", 6}, {"DO", 7},
                                  {"VE", 8}, {"CO", 9}, {"PE", 10}, {"AR", 11}, {"EC", 12}, {"CL", 13},
                                  {"UY", 14}, {"PY", 15}, {"BO", 16}, {"SV", 17}, {"HN", 18},
                                  {"NI", 19}, {"PR", 20}};
// For languages without a choice of territory: any territory ends up at sub-language 1, either as
// the default or by matching the empty code.
constexpr Territory kSingle[] = {{"", 1}};

#define VELMORA_TERRITORIES(table) table, int32_t(sizeof table / sizeof table[0])

const Language kLanguages[] = {
    {"en", 0x09, VELMORA_TERRITORIES(kEnglish)},    {"de", 0x07, VELMORA_TERRITORIES(kGerman)},
    {"fr", 0x0C, VELMORA_TERRITORIES(kFrench)},     {"it", 0x10, VELMORA_TERRITORIES(kItalian)},
    {"es", 0x0A, VELMORA_TERRITORIES(kSpanish)},    {"pt", 0x16, VELMORA_TERRITORIES(kPortuguese)},
    {"zh", 0x04, VELMORA_TERRITORIES(kChinese)},    {"ja", 0x11, VELMORA_TERRITORIES(kSingle)},
    {"ko", 0x12, VELMORA_TERRITORIES(kSingle)},     {"hu", 0x0E, VELMORA_TERRITORIES(kSingle)},
    {"pl", 0x15, VELMORA_TERRITORIES(kSingle)},     {"ru", 0x19, VELMORA_TERRITORIES(kSingle)},
    {"cs", 0x05, VELMORA_TERRITORIES(kSingle)},     {"nl", 0x13, VELMORA_TERRITORIES(kSingle)},
    {"sv", 0x1D, VELMORA_TERRITORIES(kSingle)},     {"da", 0x06, VELMORA_TERRITORIES(kSingle)},
    {"fi", 0x0B, VELMORA_TERRITORIES(kSingle)},     {"nb", 0x14, VELMORA_TERRITORIES(kSingle)},
    {"tr", 0x1F, VELMORA_TERRITORIES(kSingle)},     {"el", 0x08, VELMORA_TERRITORIES(kSingle)},
};

#undef VELMORA_TERRITORIES

const char* LocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to empty text counts as unset, and the next one is tried.
        if (value && *value)
            return value;
    }
    return nullptr;
}

} // namespace

int32_t OsLanguageIdFromLocale(const char* locale)
{
    if (!locale)
        return kEnglishUs;
    // language[_territory][.codeset][@modifier]
    char language[4] = {};
    // At most three letters go into either buffer, so the zeroed fourth byte still ends the text.
    char territory[4] = {};
    size_t i = 0;
    for (; std::isalpha(uint8_t(locale[i])) && i < 3; ++i)
        language[i] = char(std::tolower(uint8_t(locale[i])));
    if (locale[i] == '_') {
        ++i;
        for (size_t t = 0; std::isalpha(uint8_t(locale[i])) && t < 3; ++i, ++t)
            territory[t] = char(std::toupper(uint8_t(locale[i])));
    }
    for (const Language& l : kLanguages) {
        if (std::strcmp(l.code, language) != 0)
            continue;
        // An absent or unlisted territory keeps this default: "de_BE" gives 0x0407, the same as
        // "de".
        int32_t sub = l.territories[0].sub;
        for (int32_t t = 0; t < l.territoryCount; ++t) {
            if (std::strcmp(l.territories[t].code, territory) == 0)
                sub = l.territories[t].sub;
        }
        // For "de_AT.UTF-8", primary 0x07 and sub-language 3 give 0x07 | 0x0C00 = 0x0C07.
        return l.primary | (sub << 10);
    }
    return kEnglishUs;
}

int32_t OsGetUserLanguageId()
{
    return OsLanguageIdFromLocale(LocaleFromEnvironment());
}
