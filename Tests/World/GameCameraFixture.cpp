/*
 * Sets a game camera on test terrain and drives it as a player would, by handing platform events
 * to the window procedure. The constructor first brings camera globals and options to known
 * values, then installs and places the camera. Pointer position and held buttons persist between
 * calls, so that later pointer, button and wheel events agree with earlier ones. Input is followed
 * by Frame, which moves the session's clock on and runs the camera's update.
 */
#include "World/GameCameraFixture.h"

#include "Engine/Render/Scene.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/WorldMap.h"

namespace {

constexpr float kWidth = 640.0f, kHeight = 480.0f;
constexpr int32_t kScanLeftShift = 42;

// Any button other than left or right counts as the middle one.
uint32_t HeldFlag(int32_t button)
{
    return button == kPlatformButtonLeft ? kPlatformHeldLeft
         : button == kPlatformButtonRight ? kPlatformHeldRight
         : kPlatformHeldMiddle;
}

} // namespace

GameCameraFixture::GameCameraFixture(const LanguageEntries& texts) : session(texts)
{
    // These globals outlive a fixture, so each one starts by overwriting what the last test left
    // in them.
    gCameraFrameClock = CameraFrameClock{};
    gbCameraInputSuppressed = 0;
    gfCameraNightLight = -1.0f;
    // The settings' defaults for the camera.
    SetOption(GameOption::kZoomSpeed, 9);
    SetOption(GameOption::kKeySpeed, 9);
    SetOption(GameOption::kMouseButtons, 1);
    SetOption(GameOption::kAllowLookingUp, 1);
    Host().Open(InGameWindow::kUppermost) = true;
    gptWorld->SetCurrentCamera(gptGameCamera);
    PointerTo(mPointerX, mPointerY);
    PlaceCamera();
}

GameCameraFixture::~GameCameraFixture()
{
    // This body runs before the session and world members are destroyed, so the world drops its
    // camera pointer first.
    if (gptWorld)
        gptWorld->SetCurrentCamera(nullptr);
}

GameCamera& GameCameraFixture::Camera() const
{
    return *gptGameCamera;
}

WorldMap& GameCameraFixture::Map() const
{
    return *gptGameMap;
}

Scene& GameCameraFixture::GetScene() const
{
    return *gptWorld->GetScene();
}

void GameCameraFixture::SetHeights(const std::function<float(int32_t, int32_t)>& height)
{
    float* heights = Map().GetHeightField()[0];
    const int32_t stride = Map().GetRowStride();
    // Both bounds are inclusive: the vertices at index GetSizeX() and GetSizeY() are written too.
    for (int32_t j = 0; j <= Map().GetSizeY(); ++j)
        for (int32_t i = 0; i <= Map().GetSizeX(); ++i)
            heights[i + j * stride] = height(i, j);
    // The camera took its height from the old terrain, so it has to settle again on the new one.
    PlaceCamera();
}

void GameCameraFixture::PlaceCamera()
{
    Camera().Reset();
    Camera().Init(&Map(), kStartX, 0.0f, kStartZ, 768.0f);
}

void GameCameraFixture::SetCameraMode(int32_t mode)
{
    SetOption(GameOption::kCameraMode, mode);
}

void GameCameraFixture::Key(int32_t virtualKey, bool down)
{
    PlatformEvent event;
    event.kind = down ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
    event.virtualKey = virtualKey;
    event.scanCode = virtualKey == kShift ? kScanLeftShift : 0;
    MainWindowProc(event);
}

void GameCameraFixture::PointerTo(float x, float y)
{
    mPointerX = x;
    mPointerY = y;
    PlatformEvent event;
    event.kind = PlatformEventKind::PointerMoved;
    event.x = int32_t(x * kWidth);
    event.y = int32_t(y * kHeight);
    event.held = mHeld;
    MainWindowProc(event);
}

void GameCameraFixture::Button(int32_t platformButton, bool down)
{
    // The flags change before the event is built: a press already counts its own button as held, a
    // release no longer does.
    if (down)
        mHeld |= HeldFlag(platformButton);
    else
        mHeld &= ~HeldFlag(platformButton);
    PlatformEvent event;
    event.kind = down ? PlatformEventKind::ButtonDown : PlatformEventKind::ButtonUp;
    event.button = platformButton;
    event.x = int32_t(mPointerX * kWidth);
    event.y = int32_t(mPointerY * kHeight);
    event.held = mHeld;
    MainWindowProc(event);
}

void GameCameraFixture::Wheel(int32_t notches)
{
    PlatformEvent event;
    event.kind = PlatformEventKind::Wheel;
    event.wheelDelta = notches * kPlatformWheelNotch;
    event.x = int32_t(mPointerX * kWidth);
    event.y = int32_t(mPointerY * kHeight);
    event.held = mHeld;
    MainWindowProc(event);
}

void GameCameraFixture::PickGround(float x, float y, float height)
{
    Scene& scene = GetScene();
    // The pick goes through the camera's view as it is now, so pick again after moving the camera.
    // pickState is 1 only on a hit.
    scene.pickState = scene.PickGroundPlane(Camera(), x, y, height, scene.pickedPoint) ? 1 : 0;
}

void GameCameraFixture::PickNothing()
{
    GetScene().pickState = 0;
}

void GameCameraFixture::Frame(uint32_t ms, int32_t forced)
{
    // The clock moves first, so that the update sees the elapsed time.
    AdvanceMs(ms);
    Camera().Update(forced);
}

void GameCameraFixture::Frames(int32_t count, uint32_t ms)
{
    for (int32_t n = 0; n < count; ++n)
        Frame(ms);
}
