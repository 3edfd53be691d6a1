#pragma once
// The seed corpora of the fuzz targets, made by the project's own writers and test builders: for
// each target a list of named files, valid ones and the damaged forms the tests use.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using SeedSet = std::vector<std::pair<std::string, std::string>>;

// One function per target, named after the target's file.
SeedSet StreamStringsSeeds();
SeedSet LanguageFileSeeds();
SeedSet FlexArrayLoadSeeds();
SeedSet PackDirectorySeeds();
SeedSet UnpackBlockSeeds();
SeedSet BlockRoundTripSeeds();
SeedSet SectionedTextFileSeeds();
SeedSet GameSettingsFileSeeds();
SeedSet EngineSettingsFileSeeds();
SeedSet ModelFileSeeds();
SeedSet WavFileSeeds();
SeedSet MovieFileSeeds();
SeedSet StreamDecoderSeeds();
SeedSet CursorFileSeeds();
SeedSet TreeChunkLoadSeeds();
SeedSet CargoTypeFileSeeds();
SeedSet BuildingClassFileSeeds();
SeedSet BuildingTypeFileSeeds();
SeedSet EngineTypeFileSeeds();
SeedSet LocomotiveTypeFileSeeds();
SeedSet CargoTypeBlockSeeds();
SeedSet FootprintBlockSeeds();
SeedSet BuildingBlockSeeds();
SeedSet GameCameraLoadSeeds();
SeedSet AnimationFileSeeds();
SeedSet GameObjectLoadSeeds();
SeedSet CompanyBlockSeeds();
SeedSet PlayerBlockSeeds();
SeedSet TrackBuildRequestSeeds();
SeedSet WorldMapLoadSeeds();
SeedSet SavedGameFileSeeds();
SeedSet EditorMapFileSeeds();
SeedSet TreeTypesFileSeeds();
SeedSet AirplaneTypesFileSeeds();
SeedSet AirplaneBlockSeeds();
SeedSet CreditsFileSeeds();
SeedSet LabelBlockSeeds();
SeedSet CityBlockSeeds();
SeedSet StationBlockSeeds();
SeedSet MicroLoadBlockSeeds();
SeedSet ScenarioTextFileSeeds();
SeedSet WindowLayoutFileSeeds();
SeedSet TgaFileSeeds();
SeedSet JpegFileSeeds();
SeedSet DdsFileSeeds();
SeedSet ImageBagFileSeeds();
SeedSet ScenarioEventBlockSeeds();
SeedSet GroundBlockLoadSeeds();
SeedSet ParticleDefinitionFilesSeeds();
SeedSet ParticleObjectBlockSeeds();
SeedSet HighScoresFileSeeds();
SeedSet TrackBlockSeeds();
SeedSet TrackLineBlockSeeds();
SeedSet NetLayerRecordSeeds();
SeedSet SessionMessageSeeds();
SeedSet ChatCommandSeeds();
SeedSet LobbyLinesSeeds();
SeedSet GameMessagePayloadSeeds();
SeedSet GameMessageHeaderSeeds();
SeedSet LanAnnouncementSeeds();
SeedSet HotkeysFileSeeds();

// The bytes a writer puts into a file through a numbered stream in memory mode.
std::string WrittenThroughStream(const std::function<void(int32_t slot)>& write);

// The bytes with an int32 replaced at `offset`, or with the first `length` bytes only.
std::string WithInt(std::string bytes, size_t offset, int32_t value);
std::string Truncated(const std::string& bytes, size_t length);
SeedSet CarBlockSeeds();
SeedSet TrainBlockSeeds();
