#pragma once
// Where the session's saves go. The session writes its own files; a writer installed here takes
// the saves instead (tests record them without writing a file).

#include <cstdint>

class GameSession;

class SavedGameWriter {
public:
    virtual ~SavedGameWriter() = default;
    // Saves the session under the name (null: the autosave name) with the save flags; the result
    // of GameSession::SaveGameFile.
    virtual int32_t Save(GameSession& session, const char* name, int32_t flags) = 0;
};

// The installed writer, or null when the session writes its own files.
SavedGameWriter* GetSavedGameWriter();
void SetSavedGameWriter(SavedGameWriter* writer);
