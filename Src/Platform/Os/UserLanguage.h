#pragma once
// The user's language as a 16-bit Windows language id (primary language in the low 10 bits, the
// sub-language above), taken from the locale: LC_ALL, else LC_MESSAGES, else LANG. A locale that
// names no language (unset, "C", "POSIX") counts as US English, 1033.

#include <cstdint>

int32_t OsGetUserLanguageId();

// The id of a locale name such as "de_AT.UTF-8" or "pt_BR".
int32_t OsLanguageIdFromLocale(const char* locale);
