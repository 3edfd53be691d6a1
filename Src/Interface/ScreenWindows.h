#pragma once
// The windows of the application's screens: new-game setup and main menu, intro video, loading,
// multiplayer lobby, credits and campaign. The game window is in GameWindow.h.

#include "Engine/UI/Window.h"

#include <cstdint>

class SetupWindow : public Window {
public:
    SetupWindow();
};

class VideoWindow : public Window {
public:
    VideoWindow();
};

// "LoadScreen.win" with its progress bar, control 34001.
class LoadScreenWindow : public Window {
public:
    static constexpr int32_t kProgressBarId = 34001;

    LoadScreenWindow();
    ~LoadScreenWindow() override;
    void SetExpectedSteps(float steps) { mExpectedSteps = steps; }
    float GetExpectedSteps() const { return mExpectedSteps; }

private:
    float mExpectedSteps = 0;
};

// The load screen window while it exists, else null.
extern LoadScreenWindow* gptLoadScreenWindow;
bool IsLoadScreenOpen();

class LobbyWindow : public Window {
public:
    LobbyWindow();
};

class CreditsWindow : public Window {
public:
    CreditsWindow();
};

class CampaignWindow : public Window {
public:
    CampaignWindow();
    // Set while a campaign scenario that this screen started is being entered (the screen switch
    // then keeps the music playing).
    static int32_t startedFlag;
};
