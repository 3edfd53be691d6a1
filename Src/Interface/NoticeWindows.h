#pragma once
// The modal notice boxes of the game: train naming, the notice dialog, the city and building
// questions.

#include <cstdint>

// The input box filled with the train's name; the text entered becomes its name.
void ShowTrainNameNotice(int32_t trainId, int32_t extra);
// The notice box of notice kind 5 for the record; with the flag it may be skipped by the settings.
void ShowNoticeDialog(int32_t recordId, uint8_t flag);
// The question box for the city; yes points the camera at it.
void ShowCityNotice(int32_t cityId);
// The question box for the building; yes opens its detail panel.
void ShowBuildingNotice(int32_t noticeValue, int32_t buildingId);
