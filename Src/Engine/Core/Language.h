#pragma once
// Texts by number from the language file, the filling of the numbered placeholders, and what the
// language file tells about the interface language and its number separators.

#include <cstdint>

struct LanguageFile;

// The loaded language file (null before LoadLanguage and after UnloadLanguage).
extern LanguageFile* gptLanguageFile;

// The folder under "data\language\" the texts come from; null when the file in "data\language\"
// itself is used.
extern char* gpszLanguageFolder;

enum InterfaceLanguage : int32_t {
    kLanguageEnglish = 0,
    kLanguageGerman = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageSpanish = 4,
};

// The interface language index (InterfaceLanguage), process-wide; windows read it for layout choices.
extern int32_t giInterfaceLanguage;

// The thousands and decimal characters of the number formatting ("," and "." unless texts 643 and
// 644 say otherwise).
extern char gcThousandsChar;
extern char gcDecimalChar;

// Chooses the language folder from the user's locale or "data2\overridelanguage", reads the
// language file and works out the interface language, the code-page class and the separators.
// Runs once; later calls return at once until UnloadLanguage.
void LoadLanguage();
void ChooseLanguageFolder();
// Frees the texts and the folder name (engine shut-down).
void UnloadLanguage();

// The folder name for a Windows language id ("german", "english", ...).
const char* LanguageFolderForId(int32_t languageId);

// The text with that number; never null (the empty text when there is none). Text 1 is always a
// line break.
const char* GetText(int32_t number);

// 1 when GetText gives a non-empty text.
int32_t HasText(int32_t number);

// 1 when the interface language is English.
int32_t IsEnglish();

// Fills `destination` (capacity bytes, always zero-terminated, cut at the capacity) from the format:
// "%%" is a percent sign; "%" and one or two digits is a numbered placeholder, 1 to 7 taking that
// argument and every other number the eighth; "%s" (either case) takes the argument of a running
// counter, which starts at 1, becomes N + 1 after %N and goes up by one after "%s". Null arguments
// insert nothing. Returns the destination.
char* FormatText(char* destination, int32_t capacity, const char* format, const char* a1 = nullptr,
                 const char* a2 = nullptr, const char* a3 = nullptr, const char* a4 = nullptr,
                 const char* a5 = nullptr, const char* a6 = nullptr, const char* a7 = nullptr,
                 const char* a8 = nullptr);
