// A city's label marker and the city's own saved form.
#include "Economy/CityMarker.h"

#include "Economy/CityDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/WindowManager.h"
#include "World/GameHost.h"
#include "World/WorldMap.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kEntrySize = int32_t(sizeof(CityBuildingEntry));

// The building list in its saved form: a collection of 34-byte entries, capacity 2, growth 2.
class BuildingListRecords : public flexarray {
public:
    BuildingListRecords() : flexarray(1, kEntrySize, 2, 2, 0, 0, 0) {}
};

} // namespace

void CityMarker::Init(int32_t cityId, float tileX, float tileY)
{
    mCityId = cityId;
    Create("Marker09", nullptr, nullptr, tileX, tileY, 0);
    AddToLabelList();
}

// Looks the city up by id on every call instead of keeping a pointer, so callers must expect null.
City* CityMarker::GetCity() const
{
    return gpdCityDB ? gpdCityDB->GetCity(mCityId) : nullptr;
}

// Shown only for a city of kind 0 in editor mode, where the base class decides; in every other
// case it reports hidden.
int32_t CityMarker::IsHidden()
{
    const City* city = GetCity();
    if (city && city->kind == 0 && GetGameHost().IsEditorMode())
        return GameObject3D::IsHidden();
    return 1;
}

// The text is filled in even when the result is 0, since the return value only tells whether the
// label is to be shown.
int32_t CityMarker::GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon)
{
    const City* city = GetCity();
    if (!city || city->kind != 0)
        return GameObject3D::GetLabel(text, size, color, labelClass, icon);
    if (!text || size <= 0)
        return 0;
    char name[sizeof city->name + 1];
    CopyTextBounded(name, city->name, int32_t(sizeof city->name));
    // The bonus goes into whatever room the name leaves in its own buffer, so a long name cuts it
    // short or pushes it out entirely.
    if (city->pendingBonus) {
        char money[40] = {};
        FormatNumber(money, int32_t(sizeof money), 9, double(city->pendingBonus), 12, 0, 0);
        char bonus[64];
        FormatText(bonus, int32_t(sizeof bonus), " (%1)", money);
        const int32_t used = int32_t(std::strlen(name));
        CopyTextBounded(name + used, bonus, int32_t(sizeof name) - used - 1);
    }
    CopyTextBounded(text, name, size - 1);
    return city->IsLabelShown() ? 1 : 0;
}

float CityMarker::GetLabelHeight()
{
    if (!gptGameMap)
        return 0.0f;
    return float(gptGameMap->GetLabelHeight(int32_t(GetTileX()), int32_t(GetTileY())));
}

void CityMarker::OnHover()
{
    const City* city = GetCity();
    if (!city || !gptWindowManager)
        return;
    char name[sizeof city->name + 1];
    CopyTextBounded(name, city->name, int32_t(sizeof city->name));
    char text[256];
    FormatText(text, int32_t(sizeof text), ::GetText(206), name);
    gptWindowManager->SetHelpText(text, 3, 0);
}

void CityMarker::OnHoverEnd()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText("", 3, 0);
}

// Writes the base block first and the building list second, the order in which Load reads them,
// and returns the sum of both results.
int32_t CityMarker::Save(int32_t slot)
{
    const int32_t object = GameObject3D::Save(slot);
    BuildingListRecords records;
    if (gpdCityDB)
        for (const CityBuildingEntry& entry : gpdCityDB->BuildingList(mCityId))
            records.AddRecord(&entry, kEntrySize, 0, 0);
    return object + records.Save(slot, 0);
}

// The id must be bound beforehand, as nothing here reads it from the slot and it selects the list
// to fill.
int32_t CityMarker::Load(int32_t slot)
{
    const int32_t object = GameObject3D::Load(slot);
    if (object < 0 || !gpdCityDB)
        return -1;
    BuildingListRecords records;
    const int32_t list = records.Load(slot, 0);
    // The record size must match before anything is copied, because the loop below takes a full
    // entry from each record.
    if (list < 0 || !records.IsFixed() || records.RecordSize() != kEntrySize)
        return -1;
    std::vector<CityBuildingEntry>& kept = gpdCityDB->BuildingList(mCityId);
    // Cleared only after the checks, so a damaged list leaves the city's present one as it was.
    kept.clear();
    for (int32_t n = 0; n < records.Count(); ++n) {
        CityBuildingEntry entry;
        std::memcpy(&entry, records.GetRecordAt(n), sizeof entry);
        kept.push_back(entry);
    }
    return object + list;
}
