// Stand-in: the notice boxes come with the player interface. These show nothing.
#include "Interface/NoticeWindows.h"

void ShowTrainNameNotice(int32_t, int32_t) {}

void ShowNoticeDialog(int32_t, uint8_t) {}

void ShowCityNotice(int32_t) {}

void ShowBuildingNotice(int32_t, int32_t) {}
