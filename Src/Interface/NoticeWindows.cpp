// Stand-in: the notice boxes come with the player interface. These show nothing and remember the
// last one asked for.
#include "Interface/NoticeWindows.h"

NoticeWindowsStandIn gNoticeWindowsStandIn;

namespace {
void Remember(int32_t kind, int32_t value)
{
    gNoticeWindowsStandIn.lastKind = kind;
    gNoticeWindowsStandIn.lastValue = value;
    ++gNoticeWindowsStandIn.shownCount;
}
} // namespace

void ShowTrainNameNotice(int32_t trainId, int32_t)
{
    Remember(3, trainId);
}

void ShowNoticeDialog(int32_t recordId, uint8_t)
{
    Remember(5, recordId);
}

void ShowCityNotice(int32_t cityId)
{
    Remember(7, cityId);
}

void ShowBuildingNotice(int32_t noticeValue, int32_t)
{
    Remember(8, noticeValue);
}
