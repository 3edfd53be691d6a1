// The language file over a fuzzed "data\language\KVX.lng", loaded as the engine loads it (the
// parse, the interface language and code-page class the texts tell, and the second parse with
// lead bytes when they tell a double-byte language), then once more parsed as double-byte text
// directly. Every text is then used as the program uses texts: as a format with placeholders, and
// converted to 16-bit characters.
#include "Engine/Core/CodePage.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>

namespace {

void UseTexts(const LanguageFile* file)
{
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(file->count >= 0 && file->count <= kLanguageTextLimit);
    for (int32_t number = 0; number < file->count; ++number) {
        const char* text = file->texts[number];
        if (!text)
            continue;
        FUZZ_CHECK(std::strlen(text) < 2000);
        char formatted[48];
        FormatText(formatted, int32_t(sizeof formatted), text, "one", "two", nullptr, "four");
        FUZZ_CHECK(std::strlen(formatted) < sizeof formatted);
        uint16_t wide[24];
        FUZZ_CHECK(ToWide(wide, text, int32_t(sizeof wide / sizeof wide[0])) < 24);
    }
}

void RestoreDefaults()
{
    giCodePageClass = kCodePagePlain;
    SetAnsiCodePage(1252);
    giInterfaceLanguage = kLanguageEnglish;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("data/language/KVX.lng", data, size);
    LoadLanguage();
    UseTexts(gptLanguageFile);
    UnloadLanguage();

    // The double-byte code pages, one chosen by the input's length.
    static const int32_t kDoubleByte[] = {932, 936, 949, 950};
    giCodePageClass = kCodePageDoubleByte;
    SetAnsiCodePage(kDoubleByte[size % 4]);
    LanguageFile* file = ParseLanguageFile("data\\language\\KVX.lng");
    UseTexts(file);
    file->Free();
    DestroyObject(file);
    RestoreDefaults();
    return 0;
}
