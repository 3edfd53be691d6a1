/*
 * Sets up a small running game for the editor tests and turns their calls into the events a
 * player's input would cause. The session is built from options that carry the texts and a
 * callback writing the layouts and the palette image; the managers, the cursor and the game window
 * come after it, and teardown runs the other way. Presses, clicks, moves and idles are sent
 * through the window manager and hand back its dispatch result. Picking is a matter of fields set
 * in the scene, and Shift goes to the input manager.
 */
#include "EditorFixture.h"

#include "Editor/EditorPanel.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Platform/Window/Window.h"
#include "Support/WindowLayoutWriter.h"
#include "World/WorldMap.h"

#include <string>
#include <vector>

namespace {

// The virtual code is the same for both Shift keys; the scan code tells the left one.
constexpr int32_t kVirtualShift = 0x10;
constexpr int32_t kScanLeftShift = 42;

// A run of buttons with consecutive ids: {4010, 6} makes 4010 to 4015, so it ends just before the
// row that starts at 4016.
struct Row {
    uint16_t firstId;
    uint16_t count;
    bool marked; // each button with its choice mark above it
};

struct PanelLayout {
    const char* name;
    std::vector<Row> rows;
};

std::vector<PanelLayout> Layouts()
{
    return {
        {"EditorPanel.win", {{9001, 9, false}}},
        {"ChangeHeight.win", {{4001, 7, true}, {4010, 6, true}, {4016, 1, false}}},
        {"ChangeTrees.win", {{5001, 7, true}, {5101, 7, true}, {5201, 7, true}, {5301, 4, true}, {5020, 28, true}}},
        {"PaintRegion.win", {{18001, 7, true}, {18020, 24, true}, {18120, 24, false}, {18220, 24, false}}},
        {"PaintTerritory.win", {{48001, 7, true}, {48020, 24, true}, {48120, 24, false}, {48220, 24, false}}},
        {"PaintSound.win", {{4501, 7, true}, {4510, 5, true}}},
    };
}

// The terrain painter's palette: 32 tiles of 64 x 64 pixels, 8 a row, each of one colour of its own.
void WritePalette(const TempFolder& folder)
{
    std::vector<uint32_t> pixels(512 * 256);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 512; ++x)
            pixels[size_t(y) * 512 + size_t(x)] = EditorPaletteColour((y / 64) * 8 + x / 64);
    std::vector<uint8_t> bytes;
    if (EncodeTga(pixels.data(), 512, 256, true, bytes))
        folder.Write("data/2D/GroundTerrain.tga", std::string(bytes.begin(), bytes.end()));
}

void WriteLayouts(const TempFolder& folder)
{
    WritePalette(folder);
    for (const PanelLayout& panel : Layouts()) {
        WindowLayoutFile layout;
        layout.header.width = 0.5f;
        layout.header.height = 0.2f;
        // The palette test expects this layer from the opened window.
        layout.header.layer = 30;
        // The end of the row is computed as int while id has 16 bits, so firstId + count must stay
        // at or below 65535 or the loop would not end.
        for (const Row& row : panel.rows)
            for (uint16_t id = row.firstId; id < row.firstId + row.count; ++id) {
                layout.Add(kControlButton, id, 0.0f, 0.0f, 0.01f, 0.01f).ownText = "B";
                if (row.marked) {
                    // The mark shares its button's id, so a lookup by id depends on the end it
                    // starts from: Marked wants the mark, HelpOf the button.
                    LayoutControl& mark = layout.Add(kControlImage, id, 0.0f, 0.0f, 0.01f, 0.01f);
                    mark.record.layer = 2;
                    mark.record.style = 0x30;
                }
            }
        const std::vector<uint8_t> bytes = layout.Bytes();
        folder.Write(std::string("data/2D/") + panel.name, std::string(bytes.begin(), bytes.end()));
    }
}

UIEvent ControlEvent(int32_t code, int32_t id, uint32_t flags, float pointerY)
{
    UIEvent event = UIEvent::Make(code, id, 0, 0, 0);
    event.flags = flags;
    event.pointerX = 0.5f;
    event.pointerY = pointerY;
    return event;
}

} // namespace

// Holds for 0 to 31, where no channel leaves its 8 bits: texture 1 gives 0xFF08F72C, and 31 gives
// 248, 7 and 164. From 32 on the green term would wrap.
uint32_t EditorPaletteColour(int32_t texture)
{
    const uint32_t t = uint32_t(texture);
    return 0xFF000000u | ((t * 8u) << 16) | ((255u - t * 8u) << 8) | (40u + t * 4u);
}

LanguageEntries EditorFixture::Texts() const
{
    return {};
}

void EditorFixture::SetUp()
{
    mWorld.SetScene(&mScene);
    SessionOptions options;
    options.packs = true;
    // Asked for here and not in a constructor, so that a derived test's override is the one
    // called.
    options.texts = Texts();
    options.content = WriteLayouts;
    mSession = std::make_unique<SessionFixture>(options);
    gptInputManager = CreateObject<InputManager>();
    gptWindowManager = CreateObject<WindowManager>();
    gptMouseCursor = CreateObject<MouseCursor>();
    mGameWindow = CreateObject<GameWindow>();
    gptWindowManager->AddWindow(mGameWindow, 1);
}

void EditorFixture::TearDown()
{
    // Goes first, while the window manager still exists; closing is harmless when no palette is
    // open.
    CloseEditorPanel();
    gptWindowManager->RemoveWindow(mGameWindow);
    DestroyObject(mGameWindow);
    DestroyObject(gptMouseCursor);
    DestroyObject(gptWindowManager);
    DestroyObject(gptInputManager);
    mSession.reset();
    mWorld.SetScene(nullptr);
}

WorldMap& EditorFixture::Map()
{
    return *gptGameMap;
}

Window* EditorFixture::Panel() const
{
    return mGameWindow->GetPanel();
}

// Converts cells to world units at height 0. The pick stays in force until the next PickAt or
// PickNothing.
void EditorFixture::PickAt(float x, float z)
{
    mScene.pickState = 1;
    mScene.pickedPoint[0] = x * Ground::kCellSize;
    mScene.pickedPoint[1] = 0.0f;
    mScene.pickedPoint[2] = z * Ground::kCellSize;
}

void EditorFixture::PickNothing()
{
    mScene.pickState = 0;
}

int32_t EditorFixture::Press(int32_t id, uint32_t flags, float pointerY)
{
    UIEvent event = ControlEvent(kEventControlPressed, id, flags, pointerY);
    return gptWindowManager->SendEvent(event);
}

int32_t EditorFixture::Click(int32_t id)
{
    UIEvent event = ControlEvent(kEventControlClicked, id, 0, 0.5f);
    event.value = id;
    return gptWindowManager->SendEvent(event);
}

int32_t EditorFixture::PressView(float pointerY, uint32_t flags)
{
    return Press(GameWindow::kViewId, flags | kFlagLeftButton, pointerY);
}

int32_t EditorFixture::Move(float pointerY)
{
    // Every move goes somewhere new across the screen.
    UIEvent event = ControlEvent(kEventPointerMoved, 0, kFlagLeftButton, pointerY);
    // Successive moves differ by 0.0005 in x, starting at 0.2505; after 999 the counter returns to
    // 0 and x to 0.25.
    mMoves = (mMoves + 1) % 1000;
    event.pointerX = 0.25f + 0.0005f * float(mMoves);
    // Kept before sending, with id 0; RepeatMove puts the view's id into its own copy, so it can
    // be called repeatedly, but needs a Move before it.
    mLastMove = event;
    return gptWindowManager->SendEvent(event);
}

int32_t EditorFixture::RepeatMove()
{
    UIEvent event = mLastMove;
    event.id = GameWindow::kViewId;
    return gptWindowManager->SendEvent(event);
}

int32_t EditorFixture::Idle()
{
    UIEvent event = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    return gptWindowManager->SendEvent(event);
}

void EditorFixture::HoldShift(bool held)
{
    PlatformEvent key;
    key.kind = held ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
    key.virtualKey = kVirtualShift;
    key.scanCode = kScanLeftShift;
    gptInputManager->OnKeyMessage(key);
}

// The first control met with the id decides, even if a visible button with the same id lies below
// it. A null window or an unknown id counts as not marked.
bool EditorFixture::Marked(const Window* window, int32_t id)
{
    for (const Control* control = window ? window->GetTopControl() : nullptr; control; control = control->below)
        if (control->GetId() == id)
            return control->IsVisible();
    return false;
}

// Gives an empty string, not null, for a missing window, control or text, so results can be
// compared as strings directly.
const char* EditorFixture::HelpOf(const Window* window, int32_t id)
{
    const Control* control = window ? window->FindControl(id) : nullptr;
    return control && control->GetHelpText() ? control->GetHelpText() : "";
}
