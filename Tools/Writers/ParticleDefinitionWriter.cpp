/*
 * Turns a text description of emitters and particles into the binary files that hold their
 * records. ReadParticleDescription goes through the text line by line, starts each section from a
 * plain record and lets a Reader set its fields, gathering faults instead of stopping at the
 * first. References from emitters to particles are checked only after the last line, so sections
 * may come in either order. WriteParticleFiles then stores the records as they lie in memory,
 * together with a fixed set of point models, and does not check the description again.
 */
#include "Writers/ParticleDefinitionWriter.h"

#include "Engine/Core/Crc32.h"
#include "Platform/Os/Os.h"
#include "Writers/GameFileWriter.h"
#include "Writers/ModelFileWriter.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

// A name that Flags accepts and the bit it sets. Bit 21 has no entry in the table, so a
// description cannot set it.
struct FlagName {
    const char* name;
    uint32_t bit;
};
// The emitter's flag bits by name, and the definitions' own spawn spread.
constexpr FlagName kFlags[] = {
    {"RotateWithParent", 1u << 0}, {"ColourVariation", 1u << 1}, {"GrowOnDemand", 1u << 2},
    {"FollowParent", 1u << 3},     {"FollowParentByLife", 1u << 4}, {"FadeOutLate", 1u << 5},
    {"FadeIn", 1u << 6},           {"FadeInOut", 1u << 7},       {"Decelerate", 1u << 8},
    {"RandomLife", 1u << 9},       {"SharedPool", 1u << 10},     {"Gravity", 1u << 11},
    {"SpawnSpread", 1u << 12},     {"Additive", 1u << 13},       {"CatchUpOffset", 1u << 14},
    {"PoolPriority", 1u << 15},    {"EmitAfterRestart", 1u << 16}, {"RandomSizes", 1u << 17},
    {"RandomBursts", 1u << 18},    {"Spin", 1u << 19},           {"FixedPoint", 1u << 20},
    {"DoubleGrowth", 1u << 22},    {"WorldClock", 1u << 23},     {"Disabled", 1u << 24},
    {"Immortal", 1u << 25},        {"RandomFrame", 1u << 26},    {"ColourOverLife", 1u << 27},
    {"Accelerate", 1u << 28},      {"RandomSpin", 1u << 29},     {"TargetVelocity", 1u << 30},
    {"FlipJitter", 1u << 31},
};

// Also takes off the "\r" that std::getline leaves on lines ending in CR LF. Once a first
// character is found, the search from the end must find one too.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Succeeds only for exactly count numbers: "4 8" passes for two, while "4" and "4 8 1" fail. For
// an integer T "10.5" fails as well, because ".5" is left over. Numbers read before a failure have
// already been stored in out.
template <typename T>
bool Numbers(const std::string& value, T* out, int count)
{
    std::istringstream in(value);
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]))
            return false;
    std::string rest;
    return !(in >> rest);
}

// Takes up to 24 bits in hexadecimal: "FF8000" gives 0xFF8000, while "1000000" is above the limit
// and fails. out changes only on success.
bool Colour(const std::string& value, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(value.c_str(), &end, 16);
    if (!end || *end || value.empty() || v > 0xFFFFFFul)
        return false;
    out = uint32_t(v);
    return true;
}

// Names are separated by white space and matched without regard to case. The result starts from 0,
// so a second "flags" line replaces the first and an empty value clears all bits. On failure bad
// holds the first unknown word.
bool Flags(const std::string& value, uint32_t& out, std::string& bad)
{
    std::istringstream in(value);
    std::string word;
    out = 0;
    while (in >> word) {
        bool found = false;
        for (const FlagName& f : kFlags)
            if (strcasecmp(f.name, word.c_str()) == 0) {
                out |= f.bit;
                found = true;
            }
        if (!found) {
            bad = word;
            return false;
        }
    }
    return true;
}

// Accepts 1 to 63 characters, which leaves room for the closing zero. The whole field is cleared
// first, so no rest of a longer earlier name stays behind the new one. A refused name leaves the
// field as it was.
bool CopyName(char (&field)[64], const std::string& name)
{
    if (name.empty() || name.size() > sizeof field - 1)
        return false;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), name.size());
    return true;
}

// Carries the line number and the error text through the parsing. It holds references to the
// caller's objects, which must outlive it.
struct Reader {
    ParticleDescription& out;
    std::string& errors;
    int line = 0;
    bool ok = true;

    // Adds one message and lets parsing go on, so a single run reports the faults of many lines.
    // Any text in errors makes ReadParticleDescription return false.
    void Fault(const std::string& text)
    {
        errors += "line " + std::to_string(line) + ": " + text + "\n";
        ok = false;
    }

    // Sets the field that belongs to the key. A bad value is reported once at the end, whereas an
    // unknown key or flag reports itself and returns early, so that no second message follows.
    // Fields may already have changed when a value is refused, so the record is of use only if the
    // whole reading succeeds.
    void EmitterValue(EmitterDef& d, const std::string& key, const std::string& value)
    {
        bool good = true;
        float v[3];
        if (key == "particle") {
            good = CopyName(d.particleName, value);
        } else if (key == "colour") {
            good = Colour(value, d.colour1);
        } else if (key == "colour2") {
            good = Colour(value, d.colour2);
        } else if (key == "life") {
            good = Numbers(value, &d.lifetime, 1);
        } else if (key == "life variation") {
            good = Numbers(value, &d.lifetimeVariation, 1);
        } else if (key == "interval") {
            good = Numbers(value, &d.interval, 1);
        } else if (key == "size") {
            good = Numbers(value, v, 2);
            d.startSize = v[0];
            d.endSize = v[1];
        } else if (key == "velocity") {
            good = Numbers(value, v, 3);
            d.velocityX = v[0];
            d.velocityY = v[1];
            d.velocityZ = v[2];
        } else if (key == "variation") {
            good = Numbers(value, v, 3);
            d.variationX = v[0];
            d.variationY = v[1];
            d.variationZ = v[2];
        } else if (key == "opacity") {
            good = Numbers(value, &d.opacity, 1);
        } else if (key == "pool") {
            // The number is read first and then limited to 0 or 1; the range test is skipped if
            // reading fails.
            good = Numbers(value, &d.sharedPool, 1) && (d.sharedPool == 0 || d.sharedPool == 1);
        } else if (key == "flags") {
            std::string bad;
            good = Flags(value, d.flags, bad);
            if (!good) {
                Fault("unknown flag \"" + bad + "\"");
                return;
            }
        } else if (key == "burst") {
            good = Numbers(value, &d.burst, 1);
        } else if (key == "spin") {
            good = Numbers(value, &d.spin, 1);
        } else if (key == "target min") {
            good = Numbers(value, d.targetMin, 3);
        } else if (key == "target range") {
            good = Numbers(value, d.targetRange, 3);
        } else if (key == "target fraction") {
            good = Numbers(value, &d.targetFraction, 1);
        } else if (key == "life factor") {
            good = Numbers(value, &d.lifetimeFactor, 1);
        } else if (key == "spread") {
            good = Numbers(value, &d.spawnSpread, 1);
        } else {
            Fault("unknown key \"" + key + "\"");
            return;
        }
        if (!good)
            Fault("bad value \"" + value + "\" for " + key);
    }

    // Works like EmitterValue, with the keys of a particle section.
    void ParticleValue(ParticleDef& d, const std::string& key, const std::string& value)
    {
        int32_t v[2];
        bool good = true;
        if (key == "frame") {
            good = Numbers(value, v, 2);
            d.frameWidth = v[0];
            d.frameHeight = v[1];
        } else if (key == "frames") {
            good = Numbers(value, &d.frames, 1);
        } else if (key == "first") {
            good = Numbers(value, v, 2);
            d.left = v[0];
            d.top = v[1];
        } else if (key == "per row") {
            good = Numbers(value, &d.framesPerRow, 1);
        } else if (key == "rate") {
            good = Numbers(value, &d.framesPerSecond, 1);
        } else {
            Fault("unknown key \"" + key + "\"");
            return;
        }
        if (!good)
            Fault("bad value \"" + value + "\" for " + key);
    }
};

} // namespace

// The defaults a section starts from, so a description needs to name only what differs. Everything
// not set here is zero from the memset.
EmitterDef PlainEmitterDef(const char* name, const char* particleName)
{
    EmitterDef d;
    std::memset(&d, 0, sizeof d);
    // A name that CopyName refuses, such as the "" passed by ReadParticleDescription, leaves the
    // field all zero.
    CopyName(d.name, name);
    CopyName(d.particleName, particleName);
    // The key comes from the stored field, so it always agrees with the name in the record.
    d.key = Crc32String(d.name, 1);
    d.colour1 = d.colour2 = 0xFFFFFF;
    d.lifetime = 1.0f;
    d.interval = 0.1f;
    d.startSize = d.endSize = 4.0f;
    d.opacity = 1.0f;
    return d;
}

// The name goes into the record only as its key; a caller that needs the text later must keep it
// itself.
ParticleDef PlainParticleDef(const char* name)
{
    ParticleDef d;
    std::memset(&d, 0, sizeof d);
    d.key = Crc32String(name, 1);
    d.frameWidth = d.frameHeight = 1024;
    d.frames = d.framesPerRow = 1;
    return d;
}

// Clears both results first and returns true only if no fault was found. After false, out still
// holds whatever was read up to the end of the text.
bool ReadParticleDescription(const std::string& text, ParticleDescription& out, std::string& errors)
{
    out = ParticleDescription{};
    errors.clear();
    Reader reader{out, errors};
    std::vector<std::string> particleNames;
    enum { kNone, kEmitter, kParticle } current = kNone;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++reader.line;
        const std::string lineText = Trim(raw);
        if (lineText.empty() || lineText[0] == ';')
            continue;
        if (lineText.front() == '[' && lineText.back() == ']') {
            // The first word is the kind and the trimmed rest is the name, so a name may contain
            // spaces: "[emitter Tall Jet]" gives "Tall Jet".
            std::istringstream head(lineText.substr(1, lineText.size() - 2));
            std::string kind, name;
            head >> kind;
            std::getline(head, name);
            name = Trim(name);
            if (kind == "emitter") {
                EmitterDef d = PlainEmitterDef("", "");
                if (!CopyName(d.name, name))
                    reader.Fault("an emitter name of 1 to 63 characters");
                // PlainEmitterDef made the key from an empty name, so it has to be computed again
                // here.
                d.key = Crc32String(d.name, 1);
                // The record is added even after a bad name, so that the lines below it are still
                // checked against an emitter's keys.
                out.emitters.push_back(d);
                current = kEmitter;
            } else if (kind == "particle") {
                // The limit matches CopyName's, since an emitter must be able to hold this name in
                // its particleName field.
                if (name.empty() || name.size() > 63)
                    reader.Fault("a particle name of 1 to 63 characters");
                out.particles.push_back(PlainParticleDef(name.c_str()));
                particleNames.push_back(name);
                current = kParticle;
            } else {
                reader.Fault("unknown section \"" + kind + "\"");
                // Without a current section each key line that follows is reported too, instead of
                // changing the record before it.
                current = kNone;
            }
            continue;
        }
        // The first equals sign splits the line, so a later one belongs to the value.
        const size_t equals = lineText.find('=');
        if (equals == std::string::npos || current == kNone) {
            reader.Fault("a \"key = value\" line inside a section");
            continue;
        }
        const std::string key = Trim(lineText.substr(0, equals)), value = Trim(lineText.substr(equals + 1));
        if (current == kEmitter)
            reader.EmitterValue(out.emitters.back(), key, value);
        else
            reader.ParticleValue(out.particles.back(), key, value);
    }
    for (const EmitterDef& d : out.emitters) {
        // Written as a negation so that a NaN is refused along with 0 and negative numbers.
        if (!(d.interval > 0.0f))
            errors += std::string("emitter ") + d.name + ": an interval above 0\n";
        bool pictured = false;
        // Case is ignored here. An emitter that never named its particle has an empty name and is
        // reported as well.
        for (const std::string& name : particleNames)
            pictured = pictured || strcasecmp(name.c_str(), d.particleName) == 0;
        if (!pictured)
            errors += std::string("emitter ") + d.name + ": particle \"" + d.particleName + "\" is not described\n";
    }
    return errors.empty();
}

namespace {

// A zeroed head with the record count at byte 8, then the records byte for byte. The file layout
// is thus the memory layout of Record, and a change to that struct changes the file. An empty list
// gives the head alone.
template <typename Record>
std::string FileBytes(const std::vector<Record>& records)
{
    std::string bytes(ParticleDefinitions::kHeadBytes, '\0');
    const int32_t count = int32_t(records.size());
    std::memcpy(&bytes[8], &count, sizeof count);
    if (!records.empty())
        bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
    return bytes;
}

// A point set of the points a water or fireworks part emits from.
std::string PointModel(const std::vector<FilePoint>& points)
{
    FilePointSet set;
    set.points = points;
    FileGroup group;
    group.pointSets = {set};
    // Version 3 includes the group's origin, here left at zero, so the points stand as given.
    return WriteModelFile(3, {group});
}

} // namespace

std::string EmitterFileBytes(const std::vector<EmitterDef>& emitters)
{
    return FileBytes(emitters);
}

std::string ParticleFileBytes(const std::vector<ParticleDef>& particles)
{
    return FileBytes(particles);
}

std::vector<std::pair<std::string, std::string>> ParticlePointModelFiles()
{
    // In file order x, depth, height: the tower's spouts over its side, the fireworks' launch tube.
    return {
        {"ServiceTower_Anim2#water.3dv", PointModel({{20, 0, 40}})},
        {"ServiceTower_Anim3#water.3dv", PointModel({{20, 0, 36}, {20, 4, 36}})},
        {"ServiceTower_Anim4#water.3dv", PointModel({{20, 0, 32}, {20, -4, 32}})},
        {"Fireworks_Anim2#water.3dv", PointModel({{0, 0, 4}})},
        {"Fireworks_Anim3#water.3dv", PointModel({{0, 0, 2}})},
        {"Fireworks_Anim4#water.3dv", PointModel({{0, 0, 6}})},
        {"Fireworks_Anim5#water.3dv", PointModel({{0, 0, 120}})},
    };
}

// The folders must exist before the files go in. The first failure ends the work with false, and
// files finished before it stay in place.
bool WriteParticleFiles(const ParticleDescription& description)
{
    if (!OsCreateFolders("Data\\Other") || !OsCreateFolders("Data\\3D"))
        return false;
    if (!WriteGameFile("Data\\Other\\emitters.dat", EmitterFileBytes(description.emitters)) ||
        !WriteGameFile("Data\\Other\\particles.dat", ParticleFileBytes(description.particles)))
        return false;
    for (const auto& [name, bytes] : ParticlePointModelFiles())
        if (!WriteGameFile("Data\\3D\\" + name, bytes))
            return false;
    return true;
}
