#pragma once
// The saved games and maps of the current file folder that a list of one kind shows: the editor
// maps, scenarios and sandbox maps (".gmp" of "maps"), the saved games (".gms"), campaign saves
// (".gmc") and sandbox saves (".gmx") of "saved games". Shared by the setup screen and the file
// windows that list files.

#include "World/GameHeader.h"

#include <cstdint>
#include <string>
#include <vector>

enum SavedGameListKind : int32_t {
    kListEditorMaps = 4,
    kListScenarios = 5,
    kListSandboxMaps = 6,
    kListMultiplayerMaps = 7,
    kListSavedGames = 8,
    kListCampaignSaves = 9,
    kListSandboxSaves = 10,
};

struct SavedGameListEntry {
    std::string fileName;    // the name in its folder, e.g. "Valley.gmp"
    std::string displayName; // the name without its extension
};

// The file extension of the kind (".gmp", ".gms", ".gmc", ".gmx"); null for an unknown kind.
const char* SavedGameListExtension(int32_t kind);
// The folder of the kind: "maps" for the map kinds 4..7, else "saved games".
const char* SavedGameListFolder(int32_t kind);

// The entries of the kind, sorted by name ignoring case. A scenario list leaves out the files whose
// header is not valid; the saved-game lists take every file of their extension.
std::vector<SavedGameListEntry> BuildSavedGameList(int32_t kind);

// Reads the header of "<folder of the kind>\<name>" through the saved-game reader; false (and the
// header zeroed) when the file cannot be read or is not a whole saved game of this version. With
// `thumbnail` (kThumbnailSide x kThumbnailSide ARGB pixels) the file's thumbnail goes there too;
// the pixels are zero (a clear picture) when the file holds no readable JPEG of that size.
bool ReadListedGameHeader(int32_t kind, const char* name, SGameHeader& header, uint32_t* thumbnail = nullptr);

class ListBox;
// Fills the list with the entries' display names (each row's value its index) and selects the
// chosen row (-1: none) without the selection's sound.
void FillSavedGameListBox(ListBox& list, const std::vector<SavedGameListEntry>& entries, int32_t chosen);

// A header's map size as the lists show it: text 690 with width and height, and text 3596 after it
// for a map of more than 331,776 cells.
std::string MapSizeText(const SGameHeader& header);
