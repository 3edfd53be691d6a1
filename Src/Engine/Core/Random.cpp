/*
 * Draws whole numbers between low and high, both ends included, from three separate generators.
 * Two keep their state in file variables that callers can read and put back; the third works from
 * the seed it is given and stores nothing. Wide ranges can join two 15-bit draws, and InRange
 * folds the value onto the range with an unsigned remainder.
 */
#include "Engine/Core/Random.h"

#include "Platform/Os/Os.h"

#include <cstdlib>

namespace {

int32_t gSyncSeed = 7;
int32_t gSavedSeed = -1;
int32_t gPushDepth = 0;
int32_t gFreeState = 15;

// seed * 1103515245 + (seed >> 16) + 12345, 32-bit wrap, arithmetic shift.
inline uint32_t LcgStep(int32_t seed)
{
    return uint32_t(seed) * 1103515245u + uint32_t(seed >> 16) + 12345u;
}

inline uint32_t Span(int32_t low, int32_t high)
{
    return uint32_t(high) - uint32_t(low);
}

// low + value mod (span + 1), unsigned; a full 32-bit span takes the value whole.
inline int32_t InRange(int32_t low, uint32_t span, uint32_t value)
{
    const uint32_t size = span + 1u;
    return int32_t(uint32_t(low) + (size ? value % size : value));
}

} // namespace

int32_t GetSyncRandom(int32_t low, int32_t high)
{
    const uint32_t span = Span(low, high);
    if (int32_t(span) > 32767) {
        // The high part is drawn first and the seed moves two steps. Swapping the two draws would
        // give other values from the same seed.
        const uint32_t h = uint32_t(GetSyncRandom(0, 32767));
        const uint32_t l = uint32_t(GetSyncRandom(0, 32767));
        return InRange(low, span, (h << 15) | l);
    }
    // No step is taken here, so a range with a single value leaves the seed untouched.
    if (low >= high)
        return high;
    // From seed 7 the step gives 3429651764, which is 1282168116 without its top bit. For the
    // range 1 to 6 the remainder by 6 is 0, so the draw is 1.
    gSyncSeed = int32_t(LcgStep(gSyncSeed));
    return InRange(low, span, uint32_t(gSyncSeed) & 0x7FFFFFFFu);
}

int32_t GetSyncRandomSeed()
{
    return gSyncSeed;
}

void SetSyncRandomSeed(int32_t seed)
{
    gSyncSeed = seed;
}

void PushSyncRandomSeed()
{
    if (gPushDepth == 0)
        gSavedSeed = gSyncSeed;
    ++gPushDepth;
}

void PopSyncRandomSeed()
{
    if (gPushDepth <= 0)
        return;
    if (--gPushDepth == 0) {
        gSyncSeed = gSavedSeed;
        gSavedSeed = -1;
    }
}

int32_t GetSeededRandom(int32_t seed, int32_t low, int32_t high)
{
    const uint32_t span = Span(low, high);
    if (int32_t(span) > 32767) {
        // The low 15 bits come from seed + 7, because the same seed would give both halves the
        // same value. The sum is unsigned so that it wraps.
        const uint32_t d = uint32_t(GetSeededRandom(int32_t(uint32_t(seed) + 7u), 0, 32767));
        const uint32_t e = uint32_t(GetSeededRandom(seed, 0, 32767));
        return InRange(low, span, d | (e << 15));
    }
    if (high <= low)
        return low;
    const uint32_t r = (LcgStep(seed) >> 16) & 0x7FFFu;
    return InRange(low, span, r);
}

void SeedFreeRandom()
{
    const int64_t now = OsCalendarSeconds();
    gFreeState = int32_t(now);
    std::srand(unsigned(now));
}

int32_t GetFreeRandom(int32_t low, int32_t high)
{
    if (low == high)
        return high;
    if (high < low)
        return low;
    const uint32_t span = Span(low, high);
    const uint32_t c = uint32_t(gFreeState) * 1664525u + 1013904223u;
    if (span <= 32767u) {
        gFreeState = int32_t(c);
        return InRange(low, span, c & 0x7FFFu);
    }
    // The second step starts from c and only d is stored, so a wide draw moves the state two
    // steps.
    const uint32_t d = c * 1664525u + 1013904223u;
    gFreeState = int32_t(d);
    return InRange(low, span, ((c & 0x7FFFu) << 15) | (d & 0x7FFFu));
}

int32_t GetFreeRandomState()
{
    return gFreeState;
}

void SetFreeRandomState(int32_t state)
{
    gFreeState = state;
}
