// A train station's building changes to another station type of its track point: the price, the
// fit of the new type on the ground the old one leaves, and the move of the station.
#include "Economy/Building.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"

#include <cstring>

namespace {


} // namespace

// Prices, tests and carries out the swap of a train station building for another type while its
// track point stays put. The price goes out through cost before the later tests, so a refused
// caller still learns it. Then the new type's position is derived from the track point and tested
// with the old footprint lifted. A checking call ends there, with the footprint back; otherwise
// the old object and footprint are replaced, the owner is charged and the station is relocated.
bool Building::ChangeStationType(int32_t newType, bool checkOnly, float& cost, char* message, int32_t capacity)
{
    cost = 0.0f;
    if (message && capacity > 0)
        message[0] = 0;
    BuildingObject* object = GetObject();
    Station* station = GetStation();
    const BuildingType* type = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(newType) : nullptr;
    const BuildingClass* newClass = type && gptBuildingClassDB ? gptBuildingClassDB->GetClass(type->classId) : nullptr;
    if (!IsTrainStationBuilding() || !object || !station || !newClass)
        return false;
    Company* owner = FindCompany(ownerCompany);
    // Without a session the factor is 1. A base cost of 200000 with a factor of 0.8 gives a price
    // of 160000.
    const float price = float(newClass->baseCost) *
                        (gptGameSession ? gptGameSession->GetModifierFactor(59, ownerCompany, owner ? owner->chairman : 0,
                                                                             GetTerritory())
                                        : 1.0f);
    cost = price;
    if (checkOnly && owner) {
        const double cash = owner->GetStatistic(kStatCash, kYearCurrent);
        // Cash equal to the price is enough, and a building without an owner skips this test.
        if (cash < double(price)) {
            char costText[64], cashText[64];
            FormatNumberDefault(costText, int32_t(sizeof costText), 9, price, 0);
            FormatNumberDefault(cashText, int32_t(sizeof cashText), 9, float(cash), 0);
            if (message)
                FormatText(message, capacity, GetText(2898), costText, cashText);
            return false;
        }
    }

    // The track point: where the old type's attachment point lies.
    const float heading = object->GetHeading();
    float oldDx = 0.0f, oldDy = 0.0f, dx = 0.0f, dy = 0.0f;
    gpdBuildingTypeDB->GetStationOffset(buildingTypeId, heading, oldDx, oldDy);
    // Offsets run from track point to building position, with y counted the other way: position is
    // track + dx, track - dy. This line inverts that for the old type, and the new type's offset
    // is then applied forwards.
    const float trackX = GetTileX() - oldDx, trackY = GetTileY() + oldDy;
    gpdBuildingTypeDB->GetStationOffset(newType, heading, dx, dy);
    const float x = trackX + dx, y = trackY - dy;

    BuildingFootprint* footprint = GetFootprint();
    // The old footprint would otherwise stand in the way of the new type on the same ground. It
    // must go back before either return below.
    if (footprint)
        gpdBuildingTypeDB->LiftFootprint(*footprint);
    char refusal[256] = {};
    const bool fits = gpdBuildingTypeDB->CanPlaceBuilding(newType, x, y, heading, 0, 1, refusal, 1, 1, -1, 0);
    if (footprint)
        gpdBuildingTypeDB->PutBackFootprint(*footprint);
    if (!fits) {
        if (message)
            CopyTextBounded(message, refusal, capacity - 1);
        return false;
    }
    if (checkOnly)
        return true;

    // Read while the old type is still in place, for the second Relocate at the end.
    const int32_t oldSize = GetStationSize();
    station->Relocate(x, y, true, -1);
    // The old world object and footprint go; the new type's come at the new place.
    if (footprint) {
        gpdBuildingTypeDB->RemoveFootprint(footprint);
        // The object must not keep a pointer to the footprint just removed.
        object->siteRecord = nullptr;
    }
    object->Destroy();
    // Clearing the whole buffer leaves no tail of a longer old name behind a shorter new one.
    std::memset(typeName, 0, sizeof typeName);
    CopyTextBounded(typeName, type->typeName, kBuildingTypeNameBytes - 1);
    object->Create(type->modelName, type->secondName[0] ? type->secondName : nullptr, x, y, 1, 0, 0, 0);
    object->SetHeading(heading);
    FindType();
    CreateFootprintAt(x, y);
    SetPosition(x, y, 0.0f);
    if (owner) {
        owner->AddToStatistic(kStatStationValue, price);
        owner->AddToStatistic(kStatCash, -price);
        investedValue += price;
    }
    station->Relocate(x, y, true, oldSize);
    return true;
}
