#pragma once
// The moving parts of an animated world object, driven by the animation file of its type
// ("%1_Anim.3dv"): a list of bindings, one per moving part, and a list of tracks that turn and move
// the parts on three axes with step limits, directions, delays and end actions (pause, chain,
// trigger other tracks, show or hide parts, switch particle effects). The file is read into the
// records below; binding a part gives its entries the part object. Most tracks step while their
// object is drawn; the tracks of a clock-driven binding step in 15-minute steps of the game clock
// (AnimatedObjects::StepGameTime). Main thread only.

#include <cstdint>

class AnimationBlock;
class ModelInstance;
class WorldEffect;

// The file: a 16-byte header (track count at 8, binding count at 12), the 12-byte bindings, then
// the 360-byte tracks of 90 words.
namespace AnimationFile {
inline constexpr int32_t kHeaderSize = 16;
inline constexpr int32_t kBindingSize = 12;
inline constexpr int32_t kTrackSize = 360;
inline constexpr int32_t kListLength = 4;
inline constexpr int32_t kChannelCount = 4;
} // namespace AnimationFile

// Binding flags.
constexpr uint32_t kBindingHidden = 0x800;
constexpr uint32_t kBindingSuspended = 0x2000;      // the part is drawn coarser than level 1
constexpr uint32_t kBindingClockDriven = 0x8000;
constexpr uint32_t kBindingSkipEffectSwitch = 0x20000;

// Track flags.
constexpr uint32_t kTrackBackAndForth = 0x1;
constexpr uint32_t kTrackPaused = 0x2;
constexpr uint32_t kTrackOnce = 0x4;
constexpr uint32_t kTrackSequence = 0x10;
constexpr uint32_t kTrackTriggers = 0x20;
constexpr uint32_t kTrackTriggered = 0x40;          // started by another track's trigger list
constexpr uint32_t kTrackAxisEnded = 0x80;          // << axis; shared by rotation and translation
constexpr uint32_t kTrackAllAxesEnded = 0x380;
constexpr uint32_t kTrackNoReturn = 0x400;          // left out of the return-to-start sums
constexpr uint32_t kTrackHidesPart = 0x800;
constexpr uint32_t kTrackShowHide = 0x1000;
constexpr uint32_t kTrackSwitchesEffects = 0x4000;
constexpr uint32_t kTrackTogglesEffects = 0x10000;

// A part named in the file by its key (the CRC-32 of its file name, letters folded), and the part
// object once it is bound (null: unbound, never moved or switched).
struct AnimationPartRef {
    uint32_t key;
    ModelInstance* part;
};

struct AnimationBinding {
    AnimationPartRef part;
    uint32_t flags;
    int32_t effectKind;   // 1..14 as read, 0 none
    WorldEffect* effect;  // the running effect of a bound part, or null
};

// One motion kind of a track on its three axes (rotation: roll, yaw, pitch in degrees a step;
// translation: x, y, z in world units a step).
struct AnimationAxes {
    float speed[3];
    float limitSwitch[3]; // non-zero: the axis counts its steps up to the limit
    int32_t counter[3];
    int32_t limit[3];
};

struct AnimationTrack {
    AnimationPartRef part;
    AnimationAxes rotation;
    AnimationAxes translation;
    int32_t interval;             // game minutes between steps; 0 steps at every call
    int32_t lastStep;             // game minute of the last step
    int32_t rotationDirection;    // 1 forward, anything else backward
    int32_t translationDirection;
    uint32_t flags;
    int32_t restartDelay;         // in units of 100 game minutes
    int32_t delayRemaining;       // game minutes
    AnimationPartRef triggers[AnimationFile::kListLength]; // a key 0 ends each list
    AnimationPartRef shows[AnimationFile::kListLength];
    AnimationPartRef hides[AnimationFile::kListLength];
    AnimationPartRef effectsOn[AnimationFile::kListLength];
    AnimationPartRef effectsOff[AnimationFile::kListLength];
    int32_t secondaryPassWord;    // first track: 0 keeps the bound parts out of the secondary pass
    uint8_t channels[AnimationFile::kChannelCount];
    // The list of clock-driven tracks.
    AnimationTrack* nextStepped;
    AnimationBlock* block;
    uint8_t stepped;
};

class AnimationBlock {
public:
    // The block of an animation file's bytes; null when they are not a whole file (fewer bytes
    // than the header or than its counts of bindings and tracks need). Negative counts mean none.
    static AnimationBlock* FromBytes(const uint8_t* data, int32_t size);

    AnimationBlock() = default;
    // Frees the effects and leaves the clock's list, as FreeAnimationBlock does.
    ~AnimationBlock();
    AnimationBlock(const AnimationBlock&) = delete;
    AnimationBlock& operator=(const AnimationBlock&) = delete;

    // Binds the part to the first unbound binding of the key and to every entry naming the key;
    // nothing when no binding has it.
    void BindObject(uint32_t key, ModelInstance* part);
    // One step of one part at the game minute `now`; parts drawn coarser than level 1 wait.
    void AnimateObject(ModelInstance* part, int32_t now, int32_t lodLevel);
    // Clear 1 clears the mask on every track, any other value sets it.
    void SetTrackFlags(uint32_t mask, int32_t clear);
    // Whether track `index` (0 the first) has a bit of the mask; false for no such track.
    bool TestTrackFlag(uint32_t mask, int32_t index) const;
    // Emitter channels 0..3 (-1 all four) of the bound parts' effects.
    void StartChannel(int32_t channel, int32_t withEffects);
    void StopChannel(int32_t channel);
    bool IsChannelActive(int32_t channel) const;
    // The first track's rotation direction word (1 without tracks).
    int32_t GetStatus() const;
    // Removes (clear non-zero) or adds the mask to the part's binding flags, then hides or shows
    // the part by them. Nothing for a part without a binding.
    void SetBindingFlags(uint32_t mask, ModelInstance* part, int32_t clear);
    // Frees the bound effects and takes the block's tracks off the clock's list.
    void Free();

    int32_t GetTrackCount() const { return mTrackCount; }
    int32_t GetBindingCount() const { return mBindingCount; }
    AnimationTrack* GetTrack(int32_t index) const
    {
        return index >= 0 && index < mTrackCount ? &mTracks[index] : nullptr;
    }
    AnimationBinding* GetBinding(int32_t index) const
    {
        return index >= 0 && index < mBindingCount ? &mBindings[index] : nullptr;
    }
    AnimationBinding* FindBinding(const ModelInstance* part) const;

private:
    enum class Motion { Rotation, Translation };

    // The step of one axis, counting it against its limit; an axis that reaches its limit ends
    // the track (its result is or-ed into `ended`).
    float StepAxis(AnimationTrack& track, Motion motion, int32_t axis, float step, int32_t& ended);
    // The end handling of a track of `motion` once all three axes have ended: 1 snaps the part back
    // to its start, 2 stops the part's other tracks for this call.
    int32_t TrackEnded(AnimationTrack& track, Motion motion);
    bool TriggerTracks(int32_t time, const AnimationTrack& track, int32_t delay);
    void SwitchTrackEffects(const AnimationTrack& track, bool toggle);
    void ShowHideAtEnd(const AnimationTrack& track);
    AnimationTrack& FindNextInSequence(AnimationTrack& track);
    // The run of every track of the part (speed × step limit, rotation in radians), without the
    // tracks that keep their place.
    void SumRun(const ModelInstance* part, float rotation[3], float translation[3]) const;
    bool AnyEffect() const;
    void ShowByBinding(const AnimationBinding& binding) const;

    int32_t mTrackCount = 0;
    int32_t mBindingCount = 0;
    AnimationBinding* mBindings = nullptr;
    AnimationTrack* mTracks = nullptr;
};

// The block of the type's animation file, or null when the packs have none, it is empty, or it is
// damaged (noted in the debug log).
AnimationBlock* LoadAnimationBlock(const char* typeName);
// AnimationBlock::Free; the caller then destroys the block.
void FreeAnimationBlock(AnimationBlock* block);

// The clock-driven tracks of every block.
namespace AnimatedObjects {
// Forgets the game minute stepped to (the session calls it when it builds the world).
void ResetGameTime();
// Steps the clock-driven tracks up to the game clock, 15 minutes at a time; the first call after a
// reset only notes the minute.
void StepGameTime(int32_t clockMinutes);
// The minute stepped to (0: not yet known) and the number of listed tracks (-1: no list).
int32_t GetSteppedMinute();
int32_t GetSteppedTrackCount();
} // namespace AnimatedObjects
