#pragma once
// The options window ("SettingsWindow.win"): twelve tabs chosen in a tree list, each a control
// group whose controls write their setting at once, apply it and save the settings file it
// belongs to. Runs modally over whatever screen is showing; only one exists at a time.

#include "Engine/UI/Window.h"
#include "Interface/Hotkeys.h"

#include <cstdint>
#include <vector>

class Font;

class SettingsWindow : public Window {
public:
    static constexpr int32_t kCloseButton = 30001;
    static constexpr int32_t kTabList = 30002;
    static constexpr int32_t kFirstTabGroup = 30003;
    static constexpr int32_t kNoSoundGroup = 30015;
    static constexpr int32_t kSoundTestButton = 30034;
    static constexpr int32_t kHotkeyList = 30074;
    static constexpr int32_t kHotkeyResetButton = 30075;
    static constexpr int32_t kTabCount = 12;
    static constexpr int32_t kFirstTab = 2;

    SettingsWindow();
    ~SettingsWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    // Opens the window on the display tab and runs it modally; nothing when one is open.
    static void Open();
    // The next idle tick closes the open window (the game has ended).
    static void RequestClose();

    // Shows tab t (0..11) and fills it; the tab list's row selection lands here.
    void SelectTab(int32_t tab);
    int32_t GetTab() const { return mTab; }
    // A list's row or a slider's position changed (the controls' callbacks).
    void OnListChanged(int32_t list, int32_t row, int32_t value);
    void OnSliderChanged(int32_t slider, int32_t position);
    void DrawHotkeyRow(int32_t row, float x, float y, float width, float height, int32_t selected);
    const std::vector<HotkeyListEntry>& GetHotkeyRows() const { return mHotkeyRows; }

private:
    void FillTab(int32_t tab);
    void FillGeneral();
    void FillSound();
    void FillDisplay();
    void FillDetailSliders(int32_t tab);
    void FillTextures();
    void FillEffects();
    void FillHotkeys();
    void FillCameraSpeeds();
    void FillCamera();
    void FillSandbox();
    void FillBoxes(int32_t tab);
    void FillDisplayModes();

    void OnCheckChanged(int32_t box, bool on);
    void OnPresetChanged(int32_t list, int32_t row);
    void OnProviderChanged(int32_t row);
    void OnTextureChoice(int32_t row);
    void ToggleAntialiasing(bool on);
    void ChangeCursor(int32_t box, bool on);
    int32_t RebindKey(const UIEvent& event);
    void ResetHotkeys();
    void RestartSounds();

    void ClearList(int32_t list);
    void AddRow(int32_t list, const char* text, int32_t value, const char* help = nullptr);
    void AddTextRows(int32_t list, const int32_t* texts, int32_t count, const int32_t* helps = nullptr);
    void SelectRow(int32_t list, int32_t row);
    void SetChecked(int32_t box, bool on);
    void SetEnabled(int32_t id, bool on);
    void SetSlider(int32_t slider, int32_t count, int32_t position);
    void SetLabel(int32_t id, const char* text);
    bool IsChecked(int32_t box) const;

    int32_t mTab = -1;
    Font* mFont = nullptr;
    std::vector<HotkeyListEntry> mHotkeyRows;
    bool mKeyboardCaptured = false;
    bool mFilling = false;
    bool mLinkedSlider = false;
    bool mTextureBusy = false;
};

bool IsSettingsWindowOpen();
// Opens the options window (the file menu, the setup screen, the hot key).
void OpenSettingsWindow();
// Asks the open window to close on its next idle tick.
void CloseSettingsWindow();
// The open window, or null (tests).
SettingsWindow* GetOpenSettingsWindow();
