/*
 * The constructor builds the hilly map, saves it, then reads the file back to fill body, which
 * stays empty if either read step fails. The saved-game writer is global: it is cleared before the
 * first save and set back to the fixture's in the destructor, while the fixture still exists.
 */
#include "Support/BigSavedGame.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/World.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include <cmath>

BigSavedGame::BigSavedGame()
{
    SetSavedGameWriter(nullptr);
    gptWorld->Settings().jpegMapFormat = 0;
    gptWorld->Settings().singleSavedGameFile = 1;
    gptWorld->Settings().compressSavedGames = 1;
    SetSyncRandomSeed(11);
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
    float* heights = gptGameMap->GetHeightField()[0];
    // Heights lie on cell corners, 770 to a row, so i = 2, j = 1 is element 772.
    for (int32_t j = 0; j <= kMapSize; ++j)
        for (int32_t i = 0; i <= kMapSize; ++i)
            heights[i + j * (kMapSize + 1)] = 120.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.043f) + 30.0f;
    Save();
    std::vector<uint8_t> bytes;
    SavedGameImage image;
    const char* why = nullptr;
    if (ReadSavedGameFileBytes(SavedGamePath(kName).c_str(), bytes) &&
        ReadSavedGameImage(bytes.data(), bytes.size(), image, why))
        body = image.body;
}

BigSavedGame::~BigSavedGame()
{
    SetSavedGameWriter(&fixture.Saves());
}

int32_t BigSavedGame::Save()
{
    return fixture.Session().SaveGameFile(kName, 0);
}
