// Writes the seed corpora into <folder>/<target>/, or with --check, fails when a committed seed
// differs from what the writers make today, is missing, or was not made here at all (a fuzzer run
// given the source corpus as its first folder writes its finds into it).
//
//     fuzz_seeds Fuzz/corpus            (make fuzz-seeds)
//     fuzz_seeds --check Fuzz/corpus    (ctest)
#include "Seeds/Seeds.h"

#include "Engine/Core/FileStream.h"

#include "Support/FileBytes.h"
#include "Support/TempFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The name is also the name of the target's folder below the corpus root, so renaming an entry
// moves its seeds.
struct Target {
    const char* name;
    SeedSet (*make)();
};

// Every fuzz target with its seeds; a new reader adds its line here.
const Target kTargets[] = {
    {"StreamStrings", StreamStringsSeeds},
    {"LanguageFile", LanguageFileSeeds},
    {"FlexArrayLoad", FlexArrayLoadSeeds},
    {"PackDirectory", PackDirectorySeeds},
    {"UnpackBlock", UnpackBlockSeeds},
    {"BlockRoundTrip", BlockRoundTripSeeds},
    {"SectionedTextFile", SectionedTextFileSeeds},
    {"GameSettingsFile", GameSettingsFileSeeds},
    {"EngineSettingsFile", EngineSettingsFileSeeds},
    {"ModelFile", ModelFileSeeds},
    {"WavFile", WavFileSeeds},
    {"StreamDecoder", StreamDecoderSeeds},
    {"CursorFile", CursorFileSeeds},
    {"TreeChunkLoad", TreeChunkLoadSeeds},
    {"CargoTypeFile", CargoTypeFileSeeds},
    {"BuildingClassFile", BuildingClassFileSeeds},
    {"BuildingTypeFile", BuildingTypeFileSeeds},
    {"EngineTypeFile", EngineTypeFileSeeds},
    {"LocomotiveTypeFile", LocomotiveTypeFileSeeds},
    {"CargoTypeBlock", CargoTypeBlockSeeds},
    {"FootprintBlock", FootprintBlockSeeds},
    {"BuildingBlock", BuildingBlockSeeds},
    {"GameCameraLoad", GameCameraLoadSeeds},
    {"AnimationFile", AnimationFileSeeds},
    {"GameObjectLoad", GameObjectLoadSeeds},
    {"CompanyBlock", CompanyBlockSeeds},
    {"PlayerBlock", PlayerBlockSeeds},
    {"WorldMapLoad", WorldMapLoadSeeds},
    {"SavedGameFile", SavedGameFileSeeds},
    {"TreeTypesFile", TreeTypesFileSeeds},
    {"AirplaneTypesFile", AirplaneTypesFileSeeds},
    {"AirplaneBlock", AirplaneBlockSeeds},
    {"LabelBlock", LabelBlockSeeds},
    {"CityBlock", CityBlockSeeds},
    {"StationBlock", StationBlockSeeds},
    {"CarBlock", CarBlockSeeds},
    {"TrainBlock", TrainBlockSeeds},
    {"MicroLoadBlock", MicroLoadBlockSeeds},
    {"TrackBlock", TrackBlockSeeds},
    {"TrackLineBlock", TrackLineBlockSeeds},
    {"TgaFile", TgaFileSeeds},
    {"JpegFile", JpegFileSeeds},
    {"DdsFile", DdsFileSeeds},
    {"ImageBagFile", ImageBagFileSeeds},
    {"ScenarioEventBlock", ScenarioEventBlockSeeds},
    {"GroundBlockLoad", GroundBlockLoadSeeds},
    {"WindowLayoutFile", WindowLayoutFileSeeds},
    {"ParticleDefinitionFiles", ParticleDefinitionFilesSeeds},
    {"ParticleObjectBlock", ParticleObjectBlockSeeds},
    {"CreditsFile", CreditsFileSeeds},
    {"MovieFile", MovieFileSeeds},
    {"EditorMapFile", EditorMapFileSeeds},
    {"ScenarioTextFile", ScenarioTextFileSeeds},
    {"HighScoresFile", HighScoresFileSeeds},
    {"NetLayerRecord", NetLayerRecordSeeds},
    {"GameMessageHeader", GameMessageHeaderSeeds},
    {"LanAnnouncement", LanAnnouncementSeeds},
    {"HotkeysFile", HotkeysFileSeeds},
    {"SessionMessage", SessionMessageSeeds},
    {"ChatCommand", ChatCommandSeeds},
    {"LobbyLines", LobbyLinesSeeds},
    {"GameMessagePayload", GameMessagePayloadSeeds},
    {"TrackBuildRequest", TrackBuildRequestSeeds},
};

} // namespace

// Lets a writer that only knows stream slots produce a string, by giving it a stream in memory. If
// the stream can't be opened, the writer isn't called and the result is empty.
std::string WrittenThroughStream(const std::function<void(int32_t slot)>& write)
{
    const int32_t slot = OpenStream("seed.bin", kStreamWriteMemory, 4096, 0);
    if (slot < 0)
        return {};
    write(slot);
    const FileSlot& s = gFileSlots[slot];
    // The bytes are copied out before the slot is released, since the buffer belongs to the
    // stream.
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return bytes;
}

// Overwrites four bytes in the machine's own byte order and returns the altered copy.
// WithInt(good, 4, -3) replaces bytes 4 to 7. If the four bytes don't all fit, nothing is written,
// so a wrong offset yields the undamaged input.
std::string WithInt(std::string bytes, size_t offset, int32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

// A length beyond the end gives the whole string. This also covers a caller's subtraction that
// wraps: size() - 3 on a string of two bytes is a huge size_t, and the string comes back uncut.
std::string Truncated(const std::string& bytes, size_t length)
{
    return bytes.substr(0, length < bytes.size() ? length : bytes.size());
}

// Returns 2 for a wrong command line, 1 if at least one seed failed and 0 otherwise. A failure
// doesn't stop the run, so one pass reports every seed that needs attention.
int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] <corpus folder>\n", argv[0]);
        return 2;
    }
    // Made absolute before the temporary folder exists, so that a relative argument refers to the
    // folder the program was started in.
    const fs::path root = fs::absolute(argv[argc - 1]);
    int failures = 0;
    {
        TempFolder scratch; // the writers work in a game folder of their own
        // All makers run one after another in the same process and scratch folder. A maker that
        // changes a global must put it back, as HotkeysFileSeeds does with gptLanguageFile, or
        // later seeds may depend on the order of the table.
        for (const Target& target : kTargets) {
            const fs::path folder = root / target.name;
            if (!check)
                fs::create_directories(folder);
            const SeedSet seeds = target.make();
            for (const auto& [name, bytes] : seeds) {
                const fs::path path = folder / name;
                if (check) {
                    // The existence test comes first, so a missing seed is reported without trying
                    // to read it.
                    if (!fs::exists(path) || ReadFileBytes(path) != bytes) {
                        std::fprintf(stderr, "seed out of date: %s (run make fuzz-seeds)\n", path.c_str());
                        ++failures;
                    }
                    // Keeps check mode from reaching the write below, so it leaves the corpus as
                    // it found it.
                    continue;
                }
                if (!WriteFileBytes(path, bytes))
                    ++failures;
            }
            // The search for stray files belongs to check mode alone. Iterating over a folder that
            // doesn't exist would throw, and its missing seeds have been counted above already.
            if (!check || !fs::is_directory(folder))
                continue;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                bool known = false;
                // Only the names are compared here, because the contents were compared in the loop
                // above.
                for (const auto& seed : seeds)
                    known = known || seed.first == name;
                if (!known) {
                    std::fprintf(stderr, "not a seed of the writers: %s\n", entry.path().c_str());
                    ++failures;
                }
            }
        }
        // Closes the streams while the scratch folder still exists; its destructor runs at the end
        // of this block.
        CloseAllStreams();
    }
    // The count is reduced to 0 or 1 because many systems keep only eight bits of an exit status,
    // where 256 failures would look like success.
    return failures ? 1 : 0;
}
