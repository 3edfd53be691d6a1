#pragma once
// A game object that brings its own moving parts, lights, particle emitters and sounds, all found by
// its type name: light glows "%1_Light%2.3dv", parts "%1_Anim%2.3dv" driven by the animation file
// "%1_Anim.3dv", the emitters defined for the type, a looping ambient sound and random sounds of its
// class, an optional upgrade model "%1_Upgrade1.3dv" with its own lights and parts, and two idle
// motions (bobbing over the ground and a fixed heading). Buildings derive from it, and so does the
// selection pointer. Main thread only.

#include "World/GameObject3D.h"

#include <cstdint>

class AnimationBlock;
class ParticleEffect;
class SoundEmitter;
class Ground;

// The sounds of the class an animated object belongs to (a building's class); the economy gives
// them.
class ObjectClassSounds {
public:
    // The looping ambient sound: name, volume and distance factor; false without one.
    virtual bool GetAmbientSound(char* name, int32_t size, float& volume, float& distance) const = 0;
    // The chance per elapsed millisecond that a random sound plays; false without random sounds.
    virtual bool GetRandomSoundChance(float& chance) const = 0;
    // Name, volume, range factor and the number of numbered variants of the random sounds.
    virtual bool GetRandomSound(char* name, int32_t size, float& volume, float& range, int32_t& count) const = 0;

protected:
    ~ObjectClassSounds() = default;
};

class AnimatedObject3D : public GameObject3D {
public:
    enum : uint8_t {
        kFlagDestroying = 0x1,
        kFlagBob = 0x2,
        kFlagFixedHeading = 0x4,
    };
    static constexpr int32_t kMaxNumberedFiles = 254;
    static constexpr int32_t kEffectSlots = 2;

    AnimatedObject3D();
    // Destroy (again, when the owner already did).
    ~AnimatedObject3D() override;

    // Steps the parts on the game clock while the game runs, keeps a fixed heading, and bobs.
    void OnDraw(int32_t tickMs) override;
    // The random sounds of the class, and the end of finished effects.
    void Tick() override;
    int32_t GetLodClass() override { return 0; }
    int32_t Load(int32_t slot) override;
    int32_t Save(int32_t slot) override;
    void SetColorPacked(uint32_t rgb) override;
    // On this object and on its upgrade.
    void SetColorRgb(int32_t r, int32_t g, int32_t b) override;
    void OnClick() override;
    // The upgrade model as a child with its own lights and parts bound into the block.
    virtual void AddUpgrade();
    // Back to the type's own lights, emitters, block and parts.
    virtual void RemoveUpgrade();
    virtual void AddLight(const char* lightName);
    // The class whose sounds the object makes; null (buildings give their building class).
    virtual const ObjectClassSounds* GetClassRecord();

    // The fields cleared; with `withBase` the game object's as well.
    void ResetFields(int32_t withBase);
    // Takes the names and the idle motions; with `create` also makes the object at the tile with
    // its parts and ambient sound.
    void Create(const char* typeName, const char* textureName, float tileX, float tileY, int32_t create, int32_t bob,
                int32_t fixedHeading, uint16_t bobHeight);
    // Frees the block, the effects, the site record and the upgrade, then the game object.
    void Destroy();

    // The animation of the parts (each needs a block and at least one part).
    void SetAnimationFlags(uint32_t mask, int32_t clear);
    bool TestAnimationFlag(uint32_t mask, int32_t index) const;
    // Mode 1 starts the channel without effects; otherwise with effects starts it, without stops
    // it. Channel -1: all four.
    void PlayAnimation(int32_t withEffects, int32_t channel, int32_t mode);
    bool IsAnimationActive(int32_t channel) const;
    int32_t GetAnimationStatus() const;
    // Frees each effect slot when forced, or when it is old (4096 ms) and has no live particle.
    void ExpireEffects(int32_t force);

    AnimationBlock* GetAnimationBlock() const { return mBlock; }
    GameObject3D* GetUpgrade() const { return mUpgrade; }
    SoundEmitter* GetAmbientSound() const { return mAmbientSound; }
    uint8_t GetAnimatedFlags() const { return mAnimatedFlags; }
    uint16_t GetBobHeight() const { return mBobHeight; }
    int32_t GetRandomSoundTime() const { return mRandomSoundTime; }
    int32_t GetLastStartedChannel() const { return mLastStartedChannel; }

    ParticleEffect* effectSlots[kEffectSlots] = {};
    void* siteRecord = nullptr;  // the economy's record of a building site
    int32_t derivedValue = 0;    // kept for the building class

protected:
    // Lights, emitters, the animation block and the parts of the type, or of its upgrade.
    void LoadParts(int32_t upgrade);
    bool StartAmbientSound(const char* name, Ground* ground, float x, float y, float z);
    // The ambient sound at the ground height under the object, playing.
    void RestoreAmbientSound();
    void FreeAnimationBlock();
    void FreeEffectSlots();
    // Gives the site record back to the building types.
    void ReleaseSiteRecord();
    void Bob(int32_t now);
    // Whether a random sound plays this tick, at the distance (tiles) from the camera.
    void TryRandomSound(int32_t elapsed, float tiles);

    uint8_t mAnimatedFlags = 0;
    uint16_t mBobHeight = 0;
    uint8_t mSpare = 0;
    char* mAnimatedTypeName = nullptr;
    char* mAnimatedTextureName = nullptr;
    GameObject3D* mUpgrade = nullptr;
    SoundEmitter* mAmbientSound = nullptr; // also in the sound list
    AnimationBlock* mBlock = nullptr;
    int32_t mLastStartedChannel = -1;
    int32_t mRandomSoundTime = 0;
    int32_t mLastTick = 0;
};

// Whether a random-sound roll (0..20000) wins: against the elapsed milliseconds times the chance,
// which falls to 0.6 of itself beyond 6 tiles from the camera.
bool RandomSoundRollWins(int32_t roll, int32_t elapsedMs, float chance, float tiles);
