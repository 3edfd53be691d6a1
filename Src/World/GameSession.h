#pragma once
// The current game: clock and speed, current company and player, scenario modifiers, briefings and
// pending notices; it owns the world map, the game camera and every database.

#include <cstdint>

class Company;

class GameSession {
public:
    // Builds a game: with the first flag it loads the file the setup names, with the second it
    // makes a new map. Feeds the loading bar while it works.
    void Create(int32_t loadStartFile, int32_t newMap);
    // Tears the game down; the owner then frees the object.
    void Destroy();

    // One frame of the game; 0 asks the program to end.
    int32_t FrameStep();
    // False in a multiplayer game that is not running yet: the windows then see no input.
    bool IsLocalInputAllowed() const;
    // True while a multiplayer session exists.
    bool IsMultiplayer() const;

    // Game speed 0 (paused) .. 9.
    int32_t GetSpeed() const { return mSpeed; }
    void SetSpeed(int32_t speed);
    // Pauses a running game, or resumes a paused one at the speed it had.
    void TogglePause();
    // The local player's company, null when it has none.
    Company* GetCurrentCompany() const;
    // Re-evaluates the weather light; sets the clock again to its own minutes (after the light
    // settings changed).
    void UpdateWeatherLight();
    void RefreshClock();
    // The game is a scenario of the campaign.
    int32_t IsCampaignScenario() const { return campaignScenario; }

    int32_t campaignScenario = 0;
    int32_t multiplayerStarted = 0;

private:
    int32_t mSpeed = 0;
    int32_t mLastSpeed = 1;
};

extern GameSession* gptGameSession;
