/*
 * Loads the numbered texts of one language and hands them out, filling placeholders on request.
 * LoadLanguage picks a folder, parses the file, then reads some texts back to learn the interface
 * language, the code-page class and the separators, so the parse has to come before these steps.
 * GetText works on process-wide state and also answers without a loaded file, from the built-in
 * texts.
 */
#include "Engine/Core/Language.h"

#include "Engine/Core/BuiltInTexts.h"
#include "Engine/Core/CodePage.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileHelpers.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Platform/Os/Os.h"

#include <cstring>

LanguageFile* gptLanguageFile = nullptr;
char* gpszLanguageFolder = nullptr;
int32_t giInterfaceLanguage = kLanguageEnglish;
char gcThousandsChar = ',';
char gcDecimalChar = '.';

namespace {

void FormatOpenErrorText(char* text, int32_t size, const char* fileName)
{
    FormatText(text, size, GetText(3867), fileName);
}

int32_t gLanguageLoaded = 0;

constexpr int32_t kOverrideLength = 300;

struct FolderIds {
    const char* folder;
    int32_t ids[20];
};

// Windows language ids by folder; a zero ends a row.
constexpr FolderIds kFolderIds[] = {
    {"chinese", {1028, 2052, 3076, 4100, 5124}},
    {"german", {1031, 2055, 3079, 4103, 5127}},
    {"spanish", {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346,
                 15370, 16394, 17418, 18442, 19466, 20490}},
    {"french", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"hungar", {1038}},
    {"italian", {1040, 2064}},
    {"japan", {1041}},
    {"polish", {1045}},
    {"portug", {1046, 2070}},
    {"russian", {1049}},
};

// A folder name from the override file names one folder below "data\language\", nothing else.
bool IsPlainFolderName(const char* name)
{
    return !std::strchr(name, '\\') && !std::strchr(name, '/') && !std::strchr(name, ':') &&
           std::strcmp(name, "..") != 0;
}

void ComposeLanguagePath(char* path, int32_t capacity, const char* folder)
{
    if (folder)
        FormatText(path, capacity, "data\\language\\%1\\KVX.lng", folder);
    else
        FormatText(path, capacity, "data\\language\\KVX.lng");
}

// The text 1470 ("Issue Bonds") tells the interface language.
int32_t DetectInterfaceLanguage()
{
    // The position in this list is the returned InterfaceLanguage value, so both must keep the
    // same order. A text that matches none counts as English.
    static const char* const kIssueBonds[] = {"Issue Bonds", "Anleihen ausgeben", "Emettre des titres",
                                              "Emetti obbligazioni", "Emitir bonos"};
    const char* text = GetText(1470);
    for (int32_t i = 0; i < int32_t(sizeof kIssueBonds / sizeof kIssueBonds[0]); ++i) {
        if (FindSubstring(text, kIssueBonds[i], 0))
            return i;
    }
    return kLanguageEnglish;
}

// Later checks override earlier ones: a text 2701 of two or more bytes wins over both files, and
// the Cyrillic file over the Central European one.
int32_t DetectCodePageClass()
{
    int32_t codePageClass = kCodePagePlain;
    if (FileExists("data\\zq4_cene.PK4"))
        codePageClass = kCodePageCentralEuropean;
    if (FileExists("data\\zq4_cyrl.PK4"))
        codePageClass = kCodePageCyrillic;
    if (std::strlen(GetText(2701)) >= 2)
        codePageClass = kCodePageDoubleByte;
    return codePageClass;
}

void FreeLanguageFile()
{
    if (gptLanguageFile) {
        gptLanguageFile->Free();
        DestroyObject(gptLanguageFile);
    }
}

void ParseIntoGlobal(const char* path)
{
    FreeLanguageFile();
    gptLanguageFile = ParseLanguageFile(path);
}

} // namespace

// Ids are compared whole, so each regional variant needs its own entry: 2055 gives "german", while
// 1033 is in no row and gives "english".
const char* LanguageFolderForId(int32_t languageId)
{
    for (const FolderIds& row : kFolderIds) {
        for (int32_t id : row.ids) {
            if (id == 0)
                break;
            if (id == languageId)
                return row.folder;
        }
    }
    return "english";
}

void ChooseLanguageFolder()
{
    FreeAndNull(gpszLanguageFolder);
    char folder[kOverrideLength + 1];
    CopyTextBounded(folder, LanguageFolderForId(OsGetUserLanguageId()), kOverrideLength);

    // The override file is optional: without it the stream does not open.
    if (const int32_t slot = OpenStream("data2\\overridelanguage", kStreamReadDisk, 0, 0); slot >= 0) {
        // One byte more than is read, and zeroed, so the name ends even when the file fills all
        // 300 bytes.
        char name[kOverrideLength + 1] = {};
        ReadStream(slot, name, kOverrideLength);
        CloseStream(slot);
        // Control characters and bytes from 0x80 up end the name.
        for (int32_t i = 0; i < kOverrideLength; ++i) {
            if (int8_t(name[i]) < 31)
                name[i] = 0;
        }
        if (std::strlen(name) >= 2 && IsPlainFolderName(name))
            CopyTextBounded(folder, name, kOverrideLength);
    }

    char path[kOverrideLength + 64];
    ComposeLanguagePath(path, sizeof path, folder);
    // The folder is kept just when its language file exists; otherwise the pointer stays null and
    // LoadLanguage composes the path without a folder.
    if (FileExists(path))
        AssignText(&gpszLanguageFolder, folder);
}

void LoadLanguage()
{
    if (gLanguageLoaded)
        return;
    // Set before the work and whatever its outcome, so a file that failed to parse is not tried
    // again until UnloadLanguage.
    gLanguageLoaded = 1;
    gpfnFormatOpenError = FormatOpenErrorText;

    ChooseLanguageFolder();
    char path[kOverrideLength + 64];
    ComposeLanguagePath(path, sizeof path, gpszLanguageFolder);

    SetLogFileName("language_debug.txt");
    StartLogFile();
    // The class depends on what the parsed texts say, so the first parse has to run as plain.
    giCodePageClass = kCodePagePlain;
    SetAnsiCodePage(ChooseAnsiCodePage(kCodePagePlain, nullptr, 0));
    ParseIntoGlobal(path);

    // GetText picks its corrections by this value, so a language left from an earlier load must
    // not steer the detection.
    giInterfaceLanguage = kLanguageEnglish;
    giInterfaceLanguage = DetectInterfaceLanguage();

    giCodePageClass = DetectCodePageClass();
    SetAnsiCodePage(ChooseAnsiCodePage(giCodePageClass, gpszLanguageFolder, OsGetUserLanguageId()));
    if (giCodePageClass == kCodePageDoubleByte) {
        // Only now is it known that the file is double-byte: read it again with its lead bytes taken
        // as such, so that a second byte that looks like a quote, a bracket or a backslash stays
        // part of its character. The log starts over, so it holds each error once.
        SetLogFileName("language_debug.txt");
        StartLogFile();
        ParseIntoGlobal(path);
    }
    SetLogFileName("kvx_debug.txt");

    // Reset first, so that a reload with texts 643 and 644 empty does not keep the previous
    // language's characters. Of a longer text just the first byte counts.
    gcThousandsChar = ',';
    gcDecimalChar = '.';
    if (const char* thousands = GetText(643); *thousands)
        gcThousandsChar = thousands[0];
    if (const char* decimal = GetText(644); *decimal)
        gcDecimalChar = decimal[0];
}

void UnloadLanguage()
{
    FreeLanguageFile();
    FreeAndNull(gpszLanguageFolder);
    gLanguageLoaded = 0;
}

const char* GetText(int32_t number)
{
    if (number == 1)
        return "\n";
    // A correction wins over the file; the built-in fallback comes last, for a number that is
    // negative, past the count or without a text. Callers must not keep a pointer into the file
    // beyond UnloadLanguage.
    if (const char* correction = GetBuiltInCorrection(giInterfaceLanguage, number))
        return correction;
    const LanguageFile* file = gptLanguageFile;
    if (file && number >= 0 && number < file->count && file->texts[number])
        return file->texts[number];
    if (const char* fallback = GetBuiltInFallback(number))
        return fallback;
    return "";
}

int32_t HasText(int32_t number)
{
    return GetText(number)[0] != 0;
}

int32_t IsEnglish()
{
    return giInterfaceLanguage == kLanguageEnglish;
}

// Works in one pass: inserted arguments are not scanned again, so a percent sign inside one stays
// as it is. They are read while the destination is written, so none may point into it.
char* FormatText(char* destination, int32_t capacity, const char* format, const char* a1, const char* a2,
                 const char* a3, const char* a4, const char* a5, const char* a6, const char* a7,
                 const char* a8)
{
    if (!destination || capacity <= 0)
        return destination;
    const char* const args[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
    // Numbers 1 to 7 take that argument; every other number the eighth.
    auto argument = [&args](int32_t n) { return n >= 1 && n <= 7 ? args[n - 1] : args[7]; };

    int32_t out = 0;
    // One byte is held back for the closing zero; a capacity of 1 gives an empty text.
    const int32_t last = capacity - 1;
    auto put = [&](const char* text) {
        for (; text && *text && out < last; ++text)
            destination[out++] = *text;
    };
    int32_t counter = 1;
    const char* p = format ? format : "";
    while (*p && out < last) {
        if (p[0] != '%') {
            destination[out++] = *p++;
            continue;
        }
        const char next = p[1];
        if (next == '%') {
            destination[out++] = '%';
            p += 2;
        } else if (next >= '0' && next <= '9') {
            int32_t number = next - '0';
            p += 2;
            // A second digit joins the number: "%15" asks for 15 and so takes the eighth argument,
            // not the first followed by a 5.
            if (*p >= '0' && *p <= '9')
                number = number * 10 + (*p++ - '0');
            put(argument(number));
            counter = number + 1;
        } else if (next == 's' || next == 'S') {
            put(argument(counter));
            ++counter;
            p += 2;
        } else {
            // A percent sign before another character, or at the end of the format, is copied as
            // it stands.
            destination[out++] = *p++;
        }
    }
    destination[out] = 0;
    return destination;
}
