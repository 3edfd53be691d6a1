#pragma once
// The file menu of the game screen ("fileopt.win"): load, save, the briefing, the settings, leaving
// the game and quitting. What a button asks for that opens another window (the file requester, the
// settings) runs once the menu is gone, so those windows never run on top of it.

#include "Engine/UI/Window.h"

#include <cstdint>

class FileMenu : public Window {
public:
    static constexpr int32_t kLoadButton = 7002;
    static constexpr int32_t kSaveButton = 7003;
    static constexpr int32_t kBriefingButton = 7004;
    static constexpr int32_t kSettingsButton = 7005;
    static constexpr int32_t kLeaveButton = 7006;
    static constexpr int32_t kQuitButton = 7007;
    static constexpr int32_t kCloseButton = 7008;

    FileMenu();
    int32_t HandleEvent(UIEvent& event) override;

    // Runs the menu modally over the game screen, then carries out its request.
    static void Open();
    // The next idle tick closes the open menu (the game has ended).
    static void RequestClose();

private:
    void Close(UIEvent& event);
    void Leave(UIEvent& event);
};

bool IsFileMenuOpen();
