// Stand-in: the notice boxes come with the player interface. These show nothing but the city's
// bonus offer.
#include "Interface/NoticeWindows.h"

#include "Interface/CityOfferPopup.h"

void ShowTrainNameNotice(int32_t, int32_t) {}

void ShowNoticeDialog(int32_t, uint8_t) {}

void ShowCityNotice(int32_t cityId)
{
    ShowCityOfferPopup(cityId);
}

void ShowBuildingNotice(int32_t, int32_t) {}
