#pragma once
// The world object of a placed building, kept by gpdBuildingDB beside the building's record: it
// draws the type's model, animates, makes its class's sounds, shows its tooltip or its owner's
// logo, and answers clicks and hovering. Its site record is the building's footprint.

#include "World/AnimatedObject3D.h"

#include <cstdint>

struct Building;

// The sounds of a building class, looked up in the class's row of the sound table.
class BuildingClassSounds final : public ObjectClassSounds {
public:
    int32_t classId = 0;
    bool GetAmbientSound(char* name, int32_t size, float& volume, float& distance) const override;
    bool GetRandomSoundChance(float& chance) const override;
    bool GetRandomSound(char* name, int32_t size, float& volume, float& range, int32_t& count) const override;
};

class BuildingObject final : public AnimatedObject3D {
public:
    explicit BuildingObject(int32_t buildingId) : mBuildingId(buildingId) {}

    Building* GetBuilding() const;
    int32_t GetBuildingId() const { return mBuildingId; }

    // A station building tells its station; the hidden flag.
    void Show() override;
    void Hide() override;
    int32_t GetLodClass() override { return 0; }
    // False only for the building of a train station.
    int32_t TestKind() override;
    int32_t IsBuilding() override { return 1; }
    int32_t GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon) override;
    float GetLabelHeight() override { return GetModelHeight() + 20.0f; }
    float GetIconHeight() override { return GetModelHeight() + 20.0f; }
    float GetIconMaxScale() override { return 3.0f; }
    // The building moves to the tile (Building::SetPosition).
    void PlaceOnGround(float tileX, float tileY, float heightOffset) override;
    void OnClick() override;
    void OnHover() override;
    void OnHoverEnd() override;
    // The larger of the model's height and its upgrade's.
    float GetModelHeight() override;
    int32_t IsStationBuilding() override;
    void AddUpgrade() override;
    void RemoveUpgrade() override;
    const ObjectClassSounds* GetClassRecord() override;

    // The upgrade as the inherited object makes it, for a class that takes one.
    void AddUpgradeModel() { AnimatedObject3D::AddUpgrade(); }
    void RemoveUpgradeModel() { AnimatedObject3D::RemoveUpgrade(); }

private:
    int32_t mBuildingId;
    BuildingClassSounds mSounds;
};
