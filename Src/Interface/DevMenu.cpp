// Stand-in: the developer menu holds no commands yet.
#include "Interface/DevMenu.h"

DevMenu* gptDevMenu = nullptr;

void DevMenu::Show() {}
void DevMenu::Hide() {}
void DevMenu::Command(int32_t) {}
void DevMenu::RefreshChecks(int32_t) {}
