#pragma once
// Game folders of type files for the economy's tests: the files by their paths, and a session built
// over them.

#include "Support/SessionFixture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TypeFileList = std::vector<std::pair<std::string, std::string>>;

// A session over a game folder holding the files (paths below the folder), with the game options
// set and, with `packs`, a pack system that makes models.
inline std::unique_ptr<SessionFixture> SessionWith(const TypeFileList& files, std::map<int32_t, int32_t> options = {},
                                                   bool packs = false, LanguageEntries texts = {})
{
    SessionOptions setup;
    setup.texts = std::move(texts);
    setup.content = [files](const TempFolder& folder) {
        for (const auto& [path, bytes] : files)
            folder.Write(path, bytes);
    };
    setup.gameOptions = std::move(options);
    setup.packs = packs;
    return std::make_unique<SessionFixture>(setup);
}

inline std::string CargoPath(const std::string& file)
{
    return "Data/CargoTypes/" + file;
}

inline std::string BuildingPath(const std::string& file)
{
    return "Data/BuildingTypes/" + file;
}

inline std::string EnginePath(const std::string& file)
{
    return "Data/EngineTypes/" + file;
}
