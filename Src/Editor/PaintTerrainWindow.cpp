/*
 * Runs the terrain painting panel: it keeps the chosen page, brush and colours, holds the world's
 * colour map locked while open, and turns pointer events into strokes. A press on the game view
 * copies the pixels to a backup and starts a stroke, moves extend it through PaintStep, and its
 * end pushes a snapshot for Undo. Each choice goes through Choose or OnSlider into the panel's
 * members, mostly with a copy in gChoices that outlives the panel. The constructor must get its
 * buffers and the lock before painting can work, and the destructor gives the lock back.
 */
#include "Editor/PaintTerrainWindow.h"

#include "Editor/PaintTerrainTables.h"
#include "Economy/CityDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/GroundPictureLoad.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Interface/GameWindow.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace paint_terrain;

namespace {

constexpr const char* kLayout = "PaintTerrain.win";
constexpr const char* kPaletteName = "GroundTerrain.tga";
// The panel stands at the top of the screen beside the editor's tool palette.
constexpr float kPlaceX = 0.055f;
constexpr int32_t kPaletteWidthCap = 512;
constexpr int32_t kVirtualKeyU = 'U';
constexpr int32_t kWholeMap = 99999;
constexpr int32_t kMapOverviewRedraw = 186;
constexpr int32_t kRedText = 223;
constexpr int32_t kGreenText = 224;
constexpr int32_t kBlueText = 225;
constexpr int32_t kBlurRadiusText = 226;
constexpr int32_t kPickedHeightFormat = 227;
constexpr int32_t kNoHeightText = 228;
// Open shows this text whatever kept the panel from becoming ready, a missing map included.
constexpr const char* kRefusal = "There is not enough memory to hold this map's colour map for painting.";

// Overlays of the world map the panel shows.
enum : int32_t {
    kFillPreviewOverlay = 23,
    kRiverOverlay = 24,
    kOceanOverlay = 25,
    kLandOverlay = 26,
    kLakeOverlay = 28,
    kNoWavesOverlay = 29,
    kAllDetailOverlay = 31,
    // The four detail overlays run in layer order, so button or layer n is shown by this number
    // plus n.
    kFirstDetailOverlay = 32,
    kLastDetailOverlay = 35,
    kCityBlockOverlay = 44,
};

// The choices every new panel starts with; each change is kept for the run.
struct PaintChoices {
    int32_t page = 0;
    int32_t brushType = 2;
    int32_t texture = 15;
    int32_t brushSize = 3;
    int32_t strength = 3;
    int32_t fillHeightMode = 2;
    int32_t blurRadius = 1;
    int32_t lakeShore = 1;
    int32_t waterHeight = 1;
    int32_t riverShore = 1;
    int32_t riverCarve = 1;
    // These weights sum to 99. BalanceSlotWeights turns them into 33, 33 and 34 the first time a
    // slot slider reports its position.
    PaintTerrainWindow::MixSlot slots[3] = {{0, 33}, {14, 33}, {17, 33}};
    uint32_t colour = 0x007F00;
    int32_t fillVariant = 0;
    int32_t detailMode = 0;
    int32_t shade = 0;
    int32_t waterKind = 0;
    int32_t noWaves = 0;
    int32_t cityBlock = 0;
    int32_t riverChoice = 0;
    int32_t mixSlot = 0;
    // kNoPickedHeight marks that no height has been picked yet; the next press on page 5 then
    // takes one from the map.
    float pickedHeight = float(PaintTerrainWindow::kNoPickedHeight);
    // Two sets of four layer weights from 0 to 1; the sliders show them in hundredths.
    float detailSets[2][4] = {{0.0f, 0.5f, 0.0f, 0.5f}, {0.0f, 0.2f, 0.0f, 0.1f}};
    int32_t detailSwitch = 1;
    int32_t alphaSwitch = 1;
};
PaintChoices gChoices;

// Set by the constructor and cleared by the destructor. The slider callback has no panel argument
// and finds the panel through this pointer.
PaintTerrainWindow* gptPaintTerrain = nullptr;
// FreeBuffers releases the blocks with FreeAndNull whichever allocator made them, so a replacement
// must hand out memory that FreeAndNull can release.
PaintTerrainWindow::Allocator gAllocator = &AllocateMemory;
int32_t gLastRiverX = -1;
int32_t gLastRiverY = -1;

bool CtrlHeld()
{
    return gptInputManager && (gptInputManager->GetFlags() & kFlagCtrl) != 0;
}

// The end is exclusive: a row of 3 that starts at 100 holds 100, 101 and 102.
bool InRow(int32_t id, int32_t first, int32_t count)
{
    return id >= first && id < first + count;
}

// A block of `count` items of T from the allocator, or null (also for a size past int32).
template <typename T>
T* AllocateBlock(int64_t count)
{
    // The size is worked out in 64 bits because the allocator takes an int32. A colour map of
    // 32768 × 16384 pixels needs 2147483648 bytes, one more than INT32_MAX, and is refused here
    // instead of wrapping.
    const int64_t bytes = count * int64_t(sizeof(T));
    if (count <= 0 || bytes > INT32_MAX)
        return nullptr;
    return static_cast<T*>(gAllocator(int32_t(bytes)));
}

} // namespace

// ---- The panel's life.

PaintTerrainWindow* PaintTerrainWindow::Open()
{
    // A constructor cannot return a failure, so the finished object is asked whether it is ready.
    auto* panel = CreateObject<PaintTerrainWindow>();
    if (panel && panel->IsReady())
        return panel;
    // No colour map to hold, or no memory for its copies: no panel, and the game window goes back
    // to mode 0.
    DestroyObject(panel);
    ShowMessageDialog(kRefusal, kDialogOk);
    return nullptr;
}

PaintTerrainWindow* PaintTerrainWindow::GetOpen()
{
    return gptPaintTerrain;
}

void PaintTerrainWindow::SetAllocator(Allocator allocator)
{
    // Null brings the default allocator back.
    gAllocator = allocator ? allocator : &AllocateMemory;
}

void PaintTerrainWindow::ResetRemembered()
{
    // Resets what the next panel starts with; a panel that is already open keeps its own members.
    gChoices = PaintChoices();
    gLastRiverX = gLastRiverY = -1;
}

// Slot 0 keeps its weight, slot 1 is cut to what slot 0 leaves, and slot 2 takes the rest. From
// 33, 33, 34, setting slot 0 to 80 gives 80, 20, 0. A weight given to slot 2 is replaced by the
// remainder.
void PaintTerrainWindow::BalanceSlotWeights(MixSlot* slots, int32_t slot, int32_t weight)
{
    slots[std::clamp(slot, 0, 2)].weight = std::clamp(weight, 0, 100);
    slots[0].weight = std::clamp(slots[0].weight, 0, 100);
    slots[1].weight = std::clamp(slots[1].weight, 0, 100 - slots[0].weight);
    slots[2].weight = 100 - slots[0].weight - slots[1].weight;
}

// Taking the cell also forgets it, so a second call gives -1, -1 until NoteRiverCell is called
// again. The caller tells "no cell" by those values, not by the result.
bool PaintTerrainWindow::TakeLastRiverCell(int32_t& x, int32_t& y)
{
    x = gLastRiverX;
    y = gLastRiverY;
    gLastRiverX = gLastRiverY = -1;
    return true;
}

void PaintTerrainWindow::NoteRiverCell(int32_t x, int32_t y)
{
    gLastRiverX = x;
    gLastRiverY = y;
}

PaintTerrainWindow::PaintTerrainWindow() : EditorToolPanel(kLayout, kPlaceX, 0.0f)
{
    // While this is set, UpdateButtons treats the strength, size and type rows as enabled and so
    // marks the starting choices.
    mConstructing = true;
    const PaintChoices& c = gChoices;
    mColour = c.colour;
    mFillVariant = c.fillVariant;
    mBrushType = c.brushType;
    mWaterKind = c.waterKind;
    mBrushSize = c.brushSize;
    mStrength = c.strength;
    mTexture = c.texture;
    mFillHeightMode = c.fillHeightMode;
    mMixSlot = c.mixSlot;
    mNoWaves = c.noWaves;
    mCityBlock = c.cityBlock;
    mRiverChoice = c.riverChoice;
    mDetailMode = c.detailMode;
    mShade = c.shade;
    mBlurRadius = c.blurRadius;
    mLakeShore = c.lakeShore;
    mWaterHeight = c.waterHeight;
    mRiverShore = c.riverShore;
    mRiverCarve = c.riverCarve;
    std::copy(std::begin(c.slots), std::end(c.slots), mSlots);
    // Must be set before InstallSliders, whose notifications reach the panel through this pointer.
    gptPaintTerrain = this;
    SetPage(c.page);
    LoadPalette();
    // On failure the half-made set of copies is freed at once; mPixels is null afterwards, so the
    // destructor does not unlock a map that was not locked.
    if (!AllocateBuffers()) {
        FreeBuffers();
        mConstructing = false;
        return;
    }
    // The state at opening becomes snapshot 0, the one Undo cannot go below while the ring has not
    // filled.
    PushUndo();
    ShowPageOverlay(false);
    InstallSliders();
    UpdateButtons();
    mConstructing = false;
}

PaintTerrainWindow::~PaintTerrainWindow()
{
    // Another panel may have taken the pointer since, and it must not lose it.
    if (gptPaintTerrain == this)
        gptPaintTerrain = nullptr;
    // Closing in the middle of a stroke skips EndStroke, so the count that OnViewPress raised is
    // lowered here.
    if (gptInputManager && mPainting)
        gptInputManager->keepEveryMove = std::max(0, gptInputManager->keepEveryMove - 1);
    WorldMap* map = gptGameMap;
    if (map) {
        const int32_t overlay = map->GetOverlayModeShown();
        // Limited to overlays this panel puts up, so one shown by something else stays on pages
        // outside 4 to 7.
        if (overlay == kFillPreviewOverlay || (overlay >= kAllDetailOverlay && overlay <= kLastDetailOverlay) ||
            (mPage >= 4 && mPage <= 7))
            map->ClearOverlay();
    }
    mPalettePixels.clear();
    // Noted before FreeBuffers, which sets mPixels to null.
    const bool held = mPixels != nullptr;
    FreeBuffers();
    if (map && held) {
        map->UnlockColorMap(0);
        if (gpdCityDB)
            gpdCityDB->AssignZonesToCities();
        map->ScanWaterChunks();
    }
    RefreshMapOverview();
}

// Gets every copy first and locks the colour map last, so running out of memory leaves nothing
// locked. After a failure the caller must run FreeBuffers, since some blocks may already exist.
bool PaintTerrainWindow::AllocateBuffers()
{
    WorldMap* map = gptGameMap;
    if (!map || map->GetCellsX() <= 0 || map->GetCellsY() <= 0)
        return false;
    int32_t width = 0, height = 0;
    map->GetColorMapSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    // Widened before the multiplication, so a large map cannot overflow int32 here.
    const int64_t pixels = int64_t(width) * height;
    mVertexCount = map->GetVertexCount();
    mBackup = AllocateBlock<uint32_t>(pixels);
    bool ok = mBackup != nullptr;
    // Each undo level holds one whole colour map and one byte per vertex for each detail layer.
    // The first failure ends both loops.
    for (int32_t n = 0; ok && n < kUndoDepth; ++n) {
        mUndoColour[n] = AllocateBlock<uint32_t>(pixels);
        ok = mUndoColour[n] != nullptr;
        for (int32_t layer = 0; ok && layer < kDetailLayers; ++layer) {
            mUndoDetail[n][layer] = AllocateBlock<uint8_t>(mVertexCount);
            ok = mUndoDetail[n][layer] != nullptr;
        }
    }
    if (!ok)
        return false;
    int32_t lockedWidth = 0, lockedHeight = 0;
    mPixels = map->LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, lockedWidth, lockedHeight);
    if (!mPixels)
        return false;
    // The copies were sized for the reported dimensions, so another locked size would make the
    // memcpy calls overrun. The lock is returned here because the destructor skips it once mPixels
    // is null.
    if (lockedWidth != width || lockedHeight != height) {
        map->UnlockColorMap(1);
        mPixels = nullptr;
        return false;
    }
    mWidth = width;
    mHeight = height;
    std::memcpy(mBackup, mPixels, size_t(pixels) * 4);
    const size_t cells = size_t(map->GetCellsX()) * size_t(map->GetCellsY());
    mDetailMask.assign(cells, 0);
    mFillMask.assign(cells, 0);
    mDepthSnapshot.assign(size_t(mVertexCount), 0);
    mVertexStamp.assign(size_t(mVertexCount), 0);
    // Half a colour-map pixel.
    mMainRadius0 = std::min(float(map->GetCellsX()) / float(width), float(map->GetCellsY()) / float(height)) * 0.5f;
    // SetPage sized the marker before mMainRadius0 was known, so the constructor needs it done
    // again.
    UpdateMarker();
    return true;
}

// Copes with a partly allocated set. It forgets mPixels without unlocking the map, which is the
// destructor's task.
void PaintTerrainWindow::FreeBuffers()
{
    FreeAndNull(mBackup);
    for (int32_t n = 0; n < kUndoDepth; ++n) {
        FreeAndNull(mUndoColour[n]);
        for (uint8_t*& layer : mUndoDetail[n])
            FreeAndNull(layer);
    }
    mUndoIndex = -1;
    mPixels = nullptr;
    mDetailMask.clear();
    mDepthSnapshot.clear();
    mVertexStamp.clear();
    mFillMask.clear();
}

// Any failure leaves mPalettePixels empty, and PaletteTexel then answers with grey, so the panel
// still opens without its palette.
void PaintTerrainWindow::LoadPalette()
{
    Texture* palette = nullptr;
    if (gptPackSystem && gptPackSystem->HasFile(kPaletteName, 0, nullptr)) {
        // Read as pixels, the palette keeps its 32-bit colours.
        GroundPictureLoad scope(kPaletteWidthCap);
        palette = gptPackSystem->GetTexture(kPaletteName, 0, 1, kDetailClassResident);
    }
    int32_t width = 0, height = 0;
    const uint32_t* pixels = palette ? palette->GetPixels32(width, height, 0) : nullptr;
    // The pixels are copied: the texture's own may be dropped while it is not drawn. A palette too
    // small for its tiles paints grey.
    if (pixels && width >= kTileSide * kTilesPerRow && height >= kTileSide) {
        mPalettePixels.assign(pixels, pixels + size_t(width) * size_t(height));
        mPaletteWidth = width;
        mPaletteHeight = height;
    }
    // The pixels have been copied by now, so the resource need not stay held while the panel is
    // open.
    if (palette && gptPackSystem)
        gptPackSystem->ReleaseResource(palette);
}

// ---- Undo.

void PaintTerrainWindow::PushUndo()
{
    // Called after a change, not before it: the snapshot at mUndoIndex matches the map as it now
    // stands, and the ones below it are the earlier states.
    WorldMap* map = gptGameMap;
    if (!mPixels || !map)
        return;
    // Only pointers move. The oldest level's blocks are reused for the new top, so a stroke
    // allocates nothing here and the blocks keep their single owner.
    if (mUndoIndex == kUndoDepth - 1) {
        // The ring is full: the oldest goes, the others move down.
        uint32_t* colour = mUndoColour[0];
        uint8_t* detail[kDetailLayers];
        std::copy(std::begin(mUndoDetail[0]), std::end(mUndoDetail[0]), detail);
        for (int32_t n = 0; n + 1 < kUndoDepth; ++n) {
            mUndoColour[n] = mUndoColour[n + 1];
            std::copy(std::begin(mUndoDetail[n + 1]), std::end(mUndoDetail[n + 1]), mUndoDetail[n]);
        }
        mUndoColour[kUndoDepth - 1] = colour;
        std::copy(std::begin(detail), std::end(detail), mUndoDetail[kUndoDepth - 1]);
    } else {
        ++mUndoIndex;
    }
    std::memcpy(mUndoColour[mUndoIndex], mPixels, size_t(mWidth) * size_t(mHeight) * 4);
    for (int32_t layer = 0; layer < kDetailLayers; ++layer) {
        const uint8_t* source = map->GetDetailMap(layer);
        if (source)
            std::memcpy(mUndoDetail[mUndoIndex][layer], source, size_t(mVertexCount));
    }
}

// The top snapshot equals the present state, so going back means stepping down first and then
// copying. After three strokes the index is 3 and Undo restores snapshot 2. The next PushUndo
// overwrites the level stepped away from, so there is no redo.
void PaintTerrainWindow::Undo()
{
    WorldMap* map = gptGameMap;
    if (!mPixels || !map || mUndoIndex <= 0)
        return;
    --mUndoIndex;
    std::memcpy(mPixels, mUndoColour[mUndoIndex], size_t(mWidth) * size_t(mHeight) * 4);
    for (int32_t layer = 0; layer < kDetailLayers; ++layer) {
        uint8_t* target = map->GetDetailMap(layer);
        if (target)
            std::memcpy(target, mUndoDetail[mUndoIndex][layer], size_t(mVertexCount));
    }
    map->CommitColorMapRect(0, 0, mWidth + 1, mHeight + 1);
    RefreshMapOverview();
}

// ---- Choices.

void PaintTerrainWindow::SetPage(int32_t page)
{
    // Remembered as well as set, so the next panel opens on the same page.
    mPage = gChoices.page = std::clamp(page, 0, kPages - 1);
    for (int32_t p = 0; p < kPages; ++p)
        SendControl(p == mPage ? kCommandSetGroupBits : kCommandClearGroupBits, kFirstPageGroup + p, 1, 0, 0);
    // Pages 4 to 7 work with type 0, and pages 3 and 8 with types 0 to 2. The corrected type is
    // remembered too, so going back to page 0 does not bring the old one back.
    if (mPage >= 4 && mPage <= 7)
        mBrushType = gChoices.brushType = 0;
    else if ((mPage == 3 || mPage == 8) && mBrushType > 2)
        mBrushType = gChoices.brushType = 2;
    UpdateButtons();
    ShowPageOverlay(true);
    UpdateMarker();
}

void PaintTerrainWindow::SetBrushSize(int32_t index)
{
    mBrushSize = gChoices.brushSize = std::clamp(index, 0, kSizes - 1);
    UpdateMarker();
}

void PaintTerrainWindow::SetBrushType(int32_t type)
{
    mBrushType = gChoices.brushType = std::clamp(type, 0, 5);
    UpdateMarker();
}

// The radius in cells for the marker on the ground. Type 1 shows a fixed 0.75 whatever the size.
// StrokeStep picks its own radius from the tables, so a change to the river or main radii here
// must be matched there.
float PaintTerrainWindow::GetBrushRadius() const
{
    const int32_t size = mBrushSize;
    if (mBrushType == 1)
        return kMainRadii[2];
    switch (mPage) {
    case 2:
    case 3: return kDetailRadii[size];
    case 4: return kRiverRadii[size];
    case 6: return kCityBlockRadii[size];
    case 7: return kNoWavesRadii[size];
    default: return size == 0 ? mMainRadius0 : kMainRadii[size];
    }
}

void PaintTerrainWindow::UpdateMarker()
{
    if (Scene* scene = GetWorldScene())
        scene->SetMarkerSize(GetBrushRadius() + 0.01f);
}

// Shows the overlay that belongs to the page. For a page that has none, `clear` decides whether
// the overlay on screen goes: SetPage passes true, the constructor false.
void PaintTerrainWindow::ShowPageOverlay(bool clear)
{
    WorldMap* map = gptGameMap;
    if (!map)
        return;
    int32_t overlay = 0;
    switch (mPage) {
    case 4: overlay = kRiverOverlay; break;
    case 5: overlay = mWaterKind == 0 ? kOceanOverlay : mWaterKind == 1 ? kLandOverlay : kLakeOverlay; break;
    case 6: overlay = kCityBlockOverlay; break;
    case 7: overlay = kNoWavesOverlay; break;
    default: break;
    }
    if (overlay)
        map->SetOverlay(overlay, 0, 0, 0, nullptr, 0, 0, kWholeMap, kWholeMap);
    else if (clear && map->GetOverlayModeShown() != 0)
        map->ClearOverlay();
}

// Brings the controls in line with the members and gChoices without changing any choice, so it may
// be called after every change. The fill preview is the one thing on the map that it can take
// away.
void PaintTerrainWindow::UpdateButtons()
{
    const auto enabled = [this](int32_t id) {
        const Control* control = FindControl(id);
        return mConstructing || (control && control->IsEnabled());
    };
    MarkChoice(kFirstTextureButton, kTextures, kFirstTextureButton + mTexture);
    MarkChoice(kFirstPageButton, kPages, kFirstPageButton + mPage);
    // On pages 4 to 7 the strength row is left unmarked by this call.
    if (enabled(kFirstStrengthButton) && !(mPage >= 4 && mPage <= 7))
        MarkChoice(kFirstStrengthButton, kSizes, kFirstStrengthButton + mStrength);
    if (enabled(kFirstSizeButton))
        MarkChoice(kFirstSizeButton, kSizes, kFirstSizeButton + mBrushSize);
    if (enabled(kFirstTypeButton))
        MarkChoice(kFirstTypeButton, 6, kFirstTypeButton + mBrushType);
    MarkChoice(kFirstRiverButton, 3, kFirstRiverButton + mRiverChoice);
    MarkChoice(kFirstAlphaButton, 2, kFirstAlphaButton + mAlphaChoice);
    MarkChoice(kFirstCityBlockButton, 2, kFirstCityBlockButton + mCityBlock);
    MarkChoice(kFirstNoWavesButton, 2, kFirstNoWavesButton + mNoWaves);
    MarkChoice(kFirstWaterButton, 3, kFirstWaterButton + mWaterKind);
    MarkChoice(kFirstShadeButton, 2, kFirstShadeButton + mShade);
    MarkChoice(kFirstDetailModeButton, 4, kFirstDetailModeButton + mDetailMode);
    MarkChoice(kFirstFillHeightButton, 3, kFirstFillHeightButton + mFillHeightMode);
    MarkChoice(kFirstSlotButton, 3, kFirstSlotButton + mMixSlot);
    // A row of one button serves as a switch: passing 0 as the chosen id matches no button and
    // leaves it unmarked.
    MarkChoice(kAlphaSwitch, 1, gChoices.alphaSwitch ? kAlphaSwitch : 0);
    MarkChoice(kDetailSwitch, 1, gChoices.detailSwitch ? kDetailSwitch : 0);
    MarkChoice(kRiverShoreSwitch, 1, mRiverShore ? kRiverShoreSwitch : 0);
    MarkChoice(kRiverCarveSwitch, 1, mRiverCarve ? kRiverCarveSwitch : 0);
    MarkChoice(kLakeShoreSwitch, 1, mLakeShore ? kLakeShoreSwitch : 0);
    MarkChoice(kWaterHeightSwitch, 1, mWaterHeight ? kWaterHeightSwitch : 0);

    const int32_t overlay = gptGameMap ? gptGameMap->GetOverlayModeShown() : 0;
    for (int32_t n = 0; n < 4; ++n) {
        const bool shown = overlay == kFirstDetailOverlay + n || overlay == kAllDetailOverlay;
        SendControl(shown ? kCommandSetState : kCommandClearState, kFirstOverlayButton + n, kStateVisible, 0, 0);
    }
    char height[32], text[128];
    const float picked = gChoices.pickedHeight;
    // An exact comparison works because the mark is stored as this same converted constant.
    if (picked == float(kNoPickedHeight))
        std::snprintf(height, sizeof height, "%s", GetText(kNoHeightText));
    else
        std::snprintf(height, sizeof height, "%d", int32_t(picked));
    SetText(kPickedHeightText, FormatText(text, int32_t(sizeof text), GetText(kPickedHeightFormat), height));

    if (const Control* fill = FindControl(kFillGroupControl))
        SendControl(mBrushType == 1 ? kCommandSetGroupBits : kCommandClearGroupBits, fill->record.group, 1, 0, 0);
    if (const Control* mix = FindControl(kMixGroupControl))
        SendControl(mBrushType == 4 || mBrushType == 5 ? kCommandSetGroupBits : kCommandClearGroupBits,
                    mix->record.group, 1, 0, 0);
    // mColour carries no alpha, so the swatch is given full opacity here.
    SendControl(kImageSetPanelColour, kColourSwatch, intptr_t(0xFF000000u | mColour), 0, 0);
    if (mBrushType != 1 && overlay == kFillPreviewOverlay && gptGameMap)
        gptGameMap->ClearOverlay();
    for (int32_t n = 0; n < 3; ++n)
        SendControl(kImageSetFrame, kFirstSlotFrame + n, mSlots[n].texture + 10, 0, 0);
    // Mode 0 shows the first set of weights, mode 1 shows both, and modes 2 and 3 show neither.
    const bool firstSet = mDetailMode == 0 || mDetailMode == 1, secondSet = mDetailMode == 1;
    // Each detail weight row: the slider, its value (10 ids higher) and its name (14 ids higher).
    for (int32_t n = 0; n < 4; ++n)
        for (const int32_t offset : {0, 10, 14}) {
            SendControl(firstSet ? kCommandSetState : kCommandClearState, kFirstDetailSlider + offset + n,
                        kStateVisible, 0, 0);
            SendControl(secondSet ? kCommandSetState : kCommandClearState, kFirstSecondDetailSlider + offset + n,
                        kStateVisible, 0, 0);
        }
}

bool PaintTerrainWindow::IsDetailSwitchOn()
{
    return gChoices.detailSwitch != 0;
}

bool PaintTerrainWindow::IsAlphaSwitchOn()
{
    return gChoices.alphaSwitch != 0;
}

const float* PaintTerrainWindow::DetailSet(int32_t set)
{
    // The lowest bit alone is used, which keeps the index at 0 or 1.
    return gChoices.detailSets[set & 1];
}

void PaintTerrainWindow::SetPickedHeight(float height)
{
    gChoices.pickedHeight = height;
}

float PaintTerrainWindow::GetPickedHeight() const
{
    return gChoices.pickedHeight;
}

// The corners are inclusive colour-map pixels. Right after a press and before any painting they
// are 0, 0, -1, -1, which means empty.
void PaintTerrainWindow::GetDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = mDirty[0], y0 = mDirty[1], x1 = mDirty[2], y1 = mDirty[3];
}

// Takes a position in cells. With 512 cells on 1024 pixels, x = 10.3 becomes 20.6 and reads column
// 20.
uint32_t PaintTerrainWindow::PickColour(float x, float z) const
{
    const WorldMap* map = gptGameMap;
    if (!mPixels || !map)
        return 0;
    const float px = x * float(mWidth) / float(map->GetCellsX()), pz = z * float(mHeight) / float(map->GetCellsY());
    // Written as a negated test so that a NaN coordinate is refused too; it would pass a test for
    // being outside.
    if (!(px >= 0.0f && pz >= 0.0f && px < float(mWidth) && pz < float(mHeight)))
        return 0;
    return mPixels[size_t(pz) * size_t(mWidth) + size_t(px)];
}

void PaintTerrainWindow::SetText(int32_t id, const char* text)
{
    SendControl(kTextSetEvery, id, reinterpret_cast<intptr_t>(text), 0, 0);
}

void PaintTerrainWindow::SetSlider(int32_t id, int32_t position)
{
    SendControl(kSliderSetPosition, id, position, 0, 0);
}

void PaintTerrainWindow::RefreshMapOverview()
{
    if (gptGameWindow)
        gptGameWindow->SendControl(kMapOverviewRedraw, GameWindow::kMapOverview, 0, 0, 0);
}

// Finds the row an id belongs to, updates the member and its remembered copy, and refreshes the
// buttons. False means the id is none of the panel's choices, and HandleEvent then passes the
// event on.
bool PaintTerrainWindow::Choose(int32_t id)
{
    PaintChoices& c = gChoices;
    if (InRow(id, kFirstTextureButton, kPaletteButtons)) {
        // The palette has more buttons than textures; the surplus ones are swallowed without
        // effect.
        if (id >= kFirstTextureButton + kTextures)
            return true;
        const int32_t texture = id - kFirstTextureButton;
        // With the two mixing types a click on the palette fills the selected slot and leaves the
        // plain texture alone.
        if (mBrushType == 4 || mBrushType == 5) {
            mSlots[mMixSlot].texture = texture;
            std::copy(std::begin(mSlots), std::end(mSlots), c.slots);
        } else {
            mTexture = c.texture = texture;
            mFillVariant = c.fillVariant = 0;
        }
    } else if (id == kAlphaSwitch) {
        c.alphaSwitch = !c.alphaSwitch;
    } else if (id == kDetailSwitch) {
        c.detailSwitch = !c.detailSwitch;
    } else if (InRow(id, kFirstStrengthButton, kSizes)) {
        mStrength = c.strength = id - kFirstStrengthButton;
    } else if (InRow(id, kFirstSizeButton, kSizes)) {
        SetBrushSize(id - kFirstSizeButton);
    } else if (InRow(id, kFirstTypeButton, 6)) {
        SetBrushType(id - kFirstTypeButton);
    } else if (InRow(id, kFirstPageButton, kPages)) {
        SetPage(id - kFirstPageButton);
        // SetPage has already refreshed the buttons.
        return true;
    } else if (InRow(id, kFirstVariantButton, 4)) {
        mFillVariant = c.fillVariant = id - kFirstVariantButton;
    } else if (InRow(id, kFirstRiverButton, 3)) {
        mRiverChoice = c.riverChoice = id - kFirstRiverButton;
        ShowPageOverlay(false);
        UpdateMarker();
    } else if (InRow(id, kFirstAlphaButton, 2)) {
        // Unlike its neighbours, this choice is not copied to gChoices, so it lasts as long as the
        // panel.
        mAlphaChoice = id - kFirstAlphaButton;
    } else if (InRow(id, kFirstCityBlockButton, 2)) {
        mCityBlock = c.cityBlock = id - kFirstCityBlockButton;
    } else if (InRow(id, kFirstNoWavesButton, 2)) {
        mNoWaves = c.noWaves = id - kFirstNoWavesButton;
    } else if (InRow(id, kFirstWaterButton, 3)) {
        mWaterKind = c.waterKind = id - kFirstWaterButton;
        ShowPageOverlay(false);
    } else if (id == kRiverShoreSwitch) {
        mRiverShore = c.riverShore = !mRiverShore;
    } else if (id == kRiverCarveSwitch) {
        mRiverCarve = c.riverCarve = !mRiverCarve;
    } else if (id == kLakeShoreSwitch) {
        mLakeShore = c.lakeShore = !mLakeShore;
    } else if (id == kWaterHeightSwitch) {
        mWaterHeight = c.waterHeight = !mWaterHeight;
    } else if (InRow(id, kFirstShadeButton, 2)) {
        mShade = c.shade = id - kFirstShadeButton;
    } else if (InRow(id, kFirstDetailModeButton, 4)) {
        mDetailMode = c.detailMode = id - kFirstDetailModeButton;
    } else if (InRow(id, kFirstOverlayButton, 4)) {
        if (WorldMap* map = gptGameMap) {
            const int32_t overlay = kFirstDetailOverlay + (id - kFirstOverlayButton);
            // Pressing the button of the overlay on screen turns it off.
            if (map->GetOverlayModeShown() == overlay)
                map->ClearOverlay();
            else
                map->SetOverlay(overlay, 0, 0, 0, nullptr, 0, 0, kWholeMap, kWholeMap);
        }
    } else if (InRow(id, kFirstFillHeightButton, 3)) {
        mFillHeightMode = c.fillHeightMode = id - kFirstFillHeightButton;
    } else if (InRow(id, kFirstSlotButton, 3)) {
        mMixSlot = c.mixSlot = id - kFirstSlotButton;
    } else {
        return false;
    }
    UpdateButtons();
    return true;
}

// ---- Sliders.

void OnPaintSlider(Slider* slider, int32_t position)
{
    if (gptPaintTerrain && slider)
        gptPaintTerrain->OnSlider(slider->GetId(), position);
}

// The callback goes in before the position, so that the notification reaches OnSlider and fills in
// the text beside each slider.
void PaintTerrainWindow::InstallSliders()
{
    const auto install = [this](int32_t id, int32_t position) {
        SendControl(kSliderSetChangeCallback, id, reinterpret_cast<intptr_t>(&OnPaintSlider), 0, 0);
        SendControl(kSliderSetPositionAndNotify, id, position, 0, 0);
    };
    for (int32_t n = 0; n < 3; ++n)
        install(kFirstSlotSlider + n, mSlots[n].weight);
    install(kRedSlider, int32_t((mColour >> 16) & 0xFF));
    install(kGreenSlider, int32_t((mColour >> 8) & 0xFF));
    install(kBlueSlider, int32_t(mColour & 0xFF));
    for (int32_t n = 0; n < 4; ++n) {
        // Rounded rather than cut, because a stored fraction times 100 may land just under the
        // whole number and would lose a step.
        install(kFirstDetailSlider + n, int32_t(std::lround(gChoices.detailSets[0][n] * 100.0f)));
        install(kFirstSecondDetailSlider + n, int32_t(std::lround(gChoices.detailSets[1][n] * 100.0f)));
    }
    // The slider starts at 0 while the smallest radius is 1; OnSlider adds the 1 back.
    install(kBlurSlider, mBlurRadius - 1);
}

void PaintTerrainWindow::OnSlider(int32_t id, int32_t position)
{
    // Set while the code itself moves sliders. Without it, a notification from one of those moves
    // would run this method again halfway through an update.
    if (mSliderGuard)
        return;
    char text[64];
    if (InRow(id, kFirstSlotSlider, 3)) {
        // The three weights always sum to 100.
        BalanceSlotWeights(mSlots, id - kFirstSlotSlider, position);
        // All three sliders are moved, as balancing may have changed slots the user did not touch.
        mSliderGuard = true;
        for (int32_t n = 0; n < 3; ++n) {
            SetSlider(kFirstSlotSlider + n, mSlots[n].weight);
            std::snprintf(text, sizeof text, "%d%%", mSlots[n].weight);
            SetText(kFirstSlotSlider + n + 3, text);
        }
        mSliderGuard = false;
        std::copy(std::begin(mSlots), std::end(mSlots), gChoices.slots);
        return;
    }
    // The channel's bit position in 0xRRGGBB, or -1 for another slider. Green at 200 turns
    // 0x007F00 into 0x00C800, with the other two channels kept.
    const int32_t channel = id == kRedSlider ? 16 : id == kGreenSlider ? 8 : id == kBlueSlider ? 0 : -1;
    if (channel >= 0) {
        const uint32_t value = uint32_t(std::clamp(position, 0, 255));
        mColour = gChoices.colour = (mColour & ~(0xFFu << channel)) | (value << channel);
        const int32_t format = id == kRedSlider ? kRedText : id == kGreenSlider ? kGreenText : kBlueText;
        char number[16];
        std::snprintf(number, sizeof number, "%u", value);
        // The label of a colour slider has the id just below the slider's own.
        SetText(id - 1, FormatText(text, int32_t(sizeof text), GetText(format), number));
        SendControl(kImageSetPanelColour, kColourSwatch, intptr_t(0xFF000000u | mColour), 0, 0);
        return;
    }
    const int32_t set = InRow(id, kFirstDetailSlider, 4) ? 0 : InRow(id, kFirstSecondDetailSlider, 4) ? 1 : -1;
    if (set >= 0) {
        const int32_t layer = id - (set == 0 ? kFirstDetailSlider : kFirstSecondDetailSlider);
        gChoices.detailSets[set][layer] = float(std::clamp(position, 0, 100)) / 100.0f;
        std::snprintf(text, sizeof text, "%.2f", double(gChoices.detailSets[set][layer]));
        SetText(id + 10, text);
        return;
    }
    if (id == kBlurSlider) {
        // Positions 0, 1 and 2 give radii 1, 2 and 3.
        mBlurRadius = gChoices.blurRadius = std::max(position, 0) + 1;
        char number[16];
        std::snprintf(number, sizeof number, "%d", mBlurRadius);
        SetText(kBlurText, FormatText(text, int32_t(sizeof text), GetText(kBlurRadiusText), number));
    }
}

// ---- Events.

int32_t PaintTerrainWindow::PreviewEvent(UIEvent& event)
{
    if (event.code != kEventKeyDown || !mPixels)
        return kEventPassOn;
    const int32_t key = int32_t(event.value) & 0xFF;
    if (key == kVirtualKeyU) {
        Undo();
        return kEventConsumed;
    }
    // The letters below switch overlays on the detail page alone; elsewhere they are passed on.
    if (mPage != 3)
        return kEventPassOn;
    static constexpr struct {
        int32_t key, overlay;
    } kKeys[] = {{'A', kAllDetailOverlay}, {'R', 32}, {'D', 33}, {'G', 34}, {'C', 35}};
    for (const auto& k : kKeys) {
        if (k.key != key)
            continue;
        if (WorldMap* map = gptGameMap) {
            if (map->GetOverlayModeShown() == k.overlay)
                map->ClearOverlay();
            else
                map->SetOverlay(k.overlay, 0, 0, 0, nullptr, 0, 0, kWholeMap, kWholeMap);
        }
        UpdateButtons();
        return kEventConsumed;
    }
    return kEventPassOn;
}

// Routes events by whether a stroke is running. Moves drive either the fill preview or the stroke,
// a press goes to OnViewPress or Choose, and a click undoes or ends the stroke. Without locked
// pixels or a map it passes everything on.
int32_t PaintTerrainWindow::HandleEvent(UIEvent& event)
{
    WorldMap* map = gptGameMap;
    if (!mPixels || !map)
        return kEventPassOn;
    switch (event.code) {
    case kEventPointerMoved: {
        if (!TakeMove(event))
            return kEventPassOn;
        float x, z;
        const bool hit = PickTerrainPoint(x, z) != 0;
        if (!mPainting) {
            if (!hit) {
                if (map->GetOverlayModeShown() == kFillPreviewOverlay)
                    map->ClearOverlay();
            } else if (mBrushType == 1 && mFillHeightMode != 0) {
                // The hover call ends in false where the press passes true. Ctrl flips the
                // argument before it in both places.
                Fill(x, z, !CtrlHeld(), false);
                // A preview already on screen is redrawn from the mask; otherwise the overlay has
                // to be set up first.
                if (map->GetOverlayModeShown() == kFillPreviewOverlay)
                    map->DrawOverlay(mFillMask.data());
                else
                    map->SetOverlay(kFillPreviewOverlay, 0, 0, 0, mFillMask.data(), 0, 0, kWholeMap, kWholeMap);
            }
            return kEventPassOn;
        }
        RunLoadingPump();
        // Both sources are joined, so a button that either one reports as down counts as down.
        const uint32_t flags = event.flags | (gptInputManager ? gptInputManager->GetFlags() : 0u);
        if ((flags & kFlagLeftButton) && !(flags & kFlagRightButton)) {
            // This river choice acts on the press alone; dragging adds nothing to it.
            if (mPage == 4 && mRiverChoice == 2)
                return kEventConsumed;
            // A move that misses the ground does not end the stroke. The next hit carries on from
            // the last accepted point.
            if (hit)
                PaintStep(x, z, false);
            return kEventPassOn;
        }
        // Reached when the left button is up or the right one is down, so a stroke also ends if
        // its release never arrived as a click on the view.
        EndStroke();
        return kEventPassOn;
    }
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        if (id == kControlGameView)
            return OnViewPress(event);
        return Choose(id) ? kEventConsumed : kEventPassOn;
    }
    case kEventControlClicked: {
        const int32_t id = SourceControlId(event);
        if (id == kUndoButton) {
            Undo();
            return kEventConsumed;
        }
        if (id == kControlGameView && mPainting) {
            EndStroke();
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    default: return kEventPassOn;
    }
}

// Tries the cases in order: Ctrl picks weights or a colour, type 1 fills, page 5 may pick a
// height, and what is left starts a stroke. Cases that return early must do so before mPainting is
// set, or a later move would paint.
int32_t PaintTerrainWindow::OnViewPress(const UIEvent& event)
{
    WorldMap* map = gptGameMap;
    float x, z;
    if (!PickTerrainPoint(x, z) || (event.flags & kFlagRightButton))
        return kEventConsumed;
    const bool ctrl = CtrlHeld() || (event.flags & kFlagCtrl);
    if (ctrl && mBrushType != 1 && mPage == 3) {
        // Rounds to the nearest vertex: x = 10.6 reads vertex 11.
        const int32_t vx = int32_t(x + 0.5f), vz = int32_t(z + 0.5f);
        for (int32_t layer = 0; layer < kDetailLayers; ++layer) {
            gChoices.detailSets[0][layer] = map->GetDetailDensity(vx, vz, layer);
            SetSlider(kFirstDetailSlider + layer, int32_t(std::lround(gChoices.detailSets[0][layer] * 100.0f)));
        }
        mDetailMode = gChoices.detailMode = 0;
        UpdateButtons();
        return kEventConsumed;
    }
    if (ctrl && mBrushType != 1 && mPage == 1) {
        const uint32_t pixel = PickColour(x, z);
        mColour = gChoices.colour = pixel & 0xFFFFFFu;
        // Without the guard, each slider moved here could report back and write its channel again.
        mSliderGuard = true;
        SetSlider(kRedSlider, int32_t((mColour >> 16) & 0xFF));
        SetSlider(kGreenSlider, int32_t((mColour >> 8) & 0xFF));
        SetSlider(kBlueSlider, int32_t(mColour & 0xFF));
        mSliderGuard = false;
        UpdateButtons();
        return kEventConsumed;
    }
    if (mBrushType == 1) {
        // The fill is complete in one press, so it pushes its own snapshot and does not go through
        // EndStroke.
        std::memcpy(mBackup, mPixels, size_t(mWidth) * size_t(mHeight) * 4);
        Fill(x, z, !ctrl, true);
        PushUndo();
        return kEventConsumed;
    }
    // A first press with no height picked takes one and goes on to paint; with Shift it takes the
    // height and stops there.
    if (mPage == 5 && (IsShiftHeld() || gChoices.pickedHeight == float(kNoPickedHeight))) {
        gChoices.pickedHeight = map->GetVertexHeight(int32_t(x), int32_t(z));
        UpdateButtons();
        if (IsShiftHeld())
            return kEventConsumed;
    }
    // Raised once per stroke; EndStroke, or the destructor during a stroke, lowers it again.
    if (gptInputManager)
        ++gptInputManager->keepEveryMove;
    mPainting = 1;
    mStrokeX.clear();
    mStrokeZ.clear();
    // StrokeStep restores from this copy before each repaint and BlurColour reads it, so it must
    // hold the pixels from before the first step.
    std::memcpy(mBackup, mPixels, size_t(mWidth) * size_t(mHeight) * 4);
    mDirty[0] = mDirty[1] = 0;
    mDirty[2] = mDirty[3] = -1;
    mFlowX = mFlowZ = 0;
    std::fill(mDetailMask.begin(), mDetailMask.end(), uint8_t(0));
    mDepthTaken = false;
    // The first step starts and ends at the press point, so its distance is zero.
    mPrevX = x;
    mPrevZ = z;
    PaintStep(x, z, true);
    return kEventPassOn;
}

// Does nothing when no stroke runs, so both the click and the move that notice a released button
// may call it without pushing two snapshots.
void PaintTerrainWindow::EndStroke()
{
    if (!mPainting)
        return;
    if (gptInputManager)
        gptInputManager->keepEveryMove = std::max(0, gptInputManager->keepEveryMove - 1);
    mPainting = 0;
    RefreshMapOverview();
    PushUndo();
}

// Pages 3, 6 and 7 have painters of their own, which get just the position. The other pages share
// StrokeStep, where `first` lets the press through the minimum distance.
void PaintTerrainWindow::PaintStep(float x, float z, bool first)
{
    switch (mPage) {
    case 3: PaintDetail(x, z); break;
    case 6: PaintCityBlocking(x, z); break;
    case 7: PaintNoWaves(x, z); break;
    default: StrokeStep(x, z, first); break;
    }
}
