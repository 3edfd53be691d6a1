#pragma once
// The visible rail vehicle: a world object assembled from the family of model files named after the
// engine type's model name (body, trucks with their bogies, drive wheels, coupling bars, connecting
// rods and pistons, cargo icons and models, light glows, emitters, a service point) with its wheel
// and rod motion, fire and breakdown effects and sounds, and the saved form of its parts'
// transforms. Its fixed fields sit in the rail car's record at offsets 570..841; the live parts
// are kept by the object, and their words in the record stay zero. Main thread only.

#include "World/GameObject3D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LightGlow;
class ParticleEffect;
class ParticleEmitter;
class SoundEmitter;

#pragma pack(push, 1)
struct RailCargoSlot {
    uint8_t isIcon;
    uint32_t partWord; // zero: the part lives in the object
};

// Bytes 570..841 of a rail car: the model's part of the record.
struct RailVehicleFields {
    float backLengthPoint;
    float frontLengthPoint;
    float frontTrackPoint;
    float backTrackPoint;
    uint8_t reserved586[24];
    uint8_t reserved610[20];
    RailCargoSlot cargoSlots[32];
    uint32_t partsWord;
    int32_t partCount;
    float servicePoint[3];
    float servicePointZ;
    uint32_t modelNameWord;
    uint32_t skinNameWord;
    uint32_t chugWord;
    int32_t whistleRequest;
    int32_t crashRequest;
    int32_t breakdownRequest;
    int32_t sampleHandle; // written 0
};
#pragma pack(pop)
static_assert(sizeof(RailCargoSlot) == 5);
static_assert(sizeof(RailVehicleFields) == 272);
static_assert(offsetof(RailVehicleFields, cargoSlots) == 630 - 570);
static_assert(offsetof(RailVehicleFields, partsWord) == 790 - 570);
static_assert(offsetof(RailVehicleFields, servicePoint) == 798 - 570);
static_assert(offsetof(RailVehicleFields, modelNameWord) == 814 - 570);
static_assert(offsetof(RailVehicleFields, whistleRequest) == 826 - 570);
static_assert(offsetof(RailVehicleFields, sampleHandle) == 838 - 570);

class RailVehicleModel : public GameObject3D {
public:
    static constexpr int32_t kMaxNumbered = 254;
    static constexpr int32_t kCargoSlots = 32;
    static constexpr int32_t kMaxDriveWheels = 8;
    static constexpr int32_t kMaxLights = 20;
    static constexpr int32_t kMaxEmitters = 8;
    static constexpr int32_t kTagStart = 25001, kTagNames = 25002, kTagEnd = 25003, kTagTransforms = 25010;
    static constexpr int32_t kLastOldVersion = 9605;
    static constexpr float kDiameterScale = 0.0357f;
    static constexpr float kDefaultDiameter = 0.1f;

    struct DriveWheel {
        float pistonAxisAngle = 0.0f;
        float rodRestAngle = 0.0f;
        // Local positions: [0] piston, [1] rod (or the coupling bar without a rod), [2] wheel.
        float first[3] = {};
        float second[3] = {};
        float third[3] = {};
        ModelInstance* piston = nullptr;
        ModelInstance* rod = nullptr;
        ModelInstance* bar = nullptr;
        ModelInstance* wheel = nullptr;
        float diameter = 0.0f;
    };
    struct Part {
        ModelInstance* object = nullptr; // part 0: the vehicle itself
        std::vector<ModelInstance*> bogies;
        std::vector<float> bogieDiameters;
        std::vector<DriveWheel> wheels;
        std::vector<ParticleEmitter*> emitters;
        std::vector<LightGlow*> lights;
    };

    RailVehicleModel();
    ~RailVehicleModel() override;

    int32_t GetLodClass() override { return 10; }
    int32_t IsRailVehicle() override { return 1; }
    int32_t Load(int32_t slot) override;
    int32_t Save(int32_t slot) override;

    // The fields live in the car's record from now on: copied there, or with `keep` taken as the
    // record holds them (a loaded car).
    void Bind(RailVehicleFields* fields, bool keep = false);
    RailVehicleFields& Fields() { return *mFields; }
    const RailVehicleFields& Fields() const { return *mFields; }

    // Builds the whole model of the family at the cell; false when the body could not be made.
    bool Build(const char* modelName, const char* skinName, float x, float y, bool firstTime);
    void DestroyModel();

    void TurnWheels(float distance);
    void SetBodyRotation(float pitch, float yaw, float roll);
    void GetBodyRotation(float& pitch, float& yaw, float& roll) const;
    void SetTruckYaw(int32_t n, float yaw);
    // 0 the front track point, 1 the back one.
    float GetTrackPoint(int32_t n) const;
    void SetFireEffect(bool on);
    void SetBreakdownSmoke(bool on);
    void SetupChugSound(const char* modelName);
    void SetLoopSound(int32_t kind);
    int32_t SetChugRate(float factor, float volume);
    void UpdateEventSound();
    void ShowCargoPart(int32_t n);
    void ShowCargoIcon(int32_t n, int32_t cell);
    void SetEmittersEnabled(bool on);
    void SetLightIntensity(float value);

    int32_t GetPartCount() const { return int32_t(mParts.size()); }
    const Part& GetPart(int32_t n) const { return mParts[size_t(n)]; }
    ModelInstance* GetCargoPart(int32_t n) const { return n >= 0 && n < kCargoSlots ? mCargo[n] : nullptr; }
    const char* GetModelName() const { return mModelName.c_str(); }
    const char* GetSkinName() const { return mSkinName.c_str(); }
    bool IsBurning() const { return mFire[0] != nullptr; }
    bool IsSmoking() const { return mSmoke != nullptr; }
    SoundEmitter* GetChugSound() const { return mChug; }
    SoundEmitter* GetEventSound() const { return mOneShot; }

    // The distance factor of the last event sound started (1 whistle, 1.5 breakdown, 2 crash).
    float lastEventSoundFactor = 0.0f;

protected:
    void MoveRods(float angle, Part& part, DriveWheel& wheel);
    // The objects whose transforms are saved, in the saver's order.
    std::vector<ModelInstance*> TransformObjects() const;

private:
    void BuildPart(Part& part, const char* baseName, const char* texture);
    void ReadPoints(const char* modelName);
    void ClearParts();

    RailVehicleFields mOwnFields = {};
    RailVehicleFields* mFields = &mOwnFields;
    std::vector<Part> mParts;
    ModelInstance* mCargo[kCargoSlots] = {};
    std::string mModelName;
    std::string mSkinName;
    std::string mTexture;
    SoundEmitter* mChug = nullptr;
    SoundEmitter* mOneShot = nullptr;
    int32_t mChugType = 0; // locomotive type of the chug, 0 none
    ParticleEffect* mFire[3] = {};
    ParticleEffect* mSmoke = nullptr;
};
