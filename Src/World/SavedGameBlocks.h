#pragma once
// The body of a saved game: the session's blocks and every database's, in their fixed order, each
// followed by its int32 tag. Tags repeat, so the position in the order names a block; reading
// skips the tags unchecked, as older files may hold other values.

#include <cstdint>

class GameSession;

struct SavedGameBlockContext {
    GameSession* session = nullptr;
    int32_t version = 0;        // the file's version word
    const char* pictureName = nullptr; // the colour picture's name the world map block forms
    int32_t step = 0;           // blocks done, for the progress of the save
    int32_t refusal = 0;        // the text a refused game is told with (0: the general one)
};

// Writes blocks 1 to 26. False when a block reports a failed write.
bool SaveGameBody(int32_t slot, SavedGameBlockContext& context);
// Reads them back into a session made anew; false, with the block's label in `why`, when a block
// is damaged or the body ends early.
bool LoadGameBody(int32_t slot, SavedGameBlockContext& context, const char*& why);
