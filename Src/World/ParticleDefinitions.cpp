// The particle definitions read from "emitters.dat" and "particles.dat", and the walk over the
// emitters a model carries.
#include "World/ParticleDefinitions.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Turns the bytes of the two definition files into two tables in memory and answers lookups on
// them. LoadFiles fetches each file from the pack system and hands it to ReadEmitters or
// ReadParticles, where HeldCount settles how many records to read and a fault check drops the
// unusable ones; the first problem found is logged. Lookups go through the tables in file order,
// comparing keys. FindNextModelEmitter keeps its place between calls in one shared walk, which
// starts over whenever the emitters are read again or freed. Pointers handed out point into the
// tables, so they last only until the next read or Free.
std::vector<EmitterDef> gEmitters;
std::vector<ParticleDef> gParticles;

// The place of the walk: an index into the emitter table and the next file number to try for that
// definition, counted from 1.
struct ModelWalk {
    size_t definition = 0;
    int32_t number = 1;
};
ModelWalk gWalk;

// The last file number tried for one definition; past it the walk moves to the next definition.
constexpr int32_t kMostModelNumber = 254;

// Keeps the first problem only. Callers count the refused records themselves.
void Note(ParticleDefinitions::ReadResult& result, const std::string& problem)
{
    if (result.problem.empty())
        result.problem = problem;
}

// The count the head gives, clamped to the whole records that follow it.
int32_t HeldCount(const uint8_t* bytes, int64_t size, int32_t recordSize, const char* file,
                  ParticleDefinitions::ReadResult& result)
{
    // No bytes means a missing or empty file, which gives an empty table without a problem being
    // noted.
    if (!bytes || size <= 0)
        return 0;
    if (size < ParticleDefinitions::kHeadBytes) {
        Note(result, std::string(file) + ": shorter than its head");
        return 0;
    }
    int32_t count = 0;
    // The count sits in bytes 8 to 11; it is copied out because the buffer need not be aligned for
    // an int32.
    std::memcpy(&count, bytes + 8, sizeof count);
    // The division drops a partial last record. An emitter file of 1000 bytes has room for (1000 -
    // 12) / 320 = 3 records; if its head says 5, then 3 are read and 2 count as refused.
    const int64_t room = (size - ParticleDefinitions::kHeadBytes) / recordSize;
    if (count < 0) {
        Note(result, std::string(file) + ": negative definition count");
        return 0;
    }
    if (count > room) {
        Note(result, std::string(file) + ": the count names more definitions than the file holds");
        result.refused += int32_t(std::min<int64_t>(count - room, INT32_MAX));
        return int32_t(room);
    }
    return count;
}

constexpr float kLongestSeconds = 3600.0f;
constexpr float kLargestValue = 1.0e6f;
constexpr int32_t kLargestFrameValue = 65536;
constexpr int32_t kMostFrames = 4096;
constexpr int32_t kFastestFrames = 1000;

// Infinities and NaN fail whatever the limits are.
bool Within(float v, float low, float high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

// Why the definition cannot drive an emitter, or null. Every value must convert to the emitter's
// whole milliseconds and sizes.
const char* DefinitionFault(const EmitterDef& d)
{
    // The interval is tested first because it is the divisor of the particle count below.
    if (!std::isfinite(d.interval) || d.interval <= 0.0f)
        return "an emission interval of 0 or less";
    // A negative lifetime is refused here too, while the variation may go either way.
    if (!Within(d.interval, 0.0f, kLongestSeconds) || !Within(d.lifetime, 0.0f, kLongestSeconds) ||
        !Within(d.lifetimeVariation, -kLongestSeconds, kLongestSeconds))
        return "a time beyond an hour";
    // Worked out in double so that a tiny interval cannot overflow before the comparison. A
    // lifetime of 10 s at an interval of 0.01 s gives 1002 and passes; at 0.002 s it gives about
    // 5002 and is refused. This also keeps the conversion in ParticleCount within range.
    if (double(d.lifetime) / double(d.interval) + 2.0 > double(ParticleDefinitions::kMostParticles))
        return "more particles than an emitter may hold";
    const float values[] = {d.startSize, d.endSize, d.velocityX, d.velocityZ, d.velocityY, d.variationX,
                            d.variationZ, d.variationY, d.opacity, d.burst, d.spin, d.targetMin[0],
                            d.targetMin[1], d.targetMin[2], d.targetRange[0], d.targetRange[1], d.targetRange[2],
                            d.targetFraction, d.lifetimeFactor, d.spawnSpread};
    for (float v : values)
        if (!Within(v, -kLargestValue, kLargestValue))
            return "a value out of range";
    return nullptr;
}

// Both ends count as inside, so zero passes in each field checked with it.
bool InRange(int32_t v, int32_t high)
{
    return v >= 0 && v <= high;
}

// Why the frame grid cannot be laid over the texture, or null.
const char* ParticleFault(const ParticleDef& d)
{
    if (!InRange(d.frameWidth, kLargestFrameValue) || !InRange(d.frameHeight, kLargestFrameValue) ||
        !InRange(d.left, kLargestFrameValue) || !InRange(d.top, kLargestFrameValue))
        return "a frame outside the texture";
    if (!InRange(d.frames, kMostFrames) || !InRange(d.framesPerRow, kMostFrames) ||
        !InRange(d.framesPerSecond, kFastestFrames))
        return "a frame count or rate out of range";
    return nullptr;
}

// Returns an empty vector when there is no pack system, no such file or no size, which the readers
// take as an absent file.
std::vector<uint8_t> ReadPackFile(const char* name)
{
    std::vector<uint8_t> bytes;
    if (!gptPackSystem || !gptPackSystem->HasFile(name, 0, nullptr))
        return bytes;
    const int32_t id = PackSystem::HashName(name);
    const int32_t size = gptPackSystem->GetEntrySize(id);
    if (size <= 0)
        return bytes;
    bytes.resize(size_t(size));
    gptPackSystem->OpenEntry(id, 0);
    gptPackSystem->Read(bytes.data(), size);
    return bytes;
}

void Report(const ParticleDefinitions::ReadResult& result)
{
    if (!result.problem.empty())
        LogLine(("Particle definitions damaged, " + result.problem).c_str(), result.refused);
}

} // namespace

namespace ParticleDefinitions {

ReadResult ReadEmitters(const uint8_t* bytes, int64_t size)
{
    ReadResult result;
    gEmitters.clear();
    const int32_t count = HeldCount(bytes, size, int32_t(sizeof(EmitterDef)), kEmitterFile, result);
    // The count is already clamped to the file's size, so a damaged head cannot ask for a huge
    // reservation.
    gEmitters.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        EmitterDef d;
        std::memcpy(&d, bytes + kHeadBytes + int64_t(i) * int64_t(sizeof d), sizeof d);
        // The names are searched as strings: a name that fills its field ends at its last byte.
        d.name[sizeof d.name - 1] = '\0';
        d.particleName[sizeof d.particleName - 1] = '\0';
        if (const char* fault = DefinitionFault(d)) {
            Note(result, std::string(kEmitterFile) + ": \"" + d.name + "\" has " + fault);
            // Only this record is dropped; the next offset comes from `i`, so the records after it
            // are still found. With a head count of 5, room for 3 and one faulty record, the
            // result is 2 kept and 3 refused.
            ++result.refused;
            continue;
        }
        gEmitters.push_back(d);
    }
    result.kept = int32_t(gEmitters.size());
    // The walk's index belonged to the table just replaced.
    gWalk = ModelWalk{};
    return result;
}

ReadResult ReadParticles(const uint8_t* bytes, int64_t size)
{
    ReadResult result;
    gParticles.clear();
    const int32_t count = HeldCount(bytes, size, int32_t(sizeof(ParticleDef)), kParticleFile, result);
    gParticles.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ParticleDef d;
        std::memcpy(&d, bytes + kHeadBytes + int64_t(i) * int64_t(sizeof d), sizeof d);
        if (const char* fault = ParticleFault(d)) {
            // The record carries a key but no name, so the message gives its position in the file,
            // counted from 1.
            Note(result, std::string(kParticleFile) + ": record " + std::to_string(i + 1) + " has " + fault);
            ++result.refused;
            continue;
        }
        gParticles.push_back(d);
    }
    result.kept = int32_t(gParticles.size());
    return result;
}

void LoadFiles()
{
    const std::vector<uint8_t> emitters = ReadPackFile(kEmitterFile);
    Report(ReadEmitters(emitters.data(), int64_t(emitters.size())));
    const std::vector<uint8_t> particles = ReadPackFile(kParticleFile);
    Report(ReadParticles(particles.data(), int64_t(particles.size())));
}

void Free()
{
    gEmitters = {};
    gParticles = {};
    gWalk = ModelWalk{};
}

const std::vector<EmitterDef>& Emitters()
{
    return gEmitters;
}

const std::vector<ParticleDef>& Particles()
{
    return gParticles;
}

// Only the 32-bit keys are compared, never the names. The definition returned is the table's own
// entry, so a change made through it is seen by later lookups.
EmitterDef* FindEmitterDef(const char* name)
{
    if (!name)
        return nullptr;
    const uint32_t key = Crc32String(name, 1);
    for (EmitterDef& d : gEmitters)
        if (d.key == key)
            return &d;
    return nullptr;
}

const ParticleDef* FindParticleDef(const char* name)
{
    if (!name)
        return nullptr;
    const uint32_t key = Crc32String(name, 1);
    for (const ParticleDef& d : gParticles)
        if (d.key == key)
            return &d;
    return nullptr;
}

bool IsSteamEffect(const EmitterDef* definition)
{
    return definition && CompareTextIgnoringCase(definition->particleName, "steam") == 0;
}

// The fraction is cut: 1 s at an interval of 0.4 s gives 2.5 + 2 = 4.5, so 4. The interval must be
// above zero, as it is in each definition the reader keeps.
int32_t ParticleCount(const EmitterDef& d)
{
    return int32_t(d.lifetime / d.interval + 2.0f);
}

} // namespace ParticleDefinitions

// Pass 1 for the first call and another value for the following ones, until null comes back. The
// place is shared and the model name is not remembered, so two models cannot be walked in turns.
EmitterDef* FindNextModelEmitter(const char* modelName, int32_t restart, std::string* pointModel)
{
    if (restart == 1)
        gWalk = ModelWalk{};
    if (!modelName || !gptPackSystem) {
        gWalk = ModelWalk{};
        return nullptr;
    }
    // Leaving the loop body with `continue` moves to the next definition and sets the number back
    // to 1, which is how the first missing file ends a definition.
    for (; gWalk.definition < gEmitters.size(); ++gWalk.definition, gWalk.number = 1) {
        EmitterDef& d = gEmitters[gWalk.definition];
        if (gWalk.number > kMostModelNumber)
            continue;
        char file[200];
        // Model "Mill", definition "Smoke" and number 1 give "MillSmoke1.3dv". Names too long for
        // the buffer are cut to 199 characters.
        std::snprintf(file, sizeof file, "%s%s%i.3dv", modelName, d.name, gWalk.number);
        if (!gptPackSystem->HasFile(file, 0, nullptr))
            continue;
        // Stepped before returning, so the next call tries the following file of the same
        // definition. With files 1 and 2 present, two calls return this definition and the third
        // finds no file 3 and goes on.
        ++gWalk.number;
        if (pointModel)
            *pointModel = file;
        return &d;
    }
    gWalk = ModelWalk{};
    return nullptr;
}
