#pragma once
// The developer menu of the main window.

#include <cstdint>

class DevMenu {
public:
    void Show();
    void Hide();
    void Command(int32_t commandId);
    void RefreshChecks(int32_t flag);
};

extern DevMenu* gptDevMenu;
