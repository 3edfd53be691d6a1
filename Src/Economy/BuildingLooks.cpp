// How a building looks: its tint by the map views, the dust of its construction and of an
// earthquake, and its upgrade model.
#include "Economy/Building.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingFootprint.h"
#include "Economy/BuildingObject.h"
#include "Economy/StationDB.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Scene/Model.h"
#include "World/GameSession.h"
#include "World/ParticleEffect.h"
#include "World/ParticleSystem.h"

namespace {

// Passes a building's state on to its world object, which each method looks up anew; without one
// nothing is drawn. RefreshTint and SetHighlight both set the object's colour, so the later call
// wins. ShowQuakeDust adds its conditions and leaves the effect to RaiseDust.
constexpr int32_t kParticleConstruct = 8;
constexpr float kCornerInset = 46.0f;
constexpr float kSubCellUnits = 23.0f;

} // namespace

void Building::RefreshTint()
{
    BuildingObject* object = GetObject();
    if (!object)
        return;
    const Station* station = GetStation();
    if (gptGameSession && gptGameSession->servedStationView && IsTrainStationBuilding() && station &&
        station->IsServedByTrain())
        object->SetColorRgb(95, 95, 255);
    else
        object->SetColorPacked(0);
}

void Building::SetHighlight(uint32_t colour)
{
    // The session takes the colour even when the building has no object.
    if (gptGameSession)
        gptGameSession->highlightColour = colour;
    if (BuildingObject* object = GetObject())
        object->SetColorPacked(colour);
}

void Building::RaiseDust(float scale)
{
    BuildingObject* object = GetObject();
    if (!object)
        return;
    object->ExpireEffects(1);
    const ModelMesh* mesh = object->GetCurrentMesh();
    const float radius = mesh ? mesh->radius : 0.0f;
    // The size follows the mesh: scale 1 and radius 200 give 1.4, and no mesh gives 0.
    ParticleEffect* dust = CreateParticleEffect(object, kParticleConstruct, scale * radius * 0.007f, 0, 0);
    if (!dust)
        return;
    dust->SetParticleBudget(2);
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    object->GetPosition(px, py, pz);
    SetPendingEmitterPosition(px, py, pz);
    dust->ApplyEmitterPosition(0);
    // A cell is 4 x 23 = 92 units and the inset is half of that: columns 10 and 14 give 920 + 46 =
    // 966 and 1288 - 46 = 1242.
    if (const BuildingFootprint* footprint = GetFootprint()) {
        // The rectangle's sides in sub-cells of 23 units, inset toward the building.
        const float left = float(footprint->cellRect[0]) * 4.0f * kSubCellUnits + kCornerInset;
        const float right = float(footprint->cellRect[1]) * 4.0f * kSubCellUnits - kCornerInset;
        const float top = float(footprint->cellRect[2]) * 4.0f * kSubCellUnits + kCornerInset;
        const float bottom = float(footprint->cellRect[3]) * 4.0f * kSubCellUnits - kCornerInset;
        const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        // Emitter 0 already sits at the object's position, so corner k goes to emitter k + 1. An
        // effect with 3 emitters gets the first two corners.
        for (int32_t k = 0; k < 4 && k + 1 < dust->emitterCount; ++k) {
            SetPendingEmitterPosition(corners[k][0], py, corners[k][1]);
            dust->ApplyEmitterPosition(k + 1);
        }
    }
    object->effectSlots[0] = dust;
}

void Building::ShowQuakeDust(float strength)
{
    if (IsBuilt() && GetFootprint())
        RaiseDust(strength);
}

// AddUpgradeModel goes straight to the inherited method, past the tests of
// BuildingObject::AddUpgrade, so the class and an existing upgrade are tested here.
void Building::AddUpgrade()
{
    const BuildingClass* type = GetBuildingClass();
    BuildingObject* object = GetObject();
    if (type && type->upgradable && object && !object->GetUpgrade())
        object->AddUpgradeModel();
}

void Building::RemoveUpgrade()
{
    const BuildingClass* type = GetBuildingClass();
    if (BuildingObject* object = GetObject(); object && type && type->upgradable)
        object->RemoveUpgradeModel();
}
