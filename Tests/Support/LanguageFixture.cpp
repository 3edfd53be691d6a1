/*
 * Joins numbered texts into language file lines and writes them below a temporary folder. The
 * texts go between the quotes as given, with nothing escaped, and entries keep their order even
 * when a number repeats.
 */
#include "Support/LanguageFixture.h"

std::string LanguageLines(const LanguageEntries& entries)
{
    std::string lines;
    for (const auto& [number, text] : entries)
        lines += std::to_string(number) + " \"" + text + "\"\r\n";
    return lines;
}

std::string WriteLanguageFile(const TempFolder& folder, const LanguageEntries& entries,
                              const std::string& languageFolder)
{
    const std::string relative =
        languageFolder.empty() ? "data/language/KVX.lng" : "data/language/" + languageFolder + "/KVX.lng";
    return folder.Write(relative, LanguageLines(entries));
}
