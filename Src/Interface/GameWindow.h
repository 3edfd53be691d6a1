#pragma once
// The in-game window of "Game.win": the lower interface bar with its tool and window buttons, the
// game-speed boxes, the cash and date displays and the 3D view. Its mode decides the one side panel
// that is open; every window and tool opens, switches and closes its panel through SetMode.
// Published in gptGameWindow while it exists.

#include "Engine/UI/Window.h"
#include "Interface/Tutorial.h"
#include "World/GameHost.h"

#include <cstdint>

class GameWindow : public Window {
public:
    // Controls of "Game.win" the window acts on.
    static constexpr int32_t kGameDisplay = 2001;    // shown outside sandbox setups
    static constexpr int32_t kSandboxDisplay = 2002; // shown in sandbox setups
    static constexpr int32_t kViewId = 2006;
    static constexpr int32_t kGraphArea = 2007;
    static constexpr int32_t kTrackButton = 2011;
    static constexpr int32_t kStationButton = 2012;
    static constexpr int32_t kBuyTrainButton = 2013;
    static constexpr int32_t kStockButton = 2014;
    static constexpr int32_t kFileButton = 2015;
    static constexpr int32_t kOverviewButton = 2016;
    static constexpr int32_t kCompanyListButton = 2017;
    static constexpr int32_t kStationListButton = 2018;
    static constexpr int32_t kTrainListButton = 2019;
    static constexpr int32_t kLedgerButton = 2021;
    static constexpr int32_t kBulldozeButton = 2031;
    static constexpr int32_t kHeightButton = 2032;
    static constexpr int32_t kTreesButton = 2033;
    static constexpr int32_t kPaintButton = 2034;
    static constexpr int32_t kOwnCompanyButton = 2035;
    static constexpr int32_t kBarGroup = 2041;
    static constexpr int32_t kMapOverview = 2056;
    static constexpr int32_t kDateDisplay = 2052;
    static constexpr int32_t kCashDisplay = 2053;
    static constexpr int32_t kFirstSpeedBox = 2060;
    static constexpr int32_t kLightingGroup = 2099;
    static constexpr int32_t kLightingToggle = 2101;
    static constexpr int32_t kLightingImage = 2103;
    // Buttons and their state bit while their mode is current.
    static constexpr uint16_t kLatched = 0x20;

    GameWindow();
    ~GameWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // The only way to change the mode; an argument of -1 keeps the current one when the mode stays.
    void SetMode(int32_t mode, int32_t argument);
    int32_t GetMode() const { return mMode; }
    int32_t GetModeArgument() const { return mModeArgument; }
    // The open panel of the current mode, or null.
    Window* GetPanel() const { return mPanel; }
    // Takes the panel out of the window manager and frees it; nothing without one.
    void ClosePanel();
    // Stores the argument without a mode change; an open panel is told to refresh (1002).
    void SetModeArgument(int32_t argument);
    // The open panel shows the argument anew (the company detail panel rebuilds its panes).
    void RefreshPanel(int32_t argument);
    // Modes 0, 13..23 and 26 (the editor tools) go back to mode 0.
    void LeaveEditorModes();
    // The object shown by mode 2 (train), 5 (station), 8 (company) or 10 (building).
    int32_t GetObjectId(int32_t mode) const;
    // Sends a control message to the window's control of that id; the dispatch result.
    int32_t SendControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // The clock or cash of the status field, and the date field (each frame).
    void RefreshStatusField();
    void RefreshDateField();
    // The 3D view control exists and is visible.
    bool IsViewVisible() const;
    // The game camera's view ends at the lower edge of the 3D view control.
    void FitCameraToView();
    // Sets the lighting flag, shows or hides the lighting group and sets the alpha of its
    // picture; with `store` the flag also goes into the settings, which are saved, and the
    // day-light table is built again.
    void SetLightingScheme(uint8_t on, uint8_t store);
    // Shows or hides the control group 2041; the map overview control 2056 (null without one).
    Control* ShowControlGroup2041(uint8_t on);
    uint8_t GetLightingFlag() const { return mLighting; }
    // The latched mode buttons and the mouse cursor of the current mode.
    void UpdateModeButtons();
    // The date display's hover: the game's start year as the sticky help text (text 528).
    static void ShowDateHover(int32_t id, float x, float y);

private:
    // A press on the 3D view: outside the tool modes the clicked object opens its window.
    int32_t OnViewPress(UIEvent& event);
    // A move over the 3D view: the hover text of the map point under the pointer.
    void ShowViewHover();
    int32_t OnPress(UIEvent& event);
    int32_t OnClick(UIEvent& event);
    // Goes to `mode` unless it is current, then to 0.
    void ToggleMode(int32_t mode);
    void SetSpeedBox(int32_t speed);
    // While the tutorial runs, a press on a control its step does not wait for is refused: the
    // mode and the speed box are set again and text 3587 is shown. True when refused.
    bool RefusedByTutorial(int32_t id);
    void OnOwnCompanyPress();
    void OnSpeedPress(int32_t speed);

    int32_t mTrainId = 0;
    int32_t mCompanyId = 0;
    int32_t mStationId = 0;
    int32_t mBuildingId = 0;
    Window* mPanel = nullptr;
    int32_t mMode = 0;
    int32_t mModeArgument = -1;
    uint8_t mLighting = 0;
};

extern GameWindow* gptGameWindow;

// The mode's panel layout ("TrainList.win" ...), null for the modes without a panel.
const char* GetModePanelLayout(int32_t mode);
// The mouse cursor kind a mode sets on entry; -1 leaves it to the panel.
int32_t GetModeCursorKind(int32_t mode);
// The tool modes 6, 12..23 and 26, in which a press on the 3D view belongs to the panel.
bool IsToolMode(int32_t mode);
