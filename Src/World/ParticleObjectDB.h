#pragma once
// Map particle objects (gpdParticleObjectDB): the permanent particle sources the map editor
// places (volcanoes of five sizes, mist of two, a vent). Each is a 592-byte record of the
// collection, saved as it is held: a fixed 570-byte image where the marker object stands in memory
// (its live object, which shows "Marker04" while the map editor is open, is kept beside the
// record by id), the effect slot (written as 0: the effect is made again from the kind on every
// load), the id, the kind and ten reserved bytes. Owned by the world map. Main thread only.

#include "Engine/Core/FlexArray.h"
#include "World/GameObject3D.h"

#include <cstddef>
#include <cstdint>
#include <map>

class ParticleEffect;

#pragma pack(push, 1)
struct ParticleObjectRecord {
    uint8_t objectImage[570]; // zero: the object lives beside the record
    uint32_t effect;          // zero: the running effect lives beside the record
    int32_t id;
    int32_t kind;
    float reserved[2];
    uint16_t reservedWord;
};
#pragma pack(pop)
static_assert(sizeof(ParticleObjectRecord) == 592);
static_assert(offsetof(ParticleObjectRecord, effect) == 570);
static_assert(offsetof(ParticleObjectRecord, id) == 574);
static_assert(offsetof(ParticleObjectRecord, kind) == 578);
static_assert(offsetof(ParticleObjectRecord, reserved) == 582);

// The effect of a source kind (0..10) made at the world point (x, y, z), not listed; null for a
// kind without one (2, or outside 0..10).
ParticleEffect* CreateKindEffect(int32_t kind, float x, float y, float z);

class ParticleObject : public GameObject3D {
public:
    ~ParticleObject() override;
    // Takes id and kind, makes the effect at the tile and the marker object there.
    void Init(ParticleObjectRecord* record, int32_t id, float tileX, float tileY, int32_t kind);
    // Frees the effect, then the game object.
    void Destroy();
    // Hidden in the game; while the map editor is open, as the object says.
    int32_t IsHidden() override;
    // While the map editor is open the kind's name (texts 292, 293, 294), else the game object's.
    int32_t GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon) override;
    // The game object's form; a load makes the effect again at the loaded tile.
    int32_t Load(int32_t slot) override;
    int32_t Save(int32_t slot) override;
    // Moves the effect's object to the tile's ground, then the marker.
    void PlaceOnGround(float tileX, float tileY, float heightOffset) override;
    // The help text of a particle object, priority 3.
    void OnHover() override;
    void OnHoverEnd() override {}

    int32_t GetId() const { return mRecord ? mRecord->id : 0; }
    int32_t GetKind() const { return mRecord ? mRecord->kind : -1; }
    ParticleEffect* GetEffect() const { return mEffect; }
    ParticleObjectRecord* GetRecord() const { return mRecord; }
    void Bind(ParticleObjectRecord* record) { mRecord = record; }

private:
    void MakeEffect();
    // Moves the effect's object to the tile's ground.
    void PositionEffect(float tileX, float tileY);
    void FreeEffect();

    ParticleObjectRecord* mRecord = nullptr;
    ParticleEffect* mEffect = nullptr;
};

class ParticleObjectDB : public flexarray {
public:
    static constexpr int32_t kTagStart = 25001, kTagObjects = 25002, kTagEnd = 25003;
    ParticleObjectDB();
    ~ParticleObjectDB() override;

    // A new particle object of the kind at tile (x, y); its id.
    int32_t AddObject(float tileX, float tileY, int32_t kind);
    // Destroys the object (and its effect) before the record goes.
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    ParticleObjectRecord* GetRecord(int32_t id) const { return static_cast<ParticleObjectRecord*>(GetById(id)); }
    ParticleObject* GetObject(int32_t id) const;
    // The saved block (tags 25001..25003): Save gives the objects written; Load the bytes read, or
    // -1 for a damaged block (the collection is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

private:
    void DestroyObjects();
    std::map<int32_t, ParticleObject*> mObjects;
};

extern ParticleObjectDB* gpdParticleObjectDB;
