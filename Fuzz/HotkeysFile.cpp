// The key bindings' reader over a fuzzed "hotkeys\hotkeys.txt": the game's actions on their
// default keys, the file read over them. Whatever the file holds, every action keeps one key of
// the key-name table or none, with one modifier at most, no two actions share a key and a
// modifier, the listing has every action once, and the bindings written read back the same.
#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Interface/Hotkeys.h"

#include "Support/FuzzSupport.h"
#include "Support/HotkeyTexts.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

FUZZ_TARGET_READS_FILES()

namespace {

struct Listed {
    std::string name, key;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> Listing()
{
    std::vector<Listed> listing;
    while (const HotkeyListEntry* entry = Hotkeys::NextInOrder())
        listing.push_back({entry->name, entry->keyText});
    return listing;
}

void CheckBindings()
{
    std::set<std::pair<int32_t, int32_t>> keys;
    const std::vector<Listed> listing = Listing();
    FUZZ_CHECK(listing.size() == 95);
    for (const Listed& entry : listing) {
        const HotkeyBinding* binding = Hotkeys::FindByName(entry.name.c_str());
        FUZZ_CHECK(binding != nullptr);
        if (binding->key == Hotkeys::kNoKey)
            continue;
        FUZZ_CHECK(Hotkeys::IsValidKey(binding->key, binding->modifier) == 1);
        FUZZ_CHECK(keys.insert({binding->key, binding->modifier}).second);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return -1;
    static const bool ready = [] {
        WriteFuzzFile("data/language/KVX.lng", LanguageLines(HotkeyBindingTexts()));
        LoadLanguage();
        return true;
    }();
    (void)ready;
    Hotkeys::Init(0); // the defaults (the earlier input's bindings go to the file first)
    WriteFuzzFile("hotkeys/hotkeys.txt", data, size);
    const int32_t read = Hotkeys::ReadFile("hotkeys\\hotkeys.txt");
    FUZZ_CHECK(read == 0 || read == 1);
    CheckBindings();

    const std::vector<Listed> bindings = Listing();
    FUZZ_CHECK(Hotkeys::WriteFile("hotkeys\\again.txt") == 1);
    Hotkeys::Init(0);
    FUZZ_CHECK(Hotkeys::ReadFile("hotkeys\\again.txt") == 1);
    FUZZ_CHECK(Listing() == bindings);
    return 0;
}
