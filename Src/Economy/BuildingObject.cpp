// The world object of a placed building: its label or logo, clicks and hovering, its upgrade and
// the sounds of its class.
#include "Economy/BuildingObject.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstdio>

namespace {

// Answers the world's questions and events for one building by looking up its record by id at each
// call, so a building that has gone is met as null and not as a stale pointer. The sounds are
// fetched in the same way through the class id that GetClassRecord stores. OnHover and OnHoverEnd
// work as a pair: the first tints the platform, may switch the map overlay and writes the status
// line, and the second takes these back.
constexpr int32_t kBuildingDebugOption = 4;
constexpr int32_t kBuildingLogosOption = 483;
constexpr int32_t kGameWindowStationDetail = 5;
constexpr int32_t kGameWindowBuildingDetail = 10;
constexpr int32_t kOverlayZones = 3;
constexpr int32_t kOverlayCoverage = 6;
constexpr int32_t kOverlayDefault = 21;
constexpr uint32_t kHoverHighlight = 0x00FF00;

const BuildingClass* ClassOf(int32_t classId)
{
    return gptBuildingClassDB ? gptBuildingClassDB->GetClass(classId) : nullptr;
}

// The display key wins when it is not empty; otherwise the plain name is translated.
const char* DisplayNameOf(const BuildingClass& type)
{
    return TranslateName(type.displayKey[0] ? type.displayKey : type.name);
}

void SetStatus(const char* text)
{
    if (gptWindowManager)
        gptWindowManager->SetStatusText(text, 0);
}

} // namespace

// ---- Sounds of the class.

bool BuildingClassSounds::GetAmbientSound(char* name, int32_t size, float& volume, float& distance) const
{
    const BuildingClass* type = ClassOf(classId);
    const char* key = nullptr;
    // The class is handed distance before volume, the reverse of this method's own order. The name
    // is written only on success, so a caller must not use it after false.
    if (!type || !type->GetAmbientSound(key, distance, volume) || !key || !key[0])
        return false;
    // One byte less than the buffer leaves room for the terminator, so size must be at least 1.
    CopyTextBounded(name, key, size - 1);
    return true;
}

bool BuildingClassSounds::GetRandomSoundChance(float& chance) const
{
    const BuildingClass* type = ClassOf(classId);
    return type && type->GetRandomSoundChance(chance);
}

bool BuildingClassSounds::GetRandomSound(char* name, int32_t size, float& volume, float& range, int32_t& count) const
{
    const BuildingClass* type = ClassOf(classId);
    const char* key = nullptr;
    // A class that reports a sound with an empty key counts as having none.
    if (!type || !type->GetRandomSound(key, volume, range, count) || !key || !key[0])
        return false;
    CopyTextBounded(name, key, size - 1);
    return true;
}

// ---- The object.

Building* BuildingObject::GetBuilding() const
{
    return gpdBuildingDB ? gpdBuildingDB->GetBuilding(mBuildingId) : nullptr;
}

// Returns a pointer to this object's own member, so it lasts no longer than the object. The class
// id is refreshed at each call, which keeps the record right if the building's class changes.
const ObjectClassSounds* BuildingObject::GetClassRecord()
{
    const Building* building = GetBuilding();
    if (!building)
        return nullptr;
    mSounds.classId = building->buildingClassId;
    return &mSounds;
}

void BuildingObject::Show()
{
    // The station's platform follows the building's visibility; Hide mirrors this with false. A
    // building without a station changes only itself.
    if (const Building* building = GetBuilding())
        if (Station* station = building->GetStation())
            station->SyncPlatformVisibility(true);
    AnimatedObject3D::Show();
}

void BuildingObject::Hide()
{
    if (const Building* building = GetBuilding())
        if (Station* station = building->GetStation())
            station->SyncPlatformVisibility(false);
    AnimatedObject3D::Hide();
}

int32_t BuildingObject::TestKind()
{
    const Building* building = GetBuilding();
    // A missing building gives 1, the same as any building that is not a train station.
    return building && building->IsTrainStationBuilding() ? 0 : 1;
}

int32_t BuildingObject::IsStationBuilding()
{
    const Building* building = GetBuilding();
    return building && building->IsStationBuilding() ? 1 : 0;
}

// Returns 0 for no label, 1 for text and 2 for a logo in icon; whatever is not settled here goes
// to the inherited label.
int32_t BuildingObject::GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon)
{
    // Cleared before the first return, so a hidden building leaves an empty string and not the
    // caller's old text.
    if (text && size > 0)
        text[0] = 0;
    if (IsHidden())
        return 0;
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    if (type && text && size > 0 && GetGameHost().ReadGameOption(kBuildingDebugOption)) {
        char line[64];
        std::snprintf(line, sizeof line, "\nAbsIndex %d", mBuildingId);
        FormatText(text, size, GetText(180), type->name);
        const int32_t used = int32_t(std::char_traits<char>::length(text));
        // Appends after the formatted name within what is left: a size of 64 with 20 characters
        // used allows 43 more. The maximum with 0 keeps the count from going negative when the
        // buffer is full.
        CopyTextBounded(text + used, line, std::max(size - used - 1, 0));
        return 1;
    }
    const Company* owner = building ? FindCompany(building->ownerCompany) : nullptr;
    const int32_t logos = GetGameHost().ReadGameOption(kBuildingLogosOption);
    if (owner && icon) {
        const bool ownStation =
            building->IsStationBuilding() && gptGameSession && owner->id == gptGameSession->GetCurrentCompanyId();
        // Option 2 shows the logo on every owned building, and 1 leaves out the current company's
        // own stations. With company 3 playing and option 1, its stations keep the inherited label
        // while its other buildings show the logo. An owner without a logo image also falls
        // through to the inherited label.
        if (logos == 2 || (logos == 1 && !ownStation)) {
            const ImageFrame* logo = owner->GetLogoImage();
            if (logo) {
                *icon = const_cast<ImageFrame*>(logo);
                return 2;
            }
        }
    }
    return AnimatedObject3D::GetLabel(text, size, color, labelClass, icon);
}

// With a record the move goes through the building, so that record and object do not part; only an
// object without one is placed directly.
void BuildingObject::PlaceOnGround(float tileX, float tileY, float heightOffset)
{
    if (Building* building = GetBuilding())
        building->SetPosition(tileX, tileY, heightOffset);
    else
        AnimatedObject3D::PlaceOnGround(tileX, tileY, heightOffset);
}

void BuildingObject::OnClick()
{
    if (const Building* building = GetBuilding()) {
        // The two windows take different ids: the station's for a station building, the building's
        // own otherwise.
        if (building->IsStationBuilding())
            GetGameHost().SetGameWindowMode(kGameWindowStationDetail, building->stationId);
        else
            GetGameHost().SetGameWindowMode(kGameWindowBuildingDetail, mBuildingId);
    }
    AnimatedObject3D::OnClick();
}

void BuildingObject::OnHover()
{
    const Building* building = GetBuilding();
    // An unfinished building leaves the status line as it was.
    if (!building || !building->IsBuilt())
        return;
    const BuildingClass* type = building->GetBuildingClass();
    char text[256] = {};
    Station* station = building->GetStation();
    if (!station) {
        if (type)
            FormatText(text, int32_t(sizeof text), GetText(179), DisplayNameOf(*type));
        // Runs even without a class, and then clears the line with an empty text.
        SetStatus(text);
        return;
    }
    if (TrackPiece* piece = FindTrackPiece(station->platformPiece))
        if (TrackPieceSection* section = piece->Live())
            section->SetColorArgb(0xFF, 0, 0xFF, 0);
    WorldMap* map = gptGameMap;
    // Read once, before the overlay may be switched below. The cargo test further down therefore
    // goes by the mode shown when the hover began.
    const int32_t overlay = map ? map->GetOverlayModeShown() : 0;
    const int32_t stationId = int32_t(station->id);
    if (building->IsTrainStationBuilding() && map && gptGameSession) {
        if (overlay == kOverlayZones) {
            gptGameSession->highlightColour = kHoverHighlight;
            map->SetOverlayHighlightBuilding(stationId);
        } else if (overlay == 0 || overlay == kOverlayDefault) {
            // With no overlay or the default one, the station's coverage is opened for the time of
            // the hover; OnHoverEnd clears it again.
            gptGameSession->highlightColour = kHoverHighlight;
            map->SetOverlay(kOverlayCoverage, stationId, 0, 0, nullptr, 0, 0, 99999, 99999);
        }
    }
    const int32_t cargo = map && overlay == kOverlayZones ? map->GetOverlayCargo() : 0;
    const CargoType* cargoType = cargo > 0 && gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    if (cargoType) {
        const char* name = TranslateName(cargoType->name);
        if (gpdCargoTypeDB->GetSpecialKind(cargo) == kNotSpecial) {
            FormatText(text, int32_t(sizeof text), GetText(175), name, name, station->name);
        } else {
            // The map is not null here, because a cargo above 0 can only have come from it.
            // OnHoverEnd sets this parameter back to 0.
            map->SetOverlayParameter(stationId);
            map->SetOverlayHighlightBuilding(stationId);
            FormatText(text, int32_t(sizeof text), GetText(2813), name, station->name, name, station->name);
        }
    } else {
        FormatText(text, int32_t(sizeof text), GetText(176), station->name);
    }
    SetStatus(text);
}

void BuildingObject::OnHoverEnd()
{
    WorldMap* map = gptGameMap;
    // The parameter and the status line are reset before the building is looked at, so they are
    // cleared even if it has vanished during the hover.
    if (map)
        map->SetOverlayParameter(0);
    SetStatus("");
    const Building* building = GetBuilding();
    const Station* station = building ? building->GetStation() : nullptr;
    if (!building || !building->IsBuilt() || !station)
        return;
    // Lets the piece work out its own tint again in place of the green that OnHover gave its
    // section.
    if (TrackPiece* piece = FindTrackPiece(station->platformPiece))
        piece->UpdateTint();
    if (gpdBuildingDB)
        gpdBuildingDB->RefreshAllTints();
    if (building->IsTrainStationBuilding() && map) {
        if (map->GetOverlayModeShown() == kOverlayCoverage)
            map->ClearOverlay();
        else if (map->GetOverlayModeShown() == kOverlayZones)
            map->SetOverlayHighlightBuilding(0);
    }
}

float BuildingObject::GetModelHeight()
{
    const float own = AnimatedObject3D::GetModelHeight();
    // The label and icon heights build on this: a model of 80 with an upgrade of 95 gives 95, and
    // the label sits at 115.
    return mUpgrade ? std::max(own, mUpgrade->GetModelHeight()) : own;
}

void BuildingObject::AddUpgrade()
{
    const Building* building = GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    // Does nothing for a class that takes no upgrade or when one is already there, so repeated
    // calls add a single upgrade.
    if (type && type->upgradable && !mUpgrade)
        AnimatedObject3D::AddUpgrade();
}

void BuildingObject::RemoveUpgrade()
{
    // The destruction of the object takes the upgrade whatever the class.
    AnimatedObject3D::RemoveUpgrade();
}
