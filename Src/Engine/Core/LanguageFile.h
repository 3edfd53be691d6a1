#pragma once
// The language file: a text file of numbered, quoted lines, read into a table of texts by number.
//
//     12 "Hello"      ; a comment
//
// Numbers run from 1 to 14999; a later line with the same number replaces the earlier text.
// Errors go to the debug log and the rest of the file is still read.

#include <cstdint>

constexpr int32_t kLanguageTextLimit = 15000;

struct LanguageFile {
    int32_t count = 0;       // highest number seen + 1
    char** texts = nullptr;  // count entries, each a heap string or null

    // Frees every text and the array.
    void Free();
};

// Reads the whole file (a missing file ends the program) into a new LanguageFile, which the
// caller frees with Free and DestroyObject. With code-page class 3 the lead bytes of the ANSI code
// page are taken together with the byte after them.
LanguageFile* ParseLanguageFile(const char* path);

// The parser on bytes already in memory.
LanguageFile* ParseLanguageText(const char* bytes, int32_t length);
