/*
 * Brings the engine's services up and down around the one World object and keeps its small lookup
 * and per-frame state. Startup reads the settings first, picks a display mode from the enumerated
 * list, creates the pack, input and particle services and only then opens the display; sound,
 * windows, cursor and fonts follow. Shutdown closes the display while the pack and window services
 * still exist and removes those afterwards. The rest works on state that Reset has cleared: the
 * key table, the texture memory overrides, the sine tables and the ring of frame times.
 */
#include "Engine/Shell/World.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

World* gptWorld = nullptr;
char gszWindowTitle[256] = "Fennic 3D Engine";
int32_t giWindowIcon = 0;

namespace {

constexpr int32_t kKeyTableBytes = 1024;
constexpr int32_t kFontNumbers[3] = {4, 1, 2};
// Below this much physical memory the particle pool is kept small.
constexpr uint64_t kSmallMemoryMegabytes = 192;
constexpr int32_t kSmallParticlePool = 10000;

} // namespace

World::World()
{
    // The private pointers have no initialisers of their own, so Reset must run before anything
    // tests or frees them.
    Reset();
    gptWorld = this;
}

World::~World()
{
    FreeAndNull(mDisplayModes); // listed without a start-up
    // Another World may have taken over the global since, so it is cleared only while it still
    // names this object.
    if (gptWorld == this)
        gptWorld = nullptr;
}

OrbitCamera* World::GetCurrentCamera() const
{
    return OrbitCamera::GetCurrent();
}

void World::SetCurrentCamera(OrbitCamera* camera)
{
    OrbitCamera::SetCurrent(camera);
}

void World::Reset()
{
    mRenderer = nullptr;
    mScene = nullptr;
    mOwnsScene = 0;
    mGround = nullptr;
    mMouseDevice = nullptr;
    mKeyTable = nullptr;
    // The camera pointer is kept by OrbitCamera, not here, so constructing a World also drops
    // whatever camera was current.
    OrbitCamera::SetCurrent(nullptr);
    mDisplayModes = nullptr;
    mDisplayModeCount = 0;
    mDesktopWidth = 0;
    mDesktopHeight = 0;
    mDesktopBits = 0;
    mDesktopRefresh = 0;
    mDrawScene = 0;
    mDrawQueue = nullptr;
    mBlendMode = 1; // alpha test and blending on
    mMainWindow = 0;
    mWindowShown = 0;
    mAntialiasingState = 0;
    mWindowX = 0;
    mWindowY = 0;
    mDisplayOpenCount = 0;
    mTextureMemoryAtStart = 0;
    mTextureMemoryNow = 0;
    std::memset(mSine, 0, sizeof mSine);
    std::memset(mCosine, 0, sizeof mCosine);
    mFonts[0] = mFonts[1] = mFonts[2] = nullptr;
    mStarted = 0;
    mCurrentDisplayMode = 0;
    mDisplayStamp = 0;
    mFullscreen = 0;
    mAverageFrameTime = 0;
    mFrameTimeLastTick = 0;
    mFrameCounter = 0;
    std::memset(mFrameTimes, 0, sizeof mFrameTimes);
    std::memset(&mSettings, 0, sizeof mSettings);
    particleFrameCounter = 0;
    frameRateMonitor = 0;
    cullingDisplay = 0;
    cellSize = MapUnits::kCellSize;
    groundFilteringOff = 0;
    drawInterface = 1;
    showLabels = 1;
    introCounter = 0;
    fatalError = 0;
    shadowMapSize = 0;
    noShadowTexture = 0;
    shadowDepth = 0;
    hasTextureCompression = 0;
    hasShaders = 0;
    convertTo16Bit = 1;
    ditherTextures = 1;
    renderTargetSupport = 1;
    renderTargetUse = 1;
    deviceFacts = {};
    swapEffectChoice = 2;
}

int32_t World::Startup(int32_t width, int32_t height)
{
    mStarted = 1;
    frameRateMonitor = 0;

    InitFileSlots();
    StartLogFile();
    // Must come before the mode choice, the display and the sound volumes below, which all read
    // mSettings.
    LoadSettings();
    LoadLanguage(); // loads only once

    EnumerateDisplayModes();
    std::memset(mFrameTimes, 0, sizeof mFrameTimes);
    mFrameTimeLastTick = 0;
    mDrawQueue = CreateObject<DrawQueue>();

    // Only the width is tested: -1 there replaces both values, whatever height was passed.
    if (width == -1) {
        width = mSettings.screenWidth;
        height = mSettings.screenHeight;
    }
    // The full-screen state is taken before the choice: the choice brings windowed sizes that do
    // not fit the desktop down, and a full-screen display of the desktop's size must stay as large.
    mFullscreen = mSettings.fullscreen ? 1 : 0;
    int32_t bits = mSettings.colourBits;
    mCurrentDisplayMode = ChooseDisplayMode(width, height, bits);

    gptPackSystem = CreateObject<PackSystem>();
    RegisterModelResource();
    RegisterTextureResources();
    RegisterImageBagResource();
    RegisterFontResource();
    gptInputManager = CreateObject<InputManager>();
    mKeyTable = static_cast<uint8_t*>(AllocateMemory(kKeyTableBytes));
    if (mKeyTable)
        std::memset(mKeyTable, 0, kKeyTableBytes);

    gptParticleManager = CreateObject<ParticleManager>();
    if (gptParticleManager) {
        // Whole megabytes, rounded down: a machine just short of 192 counts as 191 and gets the
        // pool of 10000, while from 192 up CreatePool is given 0.
        const uint64_t megabytes = GetTotalPhysicalMemory() / (1024u * 1024u);
        gptParticleManager->CreatePool(megabytes < kSmallMemoryMegabytes ? kSmallParticlePool : 0);
    }

    // Needs the chosen mode and the pack system, whose font resources it creates once the renderer
    // exists.
    OpenDisplay(mFullscreen, mCurrentDisplayMode);

    gptSoundSystem = CreateObject<SoundSystem>(-1);
    if (gptSoundSystem) {
        gptSoundSystem->SelectProviderByIndex(mSettings.soundProvider);
        // The index is read back, so the settings hold the provider the sound system ended up
        // with, not the one asked for.
        mSettings.soundProvider = gptSoundSystem->GetProviderIndex();
        if (gptSoundSystem->HasSampleCache())
            gptSoundSystem->SetSamplePrefix("kvx_");
        gptSoundSystem->SetVolume(mSettings.soundVolume, 2);
        // Music and voice are scaled down before they are passed on: a setting of 1 becomes 0.24
        // for music and 0.8 for voice.
        gptSoundSystem->SetVolume(mSettings.musicVolume * 0.24f, 0);
        gptSoundSystem->SetVolume(mSettings.voiceVolume * 0.8f, 1);
    }

    gptWindowManager = CreateObject<WindowManager>();
    gpfnApplyCursorVisibility = ApplyCursorVisibility;
    gptMouseCursor = CreateObject<MouseCursor>();
    if (gptPackSystem) {
        // Slots 0, 1 and 2 take fonts 4, 1 and 2; Shutdown hands them back through
        // ReleaseResource.
        for (int32_t i = 0; i < 3; ++i)
            mFonts[i] = gptPackSystem->GetFont(kFontNumbers[i]);
    }
    BuildSinCosTables();
    return 1;
}

void World::Shutdown()
{
    if (!mStarted)
        return;
    // Cleared before the teardown, so a second call returns at the check above.
    mStarted = 0;

    DestroyObject(mDrawQueue);
    // The ground goes while the renderer still exists; CloseDisplay(1) then takes down the
    // renderer and a scene that OpenDisplay made.
    DestroyObject(mGround);
    CloseDisplay(1);
    // Must run before gptPackSystem is destroyed, since the fonts go back to it and it reports
    // whatever is still in use.
    for (Font*& font : mFonts) {
        if (gptPackSystem && font)
            gptPackSystem->ReleaseResource(font);
        font = nullptr;
    }
    DestroyObject(gptWindowManager);
    FreeAndNull(mKeyTable);
    DestroyObject(gptMouseCursor);
    gpfnApplyCursorVisibility = nullptr;
    if (mMouseDevice) {
        mMouseDevice->Release();
        DestroyObject(mMouseDevice);
    }
    DestroyObject(gptPackSystem); // reports the resources still in use
    UnregisterTextureResources();
    UnregisterImageBagResource();
    UnregisterFontResource();
    DestroyObject(gptInputManager);
    DestroyObject(gptSoundSystem);
    DestroyObject(gptParticleManager);
    FreeAndNull(mDisplayModes);
    mDisplayModeCount = 0;
    UnloadLanguage();
    CloseAllStreams();
    if (gptWorld == this)
        gptWorld = nullptr;
}

void World::PressKey(int32_t key)
{
    // The mask keeps the index within 0..255, so key 0x141 shares the entry of 0x41. Before
    // Startup has made the table the call does nothing.
    if (mKeyTable)
        mKeyTable[key & 0xFF] = 1;
}

void World::ReleaseKey(int32_t key)
{
    if (mKeyTable)
        mKeyTable[key & 0xFF] = 0;
}

int32_t World::IsKeyDown(int32_t key) const
{
    return mKeyTable ? mKeyTable[key & 0xFF] : 0;
}

void World::RequestSceneDraw()
{
    if (mGround)
        mDrawScene = 1;
}

void World::RememberTextureMemory()
{
    // Only the first non-zero reading is kept; 0 counts as not yet taken, so the next call asks
    // the device again.
    if (mTextureMemoryAtStart == 0)
        mTextureMemoryAtStart = QueryDeviceTextureMemory();
}

int32_t World::UpdateTextureMemory()
{
    mTextureMemoryNow = QueryDeviceTextureMemory();
    return mTextureMemoryNow;
}

void World::SetForcedTotalMemory(int32_t index)
{
    // Out-of-range indices are pulled to the nearest end, -3 to 0 and 12 to 9, so the stored value
    // stays a table index.
    mSettings.videoMemoryOverride = std::clamp(index, 0, 9);
    if (gptWindowManager)
        gptWindowManager->ReloadImageBags();
}

void World::SetForcedInterfaceMemory(int32_t index)
{
    mSettings.textureMemoryOverride = std::clamp(index, 0, 9);
    if (gptWindowManager)
        gptWindowManager->ReloadImageBags();
}

void World::SetForcedFreeMemory(int32_t index)
{
    // Unlike the other two overrides, this one does not reload the image bags.
    mSettings.availableMemoryOverride = std::clamp(index, 0, 9);
}

int32_t World::GetTotalTextureMemory() const
{
    return TotalTextureMemory(mSettings, mTextureMemoryAtStart);
}

int32_t World::GetFreeTextureMemory() const
{
    return FreeTextureMemory(mSettings, mTextureMemoryAtStart, mTextureMemoryNow);
}

int32_t World::GetInterfaceTextureMemory() const
{
    return InterfaceTextureMemory(mSettings, mTextureMemoryAtStart);
}

void World::BuildSinCosTables()
{
    const float pi = 3.14159265358979f;
    for (int32_t i = 0; i < 360; ++i) {
        // Degrees to radians: i = 90 gives half of pi, so mSine[90] is 1 and mCosine[90] is almost
        // 0.
        const float angle = float(i) * (1.0f / 180.0f) * pi;
        mSine[i] = float(std::sin(angle));
        mCosine[i] = float(std::cos(angle));
    }
}

void World::MeasureFrameTime()
{
    const uint32_t now = uint32_t(GetTickMs());
    // The first call has no earlier tick to compare with and so records a frame of 0 ms.
    if (mFrameTimeLastTick == 0)
        mFrameTimeLastTick = now;
    // Unsigned subtraction stays right when the 32-bit tick wraps: 5 minus 0xFFFFFFFB gives 10.
    // The mask makes the array a ring, so frame 256 overwrites slot 0.
    mFrameTimes[mFrameCounter & 255u] = int32_t(now - mFrameTimeLastTick);
    mFrameTimeLastTick = now;
    ++mFrameCounter;
    if (!frameRateMonitor)
        return;
    int64_t sum = 0;
    int32_t taken = 0;
    // Walks back from the newest frame until more than 5000 ms or all 256 slots are summed. At 100
    // ms a frame it stops after 51 (5100 ms); at 10 ms it takes all 256 (2560 ms). At least one
    // slot is taken, so the division below never has a zero divisor.
    while (taken < 256) {
        sum += mFrameTimes[(mFrameCounter - 1u - uint32_t(taken)) & 255u];
        ++taken;
        if (sum > 5000)
            break;
    }
    mAverageFrameTime = float(sum) / float(taken);
}
