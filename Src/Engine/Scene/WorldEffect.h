#pragma once
// A particle effect carried by a world object: up to ten emitters that live in the object's emitter
// list. The animation tracks switch its emitters on and off; the game's particle system makes the
// effects (gpfnCreateParticleEffect in SceneSlots.h) and implements them.

#include <cstdint>

class WorldEffect {
public:
    virtual int32_t GetEmitterCount() const = 0;
    // Switches emitter `index` (every emitter for -1) on (1) or off (any other value); returns the
    // emitter count.
    virtual int32_t EnableEmitters(int32_t on, int32_t index) = 0;
    // False for an index at or beyond the emitter count.
    virtual bool IsEmitterEnabled(int32_t index) const = 0;
    // Drops the live particles of every emitter and restarts their timers.
    virtual void ClearEmitters() = 0;
    // One update of every emitter, for effects stepped by the game clock rather than each frame.
    virtual void UpdateEmittersOnce() = 0;
    // Takes the emitters out of the owner's list and destroys them, then the effect itself.
    virtual void Free() = 0;

protected:
    ~WorldEffect() = default;
};
