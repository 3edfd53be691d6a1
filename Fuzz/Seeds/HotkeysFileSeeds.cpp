/*
 * Produces hotkey binding files, some written by the Hotkeys code itself and some typed out by
 * hand. The written ones need a language file with the binding texts, so a parsed one stands in
 * the global gptLanguageFile while they are made and the former pointer is put back afterwards.
 * Each written file comes from a full round of Init, changes, WriteFile and Shutdown, so no
 * binding carries over from one seed to the next.
 */
#include "Seeds/Seeds.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/LanguageFile.h"
#include "Engine/Core/Memory.h"
#include "Interface/Hotkeys.h"
#include "Support/FileBytes.h"
#include "Support/HotkeyTexts.h"
#include "Support/TempFolder.h"

#include <string>

namespace {

// The bindings file as the game writes it, after the changes made by `change`.
template <typename Change>
std::string Written(Change change)
{
    TempFolder folder;
    folder.Write("hotkeys/keep", "");
    Hotkeys::Init(0);
    change();
    Hotkeys::WriteFile("hotkeys\\hotkeys.txt");
    // The text is copied out while the temporary folder still exists, since the folder goes away
    // on return.
    const std::string bytes = folder.Read("hotkeys/hotkeys.txt");
    Hotkeys::Shutdown();
    return bytes;
}

} // namespace

SeedSet HotkeysFileSeeds()
{
    const std::string lines = LanguageLines(HotkeyBindingTexts());
    LanguageFile* saved = gptLanguageFile;
    gptLanguageFile = ParseLanguageText(lines.data(), int32_t(lines.size()));
    // Both calls to Written must stay between the swap of gptLanguageFile above and its
    // restoration below.
    const std::string defaults = Written([] {});
    const std::string rebound = Written([] {
        Hotkeys::Rebind('T', 0, "Action 3427");                       // takes T from another action
        Hotkeys::Rebind(0x6B, Hotkeys::kCtrl, "Hide Bottom Interface (Toggle)");
        Hotkeys::Rebind(0xBA, Hotkeys::kShift, "Action 3418");        // the semicolon key
        Hotkeys::Rebind(Hotkeys::kNoKey, 0, "Action 3420");
    });
    gptLanguageFile->Free();
    DestroyObject(gptLanguageFile);
    gptLanguageFile = saved;
    std::string many = "(Keys)\n";
    for (int32_t n = 0; n < 301; ++n)
        many += "Action 3425 = Q\n";
    return {
        {"defaults", defaults},
        {"rebound", rebound},
        {"hand-edited", "; mine\n(Keys)\nAction 3425 = Ctrl+Q\nAction 3427 =\nAction 3423 = Hyper\n"
                        "Action 3420 = Ctrl+Shift+F7\nNo Such Action = F10\nAction 3442 = num +\n"
                        "action 3436 = shift+k\nAction 3497 = Alt+D\nAction 3418 = X\nAction 3418 = Y\n"},
        {"damaged-entry-before-section", "Action 3425 = Q\n(Keys)\n"},
        {"damaged-no-equals", "(Keys)\nAction 3425 = Q\nno equals sign\n"},
        {"damaged-too-many-entries", many},
    };
}
