/*
 * Runs the developer's hotkeys: a table ties each key to a function that places a model, toggles a
 * display, or changes the weather, the time of day or what flies over the map.
 * AddDeveloperHotkeyActions registers the whole table with Hotkeys, and GetDeveloperHotkeyAction
 * reads single entries. The functions take no arguments, return 0 and do nothing when the game
 * objects they depend on are absent. Placed models pile up in a list, while only one animated
 * object exists at a time; both stay until ReleaseDeveloperObjects destroys them.
 */
#include "Interface/DeveloperHotkeys.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/FolderFileChoice.h"
#include "Interface/SettingsHost.h"
#include "World/AirplaneDB.h"
#include "World/AnimatedObject3D.h"
#include "World/FunVehicle.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <vector>

namespace {

using Hotkeys::kCtrl;
using Hotkeys::kShift;

constexpr int32_t kFullscreenRefusedText = 209;
constexpr const char* kModelFolder = "data\\3d";
constexpr const char* kModelQuestion = "3V Araru";
// Side of a map cell in world units, used to turn cell counts into world positions and back.
constexpr float kCellSize = 92.0f;
// These are Windows virtual key codes; 0xBF is the slash key on a US keyboard.
constexpr int32_t kSlashKey = 0xBF;
constexpr int32_t kPadMultiply = 0x6A, kPadAdd = 0x6B, kPadSubtract = 0x6D, kPadDivide = 0x6F;
constexpr int32_t kFlyingObjectKind = 3;
constexpr const char* kFlyableAirplane = "PropellerBig";
constexpr float kFlyableCameraDistance = 300.0f;
constexpr float kSunTimeStep = 0.5f;

// Counts on through the whole run; ReleaseDeveloperObjects does not reset it, so new models
// continue the row instead of starting it again.
int32_t gPlacementCounter = 1;
std::vector<ModelInstance*> gPlacedModels;
AnimatedObject3D* gPlacedAnimatedObject = nullptr;

void ReleaseAnimatedObject()
{
    if (!gPlacedAnimatedObject)
        return;
    // Destroy needs a live object, so it has to come before DestroyObject.
    gPlacedAnimatedObject->Destroy();
    DestroyObject(gPlacedAnimatedObject);
}

// The chosen model file, asked with the system cursor; empty in full-screen mode (refused) or when
// none was chosen.
std::string AskForModel()
{
    if (gptWorld && gptWorld->IsFullscreen()) {
        ShowMessageDialog(GetText(kFullscreenRefusedText), kDialogOk);
        return "";
    }
    // The mode pushed here must be popped after the choice, whether or not a file was chosen, or
    // the system cursor would stay on.
    if (gptMouseCursor) {
        gptMouseCursor->PushMode();
        gptMouseCursor->UseWindowsCursor();
    }
    const std::string path = ChooseModelFile();
    if (gptMouseCursor)
        gptMouseCursor->PopMode();
    return path;
}

int32_t PlaceModel()
{
    if (!gptGameSession || !gptGameMap || !gptWorld)
        return 0;
    const std::string path = AskForModel();
    if (path.empty())
        return 0;
    // The model keeps its full stem, but the texture name ends at the first underscore:
    // "tower_01.3dv" gives model "tower_01.3dv" and texture "tower". Without an underscore both
    // share the stem.
    const std::string base = PathStem(path, '.');
    const std::string model = base + ".3dv";
    const std::string texture = base.substr(0, base.find('_'));
    Ground* ground = gptWorld->GetGround();
    auto* instance = CreateObject<ModelInstance>(ground, model.c_str(), texture.c_str());
    if (!instance)
        return 0;
    gPlacedModels.push_back(instance);
    float x, z;
    PlacedModelPoint(gPlacementCounter++, gptGameMap->GetSizeX(), gptGameMap->GetSizeY(), x, z);
    // Two units above the ground at that point, or at height 2 when there is no ground.
    const float y = (ground ? ground->GetHeightAt(x, z) : 0.0f) + 2.0f;
    instance->SetLod(0);
    instance->SetPosition(x, y, z);
    return 0;
}

int32_t PlaceAnimatedObject()
{
    if (!gptGameSession || !gptGameCamera)
        return 0;
    const std::string path = AskForModel();
    if (path.empty())
        return 0;
    const std::string name = PathStem(path, '_');
    float x, y, z;
    gptGameCamera->GetTarget(x, y, z);
    // The old object goes only after a file has been chosen, so a cancelled choice leaves it
    // standing.
    ReleaseAnimatedObject();
    gPlacedAnimatedObject = CreateObject<AnimatedObject3D>();
    // Create takes map cells, while the camera target is in world units: 4600 / 92 is cell 50.
    if (gPlacedAnimatedObject)
        gPlacedAnimatedObject->Create(name.c_str(), name.c_str(), x / kCellSize, z / kCellSize, 1, 0, 0, 0);
    return 0;
}

// The commands that change a running game act only in a game with one human player.
bool InSinglePlayerGame()
{
    // A true result also means that the session exists, so callers use gptGameSession without
    // another check.
    return gptGameSession && CountHumanPlayers() <= 1;
}

// The frame-rate display: the simple one for every player, the full one for the developer (whose
// choice is kept in the engine settings).
int32_t ToggleFrameRate(bool full)
{
    if (!gptWorld)
        return 0;
    World& world = *gptWorld;
    // Either key switches a visible display off, whichever kind it is. With the simple display on,
    // the full key first hides it and a second press shows the full one. The kind is written only
    // when switching on, but the full key saves the settings both ways.
    world.frameRateMonitor = world.frameRateMonitor ? 0 : 1;
    if (world.frameRateMonitor)
        world.Settings().simpleFrameRateMonitor = full ? 0 : 1;
    if (full)
        world.SaveSettings();
    return 0;
}

int32_t ToggleSimpleFrameRate()
{
    return ToggleFrameRate(false);
}

int32_t ToggleFullFrameRate()
{
    return ToggleFrameRate(true);
}

int32_t ToggleDetailInfo()
{
    if (gptWorld) {
        EngineSettings& settings = gptWorld->Settings();
        settings.lodInformation = settings.lodInformation != 1 ? 1 : 0;
    }
    return 0;
}

int32_t ForceWeather()
{
    if (!InSinglePlayerGame())
        return 0;
    const int32_t level = gptGameSession->block.weatherLevel;
    SettingsHost& host = GetSettingsHost();
    // A weather level other than 0 blocks the command unless the settings host already overrides
    // the weather. The test must come before SetWeatherOverride below, which changes what it asks
    // about.
    if (level != 0 && !host.IsWeatherOverridden())
        return 0;
    gptGameSession->ScheduleWeather(1);
    host.SetWeatherOverride(0, 0);
    return 0;
}

int32_t RequestRendererPass()
{
    if (!InSinglePlayerGame())
        return 0;
    if (Scene* scene = GetWorldScene())
        scene->forceShadow = 1;
    return 0;
}

int32_t SpawnGeese()
{
    if (!InSinglePlayerGame() || !gpdAirplaneDB)
        return 0;
    // An id of 0 means that no flock was made, and the selection then stays as it was.
    if (const int32_t goose = gpdAirplaneDB->SpawnGooseFlock(0.0f, 1))
        gptGameSession->SelectObject(1, kFlyingObjectKind, goose);
    return 0;
}

int32_t FlyAirplane()
{
    if (!InSinglePlayerGame() || !gpdAirplaneDB)
        return 0;
    // Without this airplane type there is nothing to steer, so neither the selection nor the
    // camera changes.
    FunVehicle* airplane = gpdAirplaneDB->CreateByTypeName(kFlyableAirplane);
    if (!airplane)
        return 0;
    airplane->BeginManualControl();
    gptGameSession->SelectObject(1, kFlyingObjectKind, airplane->GetId());
    if (gptGameCamera)
        gptGameCamera->SetDistance(kFlyableCameraDistance);
    return 0;
}

int32_t StepTimeOfDay(float step)
{
    if (!InSinglePlayerGame())
        return 0;
    GetSettingsHost().SetTimeOverride(0, 0);
    const float offset = gptGameSession->block.sunOffset;
    // The step goes only into the sun's offset; the clock is then set to the minutes it already
    // shows. Repeated steps add up, with no limit here.
    gptGameSession->block.sunOffset = offset + step;
    gptGameSession->SetClock(gptGameSession->GetMinutes());
    if (gptGameCamera)
        gptGameCamera->RequestRefresh();
    return 0;
}

int32_t TimeOfDayForward()
{
    return StepTimeOfDay(kSunTimeStep);
}

int32_t TimeOfDayBack()
{
    return StepTimeOfDay(-kSunTimeStep);
}

// Letters and digits stand for their own key codes, which Windows defines as the upper-case
// character. The count must match the entries: too many do not compile, while too few leave empty
// entries without a function.
const HotkeyAction kActions[kDeveloperHotkeyActionCount] = {
    {ToggleSimpleFrameRate, kSlashKey, 0, 3450, 0},
    {PlaceModel, '1', kCtrl, 3494, 1},
    {PlaceAnimatedObject, '3', kCtrl, 3496, 1},
    {ToggleFullFrameRate, kPadDivide, 0, 3504, 1},
    {ForceWeather, 'W', kShift, 3505, 1},
    {RequestRendererPass, 'L', kShift, 3506, 1},
    {SpawnGeese, 'G', kCtrl, 3507, 1},
    {FlyAirplane, 'P', kCtrl, 3508, 1},
    {TimeOfDayForward, kPadAdd, 0, 3509, 1},
    {TimeOfDayBack, kPadSubtract, 0, 3510, 1},
    {ToggleDetailInfo, kPadMultiply, 0, 3511, 1},
};

} // namespace

const HotkeyAction& GetDeveloperHotkeyAction(int32_t index)
{
    // An index out of range gives the first entry, so the returned reference is valid for any
    // argument.
    return kActions[index < 0 || index >= kDeveloperHotkeyActionCount ? 0 : index];
}

void AddDeveloperHotkeyActions()
{
    Hotkeys::AddActions(kActions, kDeveloperHotkeyActionCount);
}

std::string ChooseModelFile()
{
    return ChooseFolderFile(kModelFolder, ".3dv", kModelQuestion);
}

// File name without its folder, cut at the first `end`: "data\3d\tower_01.3dv" gives "tower_01"
// for '.' and "tower" for '_'. Removing the folder first keeps an `end` in a folder name from
// cutting too early. A name without `end` comes back whole.
std::string PathStem(const std::string& path, char end)
{
    const size_t slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find(end));
}

// Sets the models in a diagonal row from near the map's middle, 40 units apart on both axes, so
// that they do not land on one spot. On a map of 100 by 100 cells the first stands at x = 40 + 50
// * 92 = 4640 and z = 40 + 55 * 92 = 5100, the second at 4680 and 5140.
void PlacedModelPoint(int32_t n, int32_t mapWidth, int32_t mapHeight, float& x, float& z)
{
    x = float(n) * 40.0f + float(mapWidth) * 0.5f * kCellSize;
    z = float(n) * 40.0f + (float(mapHeight) * 0.5f + 5.0f) * kCellSize;
}

void ReleaseDeveloperObjects()
{
    for (ModelInstance*& instance : gPlacedModels)
        DestroyObject(instance);
    // The list must be emptied once its models are destroyed, or CountDeveloperObjects would still
    // count them and a second release would destroy them again.
    gPlacedModels.clear();
    ReleaseAnimatedObject();
}

int32_t CountDeveloperObjects()
{
    return int32_t(gPlacedModels.size()) + (gPlacedAnimatedObject ? 1 : 0);
}
