#pragma once
// The window at the end of a scenario, run modally: the end text or the text of the level, the
// level's group, the movie of the outcome, and the sound turned down while it opens.

#include "Engine/UI/Window.h"

#include <cstdint>

class WinLoseWindow : public Window {
public:
    static constexpr int32_t kContinueWon = 47501;
    static constexpr int32_t kEndText = 47502;
    static constexpr int32_t kMovieControl = 47503;
    static constexpr int32_t kFirstLevelGroup = 47504;
    static constexpr int32_t kWonGroup = 47508;
    static constexpr int32_t kLostGroup = 47509;
    static constexpr int32_t kContinueLost = 47510;

    // Level 0: lost; 1..3 the level of a won scenario.
    explicit WinLoseWindow(int32_t level);
    int32_t HandleEvent(UIEvent& event) override;
    int32_t GetLevel() const { return mLevel; }
    // The factor the volumes are turned down by, `elapsedMs` after the opening: from 1 to 0.45
    // over the first 1.5 s.
    static float VolumeFactor(int32_t elapsedMs);

private:
    int32_t mLevel = 0;
    int32_t mOpenedMs = 0;
    float mFactor = 1.0f;
    float mEffectsVolume = 0.0f;
    float mMusicVolume = 0.0f;
};

// Shows the window modally for the level and returns when the player goes on; the volumes are
// put back.
void ShowWinLose(int32_t level);
// The window while it runs, else null.
WinLoseWindow* GetWinLoseWindow();
