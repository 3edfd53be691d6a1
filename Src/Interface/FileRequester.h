#pragma once
// The game's own save and load dialog ("filerqst.win"): the saved games of the kind in a list and a
// name field. It returns the chosen or typed name with the kind's extension.

#include "World/GameHost.h"

#include <cstdint>
#include <string>

// What the requester is for; the load kinds are also the saved-game list's kinds.
enum FileRequesterKind : int32_t {
    kRequestSaveGame = 0,
    kRequestSaveCampaign = 1,
    kRequestSaveSandbox = 2,
    kRequestSaveMap = 3,
    kRequestLoadMap = 4,
    kRequestLoadGame = 8,
    kRequestLoadCampaign = 9,
    kRequestLoadSandbox = 10,
};

// Kinds 0..3 save, the others load.
bool IsSaveRequest(int32_t kind);
// The extension of the kind's files (".gms", ".gmc", ".gmx", ".gmp"); ".gms" for an unknown kind.
const char* FileRequesterExtension(int32_t kind);
// A name the player may type: not empty once blanks are trimmed, no folder separator ("\", "/"),
// no drive (":") and not a parent or current folder part ("..", "."), so that the file stays in
// the requester's folder.
bool IsAcceptableFileName(const std::string& name);
// The confirmed name with its extension: ".smp" while editor map files are in use, else the
// kind's; a load kind takes ".gmp" when only that file exists in the folder.
std::string FileNameWithExtension(const std::string& name, int32_t kind);

// How the requester ended.
enum class FileChoice : int32_t {
    kNone = kChoseNothing,      // cancelled or closed
    kListed = kChoseListedFile, // a row of the list was pressed
    kTyped = kChoseTypedName,   // the name was typed
};

// Runs the requester modally over the game screen; the name with its extension goes into `name`
// (at most size - 1 characters) unless nothing was chosen.
FileChoice RunFileRequester(char* name, int32_t size, int32_t kind);
// A requester is running.
bool IsFileRequesterOpen();
