// The frame statistics: the frame rate, the triangles and how often reflections are drawn, the
// trees, objects and terrain batches of the frame and the time of day; the texture memory and the
// texture changes when the engine settings ask for them. Drawn at the top right of the frame while
// the World's frame-rate monitor is on, and handed to the developer overlays as the renderer's two
// statistics texts.
#include "Engine/Render/RendererStatistics.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kStatisticsCapacity = 1024;
constexpr uint32_t kFrameTimeRefreshMs = 150;

// Returned by value, so several numbers can be formatted inside one call. The temporaries live
// until the end of the full expression, which keeps their text pointers valid while FormatText
// runs.
struct Number {
    char text[32];
};

// Counts as plain numbers (style 8), rates with one decimal and fractions with two.
Number Decimal(double value, int32_t style)
{
    Number n{};
    FormatNumber(n.text, int32_t(sizeof n.text), style, value, 0, 0, 0);
    return n;
}

Number Plain(double value)
{
    return Decimal(value, 8);
}

// Appends within the capacity, always terminated.
void Append(char* out, const char* text, int32_t capacity)
{
    // The buffer must already hold a terminated string. With a capacity of 8 and 5 characters in
    // use, 2 more fit before the terminator and the rest is cut off.
    const size_t used = std::strlen(out);
    if (used + 1 < size_t(capacity))
        std::snprintf(out + used, size_t(capacity) - used, "%s", text);
}

char gFrameText[kStatisticsCapacity];
char gMemoryText[kStatisticsCapacity];

} // namespace

// With rateOnly the text is just the frame rate. Otherwise it is built in two steps, the first
// block being passed as the first argument of the second.
void Scene::ComposeStatistics(char* out, int32_t capacity, float frameMs, bool rateOnly) const
{
    if (!out || capacity <= 0)
        return;
    // A frame of 20 ms gives 50 frames per second; a time of zero or less gives 0 and avoids the
    // division.
    const double rate = frameMs > 0.0f ? 1000.0 / double(frameMs) : 0.0;
    if (rateOnly) {
        FormatText(out, capacity, "%1", Decimal(rate, 4).text);
        return;
    }
    const int32_t triangles = renderer ? renderer->GetTriangleCount() : 0;
    // The divisor is held at 1 or more, so a normalRate of 0 does not divide by zero, and the
    // share shown stops at 1.
    const double reflections = std::min(1.0, double(reflectionRate) / std::max(1.0, double(normalRate)));
    char first[kStatisticsCapacity];
    // The frame time is worked back from the rate, so a rate of 0 shows 1000 ms. 20000 triangles
    // at 50 frames per second show as 1 million a second.
    FormatText(first, int32_t(sizeof first),
               "FPS: %1  MS/Frame: %2 MAX Index: %3\nPolys: %4  Million Tris/sec %5\nRefl Polys: %6  Refl Frames "
               "Per Norm Frame %7\n",
               Decimal(rate, 4).text, Decimal(1000.0 / std::max(1.0, rate), 4).text, Plain(terrainVertexCount).text,
               Plain(triangles).text, Decimal(double(triangles) * rate * 1e-6, 3).text,
               Plain(reflectionPolygons).text, Decimal(reflections, 3).text);
    // The time of day is shown as a fraction of the 86400 seconds in a day, so 43200 shows as a
    // half.
    FormatText(out, capacity, "%1Trees: %2   Objects: %3\nSorted vertexes: %4  Bursts: %5\nx = %6", first,
               Plain(treesDrawn).text, Plain(objectsDrawn).text,
               Plain(renderer ? renderer->GetTerrainVertexCount() : 0).text,
               Plain(renderer ? renderer->GetTerrainDrawCalls() : 0).text, Decimal(double(timeOfDay) / 86400.0, 3).text);
}

void Scene::ComposeMemoryStatistics(char* out, int32_t capacity, bool videoMemory, bool textureChanges) const
{
    if (!out || capacity <= 0)
        return;
    // Emptied first because Append looks for the end of the string, and because an empty result
    // tells DrawStatistics that there is nothing to add.
    out[0] = 0;
    if (videoMemory && gptWorld) {
        int32_t held = 0, uploaded = 0;
        gptWorld->GetTextureStatistics(&held, &uploaded, nullptr);
        const double total = double(gptWorld->GetTotalTextureMemory());
        const double used = total - double(gptWorld->GetFreeTextureMemory());
        char line[kStatisticsCapacity];
        FormatText(line, int32_t(sizeof line),
                   "Total SRAM: %1 Mb\nTotal VRAM: %2 Kb\n(D3D) Used VRAM: %3 Kb\nTexture SRAM: %4 Kb\nTexture VRAM: %5 Kb",
                   Plain(double(GetTotalPhysicalMemory() / (1024u * 1024u))).text, Plain(total / 1024.0).text,
                   Plain(std::max(0.0, used) / 1024.0).text, Plain(double(held) / 1024.0).text,
                   Plain(double(uploaded) / 1024.0).text);
        Append(out, line, capacity);
    }
    if (textureChanges) {
        char line[kStatisticsCapacity];
        FormatText(line, int32_t(sizeof line), "Texture changes per frame: %1",
                   Plain(renderer ? renderer->GetTextureChangeCount() : 0).text);
        // The line break goes in only when the memory block was written, so the text does not
        // begin with an empty line.
        if (out[0])
            Append(out, "\n", capacity);
        Append(out, line, capacity);
    }
}

void Scene::DrawStatistics(float frameMs)
{
    // The frame time shown changes only every 150 ms, so that it can be read.
    const uint32_t now = uint32_t(GetTickMs());
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x90 is 160
    // ms. A stored tick of 0 means that no time has been taken yet, which is why a tick of 0 is
    // kept as 1.
    if (statisticsTick == 0 || now - statisticsTick >= kFrameTimeRefreshMs) {
        statisticsTick = now == 0 ? 1 : now;
        statisticsFrameMs = frameMs;
    }
    // Checked after the refresh above, so the frame time held is recent when the monitor is
    // switched on.
    if (!gptWorld || !gptWorld->frameRateMonitor)
        return;
    const EngineSettings& settings = gptWorld->Settings();
    const bool rateOnly = settings.simpleFrameRateMonitor != 0;
    // Room for two full texts; Append cuts off what would still run over.
    char text[2 * kStatisticsCapacity];
    ComposeStatistics(text, int32_t(sizeof text), statisticsFrameMs, rateOnly);
    if (!rateOnly) {
        char memory[kStatisticsCapacity];
        ComposeMemoryStatistics(memory, int32_t(sizeof memory), settings.showVideoMemory != 0,
                                settings.showTextureChanges != 0);
        if (memory[0]) {
            Append(text, "\n", int32_t(sizeof text));
            Append(text, memory, int32_t(sizeof text));
        }
    }
    DrawStatisticsText(text, rateOnly);
}

void DrawStatisticsText(const char* text, bool rateOnly)
{
    Font* font = gptWorld ? gptWorld->GetFont(0) : nullptr;
    if (!font || !text)
        return;
    font->DrawText(text, 0.49375f, 0.0058333f, 0.5f, 0.5f, 0xFFFFFFFFu, 3, kAlignTop, rateOnly ? 0 : kTextNoShadow,
                   0.5f);
}

// Any value other than 0 selects the memory text. The two texts have their own buffers, so a
// caller can hold both at once, but asking for the same one again overwrites it.
const char* GetRendererStatisticsText(int32_t which)
{
    const Scene* scene = GetWorldScene();
    char* out = which == 0 ? gFrameText : gMemoryText;
    out[0] = 0;
    if (!scene)
        return out;
    // Uses the World's average frame time, not the value DrawStatistics holds for 150 ms, so the
    // two displays can differ.
    if (which == 0)
        scene->ComposeStatistics(out, kStatisticsCapacity, gptWorld ? gptWorld->GetAverageFrameTime() : 0.0f, false);
    else
        scene->ComposeMemoryStatistics(out, kStatisticsCapacity, true, true);
    return out;
}
