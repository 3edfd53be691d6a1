#pragma once
// The 8-bit code page of the program's texts. The language file's code-page class picks it: plain
// texts are Windows-1252, Central European 1250, Cyrillic 1251; double-byte texts use the code page
// of the language (932 Japanese, 936 Simplified Chinese, 949 Korean, 950 Traditional Chinese).
// Conversions go through iconv.

#include <cstdint>

enum CodePageClass : int32_t {
    kCodePagePlain = 0,
    kCodePageCentralEuropean = 1,
    kCodePageCyrillic = 2,
    kCodePageDoubleByte = 3,
};

// The code-page class the language loader found (process-wide).
extern int32_t giCodePageClass;

// The ANSI code page for a class; a double-byte class takes it from the language folder or, without
// one that says, from the user's language id.
int32_t ChooseAnsiCodePage(int32_t codePageClass, const char* languageFolder, int32_t languageId);

// Sets the code page the conversions and the lead-byte test use (1252 until set).
void SetAnsiCodePage(int32_t codePage);
int32_t GetAnsiCodePage();

// 1 when the byte starts a two-byte character in the given code page.
int32_t IsLeadByte(int32_t codePage, uint8_t c);

// Converts between the ANSI code page and 16-bit characters into at most length - 1 characters and
// zero-terminates; a length of -1 means the source length + 1. Characters that do not convert
// become "?". Result: the characters written, without the zero.
int32_t ToWide(uint16_t* destination, const char* source, int32_t length);
int32_t ToNarrow(char* destination, const uint16_t* source, int32_t length);

// The same between the ANSI code page and UTF-8 (the host's clipboard); `capacity` in bytes.
int32_t AnsiToUtf8(char* destination, const char* source, int32_t capacity);
int32_t Utf8ToAnsi(char* destination, const char* source, int32_t capacity);
