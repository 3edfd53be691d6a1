// The files a list of one kind shows, their headers read through the saved-game reader, and a
// list box filled with them.
#include "Interface/SavedGameList.h"

#include "Engine/Core/Language.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ListBox.h"
#include "Platform/Os/Os.h"
#include "World/SavedGameFile.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

bool EndsWithIgnoringCase(const std::string& name, const char* ending)
{
    // The name must be longer than the ending, not just equal to it: a file called only ".gmp" is
    // not listed, and the subtraction in the next line cannot wrap below zero.
    const size_t length = std::strlen(ending);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, ending) == 0;
}

} // namespace

const char* SavedGameListExtension(int32_t kind)
{
    switch (kind) {
    case kListEditorMaps:
    case kListScenarios:
    case kListSandboxMaps:
    case kListMultiplayerMaps:
        return ".gmp";
    case kListSavedGames:
        return ".gms";
    case kListCampaignSaves:
        return ".gmc";
    case kListSandboxSaves:
        return ".gmx";
    default:
        return nullptr;
    }
}

const char* SavedGameListFolder(int32_t kind)
{
    // The range test relies on the four map kinds having adjacent values, 4 to 7. An unknown kind
    // gets "saved games" here, so only a null extension tells it apart.
    return kind >= kListEditorMaps && kind <= kListMultiplayerMaps ? "maps" : "saved games";
}

bool ReadListedGameHeader(int32_t kind, const char* name, SGameHeader& header, uint32_t* thumbnail)
{
    if (!name || !*name) {
        // With no name, the header and the picture are cleared so that nothing of an earlier
        // choice stays in the caller's buffers.
        std::memset(&header, 0, sizeof header);
        if (thumbnail)
            std::memset(thumbnail, 0, size_t(kThumbnailSide) * kThumbnailSide * sizeof(uint32_t));
        return false;
    }
    const std::string path = std::string(SavedGameListFolder(kind)) + "\\" + name;
    return ReadSavedGameHeader(path.c_str(), header, thumbnail);
}

std::vector<SavedGameListEntry> BuildSavedGameList(int32_t kind)
{
    std::vector<SavedGameListEntry> entries;
    const char* extension = SavedGameListExtension(kind);
    if (!extension)
        return entries;
    // The entries keep the order in which OsListProgramFolder returns the files; nothing here
    // sorts them.
    for (const OsFolderEntry& file : OsListProgramFolder(SavedGameListFolder(kind))) {
        if (!EndsWithIgnoringCase(file.name, extension))
            continue;
        // Only scenarios have their headers read while the list is built. A file drops out if the
        // read fails or if the header it gives is not marked valid.
        if (kind == kListScenarios) {
            SGameHeader header;
            if (!ReadListedGameHeader(kind, file.name.c_str(), header) || !header.valid)
                continue;
        }
        // The extension test above ensures the name is long enough to cut: "Valley.gmp" has 10
        // characters, less 4 leaves "Valley".
        entries.push_back({file.name, file.name.substr(0, file.name.size() - std::strlen(extension))});
    }
    return entries;
}

void FillSavedGameListBox(ListBox& list, const std::vector<SavedGameListEntry>& entries, int32_t chosen)
{
    list.RemoveAll();
    for (size_t n = 0; n < entries.size(); ++n) {
        ListItem item;
        // The item points into the entry's own string, so the entries must stay unchanged while
        // the rows are added.
        item.text = const_cast<char*>(entries[n].displayName.c_str());
        item.value = int32_t(n);
        list.AddItem(item);
    }
    if (chosen >= 0 && chosen < int32_t(entries.size())) {
        // The suppression is a counter, raised and lowered around the selection, so one already in
        // force outside this call stays in force.
        ++giUiSoundSuppress;
        list.Select(chosen, 0, 0);
        --giUiSoundSuppress;
    }
}

std::string MapSizeText(const SGameHeader& header)
{
    constexpr int32_t kSizeText = 690, kLargeText = 3596;
    constexpr int64_t kLargeCells = 331776;
    const int32_t width = header.mapWidth, height = header.mapHeight;
    char widthText[16], heightText[16], line[256];
    std::snprintf(widthText, sizeof widthText, "%d", width);
    std::snprintf(heightText, sizeof heightText, "%d", height);
    std::string size = FormatText(line, int32_t(sizeof line), GetText(kSizeText), widthText, heightText);
    // The product is taken in 64 bits so that large sides cannot overflow. A 576 x 576 map has
    // exactly 331,776 cells and gets no extra text; 577 x 576 does.
    if (int64_t(width) * int64_t(height) > kLargeCells)
        size += GetText(kLargeText);
    return size;
}
