#pragma once
// The current game: clock and speed, current company and player, scenario modifiers, briefings and
// pending notices; it owns the world map, the game camera and every database.

#include <cstdint>

class GameSession {
public:
    // One frame of the game; 0 asks the program to end.
    int32_t FrameStep();
    // False in a multiplayer game that is not running yet: the windows then see no input.
    bool IsLocalInputAllowed() const;
};

extern GameSession* gptGameSession;
