// The scenario texts of every map of the maps folder: each map is loaded, its text file exported,
// or imported and the map saved again; a summary follows.
#include "World/ScenarioText.h"

#include "Engine/Core/Language.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int32_t kMaxMaps = 100;
constexpr size_t kMaxMapFileName = 199;
constexpr int32_t kFileKindMap = 1;

std::vector<std::string> ListMapFiles()
{
    std::vector<std::string> names;
    for (const OsFolderEntry& entry : OsListProgramFolder("maps")) {
        const std::string& name = entry.name;
        // The length test keeps the tail pointer inside the string and rejects a bare ".gmp"; the
        // suffix matches in any letter case, so "Alps.GMP" passes.
        if (name.size() <= 4 || name.size() > kMaxMapFileName || strcasecmp(name.c_str() + name.size() - 4, ".gmp") != 0)
            continue;
        names.push_back(name);
        // Map files after the first 100 matches are left out of the batch.
        if (int32_t(names.size()) == kMaxMaps)
            break;
    }
    return names;
}

void ShowProgress(size_t n, size_t count, int32_t textNumber, const std::string& name)
{
    if (!gptWindowManager)
        return;
    char line[400];
    std::snprintf(line, sizeof line, "%d/%d  %s %s", int(n), int(count), GetText(textNumber), name.c_str());
    gptWindowManager->ShowInfoText(line);
}

} // namespace

void ScenarioTextBatch(int32_t mode)
{
    if (!gptGameSession || !IsMapEditorActive()) {
        ShowMessageDialog(GetText(3696), kDialogOk);
        return;
    }
    // No return lies between here and the last line, so the flag stays set through the summary
    // dialog and is then cleared; a new early exit has to clear it too.
    giScenarioTextBatchRunning = 1;
    const std::vector<std::string> maps = ListMapFiles();
    int32_t words = 0, imported = 0;
    std::string failures;
    for (size_t n = 0; n < maps.size(); ++n) {
        const std::string& file = maps[n];
        if (gptGameSetup)
            gptGameSetup->SetGameKind(3);
        ShowProgress(n + 1, maps.size(), 3697, file);
        GetGameHost().SetFileKind(kFileKindMap);
        const int32_t loaded = gptGameSession && gptGameSession->LoadGameFile(file.c_str(), 0, nullptr);
        // "Alps.gmp" becomes "Alps", the name from which the text functions form "MAPS\Alps.lng".
        const std::string base = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
        if (mode == 0) {
            // A map that fails to load adds 0 words; the 0 passed to the export keeps its result
            // dialog from interrupting the batch.
            words += loaded ? ExportScenarioText(base.c_str(), 0) : 0;
        } else if (loaded && ImportScenarioText(base.c_str(), 0)) {
            ++imported;
            ShowProgress(n + 1, maps.size(), 3698, file);
            // The import changes the running game alone, so the map file gets the new texts
            // through this save.
            gptGameSession->SaveGameFile(file.c_str(), 0);
        } else {
            // Reached in import mode when the map did not load or its texts were not applied.
            failures += file;
            failures += '\n';
        }
    }
    char summary[4096];
    char first[32], second[32];
    if (mode != 0) {
        std::snprintf(first, sizeof first, "%d", int(maps.size()));
        std::snprintf(second, sizeof second, "%d", imported);
        FormatText(summary, int32_t(sizeof summary), GetText(3699), first, second);
        // The failure list joins a growing string: 100 names of 199 characters plus line breaks
        // make 20,000 characters, far past the 4096 of the summary buffer.
        std::string text = summary;
        if (!failures.empty()) {
            text += GetText(3700);
            text += failures;
        }
        ShowMessageDialog(text.c_str(), kDialogOk);
    } else {
        std::snprintf(first, sizeof first, "%d", words);
        std::snprintf(second, sizeof second, "%d", int(maps.size()));
        FormatText(summary, int32_t(sizeof summary), GetText(3701), first, second);
        ShowMessageDialog(summary, kDialogOk);
    }
    giScenarioTextBatchRunning = 0;
}
