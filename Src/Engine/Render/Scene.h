#pragma once
// Stand-in: the 3D scene keeps only the values that the scene model, the sound system and the
// day-light table read and write (the frame stamp, the redraw requests and interval, the orbit
// camera's height ceiling, the object under the pointer, the pass nesting that scales the objects'
// level of detail, the active sound emitters and nearby objects with the sound range, the time of day, the sun time, the weather intensity and the
// light tables); drawing, applying the lighting and picking come with the renderer.

#include "Engine/Core/PtrList.h"

#include <cstdint>

class Ground;
class ModelInstance;

class Scene {
public:
    static constexpr int32_t kLightSteps = 144;

    // Marks the scene changed so that the next frame redraws in full.
    void RequestRedraw() { fullRedraw = 1; }
    // The 3D view is redrawn only every n frames (n at least 1) unless a redraw is asked for.
    void SetRedrawInterval(int32_t frames) { redrawInterval = frames < 1 ? 1 : frames; }
    // Shifts the projection for one tile of a tiled screenshot (0, 0: normal) and redraws in full.
    void SetTileOffset(float x, float y)
    {
        tileOffsetX = x;
        tileOffsetY = y;
        fullRedraw = 1;
    }

    // The sectors of the square of `radius` cells around the cell (column, row) become audible;
    // their emitters play, the others stop. Called once per frame with the view centre.
    void UpdateSoundSectors(int32_t column, int32_t row, int32_t radius, Ground* ground);
    // Starts every listed emitter again (after sound was restarted).
    void RestartEmitters();
    void RemoveEmitter(PtrList::Node* node);

    // The time-of-day light tables, step 0..143 (clamped).
    void SetLightEntry0(int32_t step, float a, float b)
    {
        lightTable0[Step(step)][0] = a;
        lightTable0[Step(step)][1] = b;
    }
    void SetLightEntry1(int32_t step, float a, float b)
    {
        lightTable1[Step(step)][0] = a;
        lightTable1[Step(step)][1] = b;
    }
    void SetLightEntry2(int32_t step, float value) { lightTable2[Step(step)] = value; }
    // Applies the light tables to the renderer.
    void UpdateLighting() { ++lightingUpdates; }
    // The brightness of the day-light table at a 10-minute slot.
    float GetDayLightValue(int32_t slot) const { return lightTable0[Step(slot)][0]; }
    // The light time drives the time of day of the lighting; the sun time places the sun.
    void SetLightTime(int32_t hours, int32_t minutes, int32_t seconds)
    {
        timeOfDay = hours * 3600 + minutes * 60 + seconds;
    }
    void SetSunTime(int32_t hours, int32_t minutes, int32_t seconds)
    {
        sunTime = hours * 3600 + minutes * 60 + seconds;
    }
    // The rain and light of the weather, 0..255.
    void SetWeatherIntensity(int32_t intensity) { weatherIntensity = intensity; }
    int32_t GetWeatherIntensity() const { return weatherIntensity; }
    void GetTimeOfDay(float& hours, float& minutes, float& seconds) const
    {
        hours = float(timeOfDay / 3600);
        minutes = float(timeOfDay / 60 % 60);
        seconds = float(timeOfDay % 60);
    }

    int32_t frameStamp = 0;            // advanced once per frame
    uint8_t fullRedraw = 0;            // force the next frame
    uint8_t refreshRequests[2] = {};   // recompute the view-dependent state next frame (after a load)
    int32_t redrawInterval = 1;
    float heightCeiling = 33700.0f;    // bounds the orbit camera's eye
    ModelInstance* objectUnderPointer = nullptr;
    int32_t nestedPasses = 0;          // above 0 while a nested pass draws
    uint8_t secondaryPass = 0;         // set while the secondary pass draws
    float tileScale = 1.0f;            // 0.3 while a tiled screenshot is taken
    float tileOffsetX = 0.0f;
    float tileOffsetY = 0.0f;
    PtrList activeEmitters;            // sound emitters of the audible square
    PtrList nearbyObjects{1, 100};     // world objects of the audible square
    int32_t soundRange = 32;           // cells: the radius of the audible square
    int32_t timeOfDay = 0;             // seconds of the day that drive the lighting
    int32_t sunTime = 0;               // seconds of the sun's day
    int32_t weatherIntensity = 0;
    float lightTable0[kLightSteps][2] = {};
    float lightTable1[kLightSteps][2] = {};
    float lightTable2[kLightSteps] = {};
    int32_t lightingUpdates = 0;

private:
    static int32_t Step(int32_t step) { return step < 0 ? 0 : (step >= kLightSteps ? kLightSteps - 1 : step); }
};

// The engine main object's scene: the engine fills the slot while it exists; null while there is
// no scene.
extern Scene* (*gpfnWorldScene)();
inline Scene* GetWorldScene()
{
    return gpfnWorldScene ? gpfnWorldScene() : nullptr;
}
