// The files a list of one kind shows, and their headers read through the saved-game reader.
#include "Interface/SavedGameList.h"

#include "Platform/Os/Os.h"
#include "World/SavedGameFile.h"

#include <cstring>
#include <strings.h>

namespace {

bool EndsWithIgnoringCase(const std::string& name, const char* ending)
{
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
    return kind >= kListEditorMaps && kind <= kListMultiplayerMaps ? "maps" : "saved games";
}

bool ReadListedGameHeader(int32_t kind, const char* name, SGameHeader& header, uint32_t* thumbnail)
{
    if (!name || !*name) {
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
    for (const OsFolderEntry& file : OsListProgramFolder(SavedGameListFolder(kind))) {
        if (!EndsWithIgnoringCase(file.name, extension))
            continue;
        if (kind == kListScenarios) {
            SGameHeader header;
            if (!ReadListedGameHeader(kind, file.name.c_str(), header) || !header.valid)
                continue;
        }
        entries.push_back({file.name, file.name.substr(0, file.name.size() - std::strlen(extension))});
    }
    return entries;
}
