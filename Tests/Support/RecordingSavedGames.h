#pragma once
// Saves for tests: installed while it exists, it takes the session's saves without writing a file
// and records them.

#include "World/GameHeader.h"
#include "World/SavedGameWriter.h"

#include <cstdint>
#include <string>

class RecordingSavedGames : public SavedGameWriter {
public:
    RecordingSavedGames();
    ~RecordingSavedGames() override;
    RecordingSavedGames(const RecordingSavedGames&) = delete;
    RecordingSavedGames& operator=(const RecordingSavedGames&) = delete;

    int32_t Save(GameSession& session, const char* name, int32_t flags) override;

    int32_t saveCount = 0;
    int32_t lastFlags = 0;
    int32_t lastSaveYear = 0;
    // The name of the last save ("" for none) and the session's scenario header as it was saved.
    std::string lastName;
    SGameHeader lastHeader{};
};
