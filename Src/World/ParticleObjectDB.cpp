// The map's particle objects: their collection, the marker objects beside the records, the
// effects made from the kind, and the saved block.
#include "World/ParticleObjectDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/WindowManager.h"
#include "World/GameSession.h"
#include "World/ObjectBlock.h"
#include "World/ParticleEffect.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstring>

// Keeps the particle sources placed on the map as pairs: a plain record in the collection, which
// is what gets saved, and a live object found by the same id in mObjects. The object shows a
// marker and holds an effect chosen by the record's kind. Adding makes the record first and then
// the object that points to it; removing and clearing go the other way round. Loading binds new
// objects to the stored records and makes the effects afresh.
ParticleObjectDB* gpdParticleObjectDB = nullptr;

namespace {

constexpr int32_t kRecordSize = int32_t(sizeof(ParticleObjectRecord));
constexpr int32_t kVolcano = 4, kMist = 13, kVent = 14;

struct SourceKind {
    int32_t effect; // 0: none
    float scale;
};
// Indexed by the record's kind, so the order of the entries is part of the saved form: kind 4 is
// the volcano at 0.75, kind 9 the mist at 1.0, and kind 2 has no effect.
constexpr SourceKind kSourceKinds[] = {
    {kVolcano, 0.5f}, {kVolcano, 2.0f}, {0, 0.0f},    {kVolcano, 0.5f}, {kVolcano, 0.75f}, {kVolcano, 1.0f},
    {kVolcano, 1.5f}, {kVolcano, 2.0f}, {kMist, 0.5f}, {kMist, 1.0f},    {kVent, 1.0f},
};
constexpr int32_t kSourceKindCount = int32_t(sizeof kSourceKinds / sizeof kSourceKinds[0]);

float HeightAtCell(float tileX, float tileY)
{
    return gptGameMap ? gptGameMap->GetHeightAtCell(tileX, tileY) : 0.0f;
}

} // namespace

ParticleEffect* CreateKindEffect(int32_t kind, float x, float y, float z)
{
    if (kind < 0 || kind >= kSourceKindCount || kSourceKinds[kind].effect == 0)
        return nullptr;
    // Given no object, the effect stands on one of its own, which is moved to the point
    // afterwards. Being unlisted, it is not reached by ParticleSystem::UpdateAll when that is
    // called with null.
    ParticleEffect* effect = CreateParticleEffect(nullptr, kSourceKinds[kind].effect, kSourceKinds[kind].scale, 0, 0);
    if (effect && effect->owner)
        effect->owner->SetPosition(x, y, z);
    return effect;
}

ParticleObject::~ParticleObject()
{
    FreeEffect();
}

void ParticleObject::Init(ParticleObjectRecord* record, int32_t id, float tileX, float tileY, int32_t kind)
{
    // The record has to be bound and its kind set before MakeEffect, which reads the kind through
    // mRecord. The effect starts at the origin and PositionEffect then moves it to the tile.
    mRecord = record;
    std::memset(record->objectImage, 0, sizeof record->objectImage);
    record->effect = 0;
    record->id = id;
    record->kind = kind;
    record->reserved[0] = record->reserved[1] = 0.0f;
    record->reservedWord = 0;
    MakeEffect();
    PositionEffect(tileX, tileY);
    Create("Marker04", nullptr, nullptr, tileX, tileY, 0);
}

void ParticleObject::MakeEffect()
{
    // The old effect goes first, so a repeated call replaces it instead of losing it. A kind
    // without an effect leaves mEffect null, which PositionEffect and FreeEffect accept.
    FreeEffect();
    if (mRecord)
        mEffect = CreateKindEffect(mRecord->kind, 0.0f, 0.0f, 0.0f);
}

void ParticleObject::PositionEffect(float tileX, float tileY)
{
    if (mEffect && mEffect->owner)
        mEffect->owner->SetPosition(tileX * MapUnits::kCellSizeF, HeightAtCell(tileX, tileY), tileY * MapUnits::kCellSizeF);
}

void ParticleObject::FreeEffect()
{
    FreeParticleEffect(mEffect);
    // Cleared so that the destructor, running after Destroy has already freed the effect, does not
    // free it twice.
    mEffect = nullptr;
}

void ParticleObject::Destroy()
{
    FreeEffect();
    GameObject3D::Destroy();
}

int32_t ParticleObject::IsHidden()
{
    // Only the marker is hidden; the effect stands on an object of its own and is not touched.
    return IsMapEditorActive() ? GameObject3D::IsHidden() : 1;
}

int32_t ParticleObject::GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon)
{
    if (!IsMapEditorActive())
        return GameObject3D::GetLabel(text, size, color, labelClass, icon);
    if (text && size > 0) {
        const int32_t kind = GetKind();
        FormatText(text, size, ::GetText(kind == 0 ? 292 : kind == 1 ? 293 : 294));
        text[size - 1] = '\0';
    }
    return 1;
}

int32_t ParticleObject::Load(int32_t slot)
{
    const int32_t read = GameObject3D::Load(slot);
    if (read < 0)
        return read;
    // The tile is known only once the base class has loaded it, and the kind comes from the bound
    // record, so Bind must come before Load.
    MakeEffect();
    PositionEffect(GetTileX(), GetTileY());
    return read;
}

int32_t ParticleObject::Save(int32_t slot)
{
    return GameObject3D::Save(slot);
}

void ParticleObject::PlaceOnGround(float tileX, float tileY, float heightOffset)
{
    // heightOffset goes to the marker alone; the effect stays at the ground height.
    PositionEffect(tileX, tileY);
    GameObject3D::PlaceOnGround(tileX, tileY, heightOffset);
}

void ParticleObject::OnHover()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(::GetText(291), 3, 1);
}

ParticleObjectDB::ParticleObjectDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

ParticleObjectDB::~ParticleObjectDB()
{
    ClearAll();
}

int32_t ParticleObjectDB::AddObject(float tileX, float tileY, int32_t kind)
{
    ParticleObjectRecord record = {};
    const int32_t id = flexarray::AddRecord(&record, kRecordSize, 0, 0);
    if (!id)
        return 0;
    ParticleObject* object = CreateObject<ParticleObject>();
    mObjects[id] = object;
    object->Init(GetRecord(id), id, tileX, tileY, kind);
    return id;
}

ParticleObject* ParticleObjectDB::GetObject(int32_t id) const
{
    const auto found = mObjects.find(id);
    return found == mObjects.end() ? nullptr : found->second;
}

void ParticleObjectDB::RemoveRecord(int32_t id)
{
    const auto found = mObjects.find(id);
    if (found != mObjects.end()) {
        // The object holds a pointer to the record, so it goes while the record still exists. An
        // id without an object still reaches the base class.
        found->second->Destroy();
        DestroyObject(found->second);
        mObjects.erase(found);
    }
    flexarray::RemoveRecord(id);
}

void ParticleObjectDB::ClearAll()
{
    DestroyObjects();
    flexarray::ClearAll();
}

void ParticleObjectDB::DestroyObjects()
{
    for (auto& [id, object] : mObjects) {
        object->Destroy();
        DestroyObject(object);
    }
    mObjects.clear();
}

int32_t ParticleObjectDB::Save(int32_t slot)
{
    return SaveObjectBlock(*this, slot, {kTagStart, kTagObjects, kTagEnd}, [this](int32_t id) { return GetObject(id); });
}

int32_t ParticleObjectDB::Load(int32_t slot)
{
    DestroyObjects();
    const int32_t read = LoadObjectBlock(
        *this, slot, kRecordSize,
        [this](int32_t id) {
            ParticleObjectRecord* record = GetRecord(id);
            // The stored effect word and id mean nothing now: the effect is made again by the load.
            record->effect = 0;
            record->id = id;
            ParticleObject* object = CreateObject<ParticleObject>();
            object->Bind(record);
            mObjects[id] = object;
            return object;
        },
        [](int32_t, ParticleObject&) {});
    if (read < 0) {
        LogLine("Particle objects: damaged block refused");
        // Objects made before the damage was met are destroyed too, so a refused block leaves no
        // half-filled collection.
        ClearAll();
    }
    return read;
}
