// Seeds of the flying objects' block: airplanes and geese as the collection saves them, an empty
// block, and damaged forms.
#include "Seeds/Seeds.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"
#include "World/AirplaneDB.h"
#include "World/FunVehicle.h"
#include "Writers/SampleModels.h"

#include <cstring>

namespace {

// Captures one save as a string through a memory stream. The bytes must be copied out before
// ReleaseMemoryFile gives the slot back, and dataLength, not the 65,536 bytes asked for at
// opening, sets how many belong to the form.
std::string Saved(AirplaneDB& planes)
{
    const int32_t slot = OpenStream("planes.bin", kStreamWriteMemory, 1 << 16, 0);
    planes.Save(slot);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

} // namespace

SeedSet AirplaneBlockSeeds()
{
    const std::string types = SampleAirplaneTypesText();
    OsCreateFolders("data\\Other");
    if (OsFileReplace* out = OsBeginFileReplace("data\\Other\\AirplaneTypes.txt")) {
        OsWriteFileReplace(out, types.data(), int64_t(types.size()));
        OsCommitFileReplace(out);
    }
    World world;
    auto* planes = CreateObject<AirplaneDB>();
    gpdAirplaneDB = planes;
    const std::string empty = Saved(*planes);
    planes->CreateInstance(1, 0, 500.0f, 600.0f, 700.0f, 1.0f);
    planes->CreateInstance(0, 0, 900.0f, 300.0f, 200.0f, -2.0f);
    const std::string two = Saved(*planes);
    // The global is cleared before the collection goes, so it never points at a destroyed object;
    // both saved forms are strings by now and outlive it.
    gpdAirplaneDB = nullptr;
    DestroyObject(planes);
    // A record whose numbers are not finite and whose name fills its field.
    std::string damaged = two;
    // The record is found by its type name rather than by a fixed offset. Without a match the last
    // steps are skipped and this seed equals two-vehicles.
    const size_t name = damaged.find("Biplane");
    if (name != std::string::npos) {
        std::memset(&damaged[name], 'x', 32);
        // Leaves the 12 bytes behind the 32-byte name alone and sets the next 16; four floats with
        // every bit set are all NaN.
        std::memset(&damaged[name + 32 + 12], 0xFF, 16);
    }
    return {
        {"empty", empty},
        {"two-vehicles", two},
        {"damaged-numbers", damaged},
        {"damaged-truncated", two.substr(0, two.size() / 2)},
        {"damaged-no-end-tag", two.substr(0, two.size() - 1)},
    };
}
