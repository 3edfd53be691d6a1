#pragma once
// The terrain painting tool ("PaintTerrain.win"), the panel of the game window's mode 21. Ten
// pages say what a stroke paints: 0 ground texture, 1 colour, 2 alpha, 3 detail layers, 4 rivers,
// 5 water, 6 city blocking, 7 no waves, 8 light and shade, 9 blur. The brush type says how: 0 hard,
// 1 a fill of the whole map masked by height, 2 soft, 3 and 4 building up at a quarter (4 mixing
// three textures), 5 scattering the mix and softening it.
//
// While the panel is open it holds the terrain's colour map locked as one buffer, which it writes
// back when it closes. A stroke runs from the press on the 3D view to its click; its points are
// interpolated along the pointer's path and the whole stroke is repainted from its start at each
// step, so a stroke crossing itself does not add up (types 3 and 4 do). Every stroke and fill is
// kept in a ring of ten undo states. Every choice is remembered for the run.

#include "Editor/EditorToolPanel.h"

#include <cstdint>
#include <vector>

class PaintTerrainWindow : public EditorToolPanel {
public:
    static constexpr int32_t kMode = 21;
    static constexpr int32_t kPages = 10;
    static constexpr int32_t kTextures = 32;
    static constexpr int32_t kSizes = 7;
    static constexpr int32_t kUndoDepth = 10;
    static constexpr int32_t kDetailLayers = 4;
    static constexpr int32_t kTileSide = 64;
    static constexpr int32_t kTilesPerRow = 8;
    static constexpr int32_t kNoPickedHeight = -9999;

    // Control ids.
    static constexpr int32_t kFirstTextureButton = 10001;
    static constexpr int32_t kPaletteButtons = 40;
    static constexpr int32_t kUndoButton = 10101;
    static constexpr int32_t kAlphaSwitch = 10103;
    static constexpr int32_t kDetailSwitch = 10104;
    static constexpr int32_t kFirstStrengthButton = 10201;
    static constexpr int32_t kFirstSizeButton = 10301;
    static constexpr int32_t kFirstTypeButton = 10401;
    static constexpr int32_t kFirstPageButton = 10451;
    static constexpr int32_t kFirstPageGroup = 10461;
    static constexpr int32_t kFirstVariantButton = 10501;
    static constexpr int32_t kBlurText = 10508;
    static constexpr int32_t kFirstRiverButton = 10509;
    static constexpr int32_t kFirstAlphaButton = 10513;
    static constexpr int32_t kFirstCityBlockButton = 10515;
    static constexpr int32_t kFirstNoWavesButton = 10517;
    static constexpr int32_t kFirstWaterButton = 10519;
    static constexpr int32_t kPickedHeightText = 10522;
    static constexpr int32_t kRiverShoreSwitch = 10523;
    static constexpr int32_t kRiverCarveSwitch = 10524;
    static constexpr int32_t kLakeShoreSwitch = 10525;
    static constexpr int32_t kWaterHeightSwitch = 10526;
    static constexpr int32_t kFirstShadeButton = 10527;
    static constexpr int32_t kBlurSlider = 10529;
    static constexpr int32_t kFirstDetailSlider = 10530;
    static constexpr int32_t kFirstSecondDetailSlider = 10550;
    static constexpr int32_t kRedSlider = 10572;
    static constexpr int32_t kGreenSlider = 10574;
    static constexpr int32_t kBlueSlider = 10576;
    static constexpr int32_t kFirstDetailModeButton = 10580;
    static constexpr int32_t kFirstOverlayButton = 10596;
    static constexpr int32_t kColourSwatch = 10602;
    static constexpr int32_t kFillGroupControl = 10603;
    static constexpr int32_t kFirstFillHeightButton = 10701;
    static constexpr int32_t kMixGroupControl = 10801;
    static constexpr int32_t kFirstSlotSlider = 10802;
    static constexpr int32_t kFirstSlotButton = 10808;
    static constexpr int32_t kFirstSlotFrame = 10811;

    // One texture of the mix of brush types 4 and 5, with its weight in percent.
    struct MixSlot {
        int32_t texture;
        int32_t weight;
    };

    PaintTerrainWindow();
    ~PaintTerrainWindow() override;

    // The panel of mode 21, or null when the colour map cannot be held or its copies cannot be
    // allocated: then a message says so and the caller goes back to mode 0.
    static PaintTerrainWindow* Open();
    // The open panel, null when none.
    static PaintTerrainWindow* GetOpen();
    // The buffers' allocator (AllocateMemory unless a test refuses).
    using Allocator = void* (*)(int32_t size);
    static void SetAllocator(Allocator allocator);
    // The choices every panel starts with, back to their values at program start.
    static void ResetRemembered();
    // Slot `slot` takes the weight (0-100); the others follow so that the three sum to 100: weight
    // 1 at most 100 − weight 0, weight 2 the rest.
    static void BalanceSlotWeights(MixSlot* slots, int32_t slot, int32_t weight);
    // The last river cell a stroke made (x -1 when none), handed over and reset.
    static bool TakeLastRiverCell(int32_t& x, int32_t& y);

    int32_t PreviewEvent(UIEvent& event) override;
    int32_t HandleEvent(UIEvent& event) override;

    void SetPage(int32_t page);
    void SetBrushSize(int32_t index);
    void SetBrushType(int32_t type);
    // Shows the page's overlay; other pages clear the overlay when `clear` is set.
    void ShowPageOverlay(bool clear);
    void UpdateButtons();
    // The colour-map pixel under the cell point, 0 outside.
    uint32_t PickColour(float x, float z) const;
    void PushUndo();
    void Undo();

    // One step of the stroke at the point (cells); `first` for the press.
    void StrokeStep(float x, float z, bool first);
    // The fill of brush type 1 at the point; without `apply` only the preview mask is made.
    void Fill(float x, float z, bool flood, bool apply);

    bool IsReady() const { return mPixels != nullptr; }
    // The held colour map, W × H pixels.
    const uint32_t* GetPixels() const { return mPixels; }
    int32_t GetColourMapWidth() const { return mWidth; }
    int32_t GetColourMapHeight() const { return mHeight; }
    int32_t GetPage() const { return mPage; }
    int32_t GetBrushType() const { return mBrushType; }
    int32_t GetBrushSize() const { return mBrushSize; }
    int32_t GetFillVariant() const { return mFillVariant; }
    uint32_t GetColour() const { return mColour; }
    const MixSlot* GetMixSlots() const { return mSlots; }
    int32_t GetUndoIndex() const { return mUndoIndex; }
    size_t GetStrokePointCount() const { return mStrokeX.size(); }
    float GetPickedHeight() const;
    void GetDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    const uint8_t* GetFillMask() const { return mFillMask.data(); }
    // The brush radius (cells) the current page and size paint with.
    float GetBrushRadius() const;

private:
    bool AllocateBuffers();
    void FreeBuffers();
    void LoadPalette();
    void InstallSliders();
    bool Choose(int32_t id);
    int32_t OnViewPress(const UIEvent& event);
    void EndStroke();
    void PaintStep(float x, float z, bool first);
    void UpdateMarker();
    void SetText(int32_t id, const char* text);
    void SetSlider(int32_t id, int32_t position);
    void RefreshMapOverview();

    // The colour-map brush over the stroke points (cells), radius R (cells), strength s.
    void PaintStroke(float radius, float strength);
    // The rivers and lakes of pages 4 and 5 along the stroke points, with the shore tint.
    void WalkWater(float radius);
    void PaintWaterCells(int32_t px, int32_t pz);
    // Pages 4 and 5 after the brush: the ground texture rebuilt, the overlay and terrain updated.
    void FinishWater(float radius);
    static bool IsDetailSwitchOn();
    static bool IsAlphaSwitchOn();
    static const float* DetailSet(int32_t set);
    static void NoteRiverCell(int32_t x, int32_t y);
    static void SetPickedHeight(float height);
    // The stroke points' bounds in cells.
    void GetStrokeBounds(float& minX, float& minZ, float& maxX, float& maxZ) const;
    void PaintCityBlocking(float x, float z);
    void PaintNoWaves(float x, float z);
    void PaintDetail(float x, float z);
    // The pixel's byte-wise blend towards the palette tile of the texture at weight w.
    void BlendPaletteTile(int32_t px, int32_t pz, int32_t texture, float w, bool alpha);
    uint32_t PaletteTexel(int32_t texture, int32_t px, int32_t pz) const;
    uint32_t BlurColour(int32_t px, int32_t pz) const;
    void SoftenPixel(int32_t px, int32_t pz);
    bool NearWater(int32_t vx, int32_t vz) const;
    // The weight factor of a pixel over open water (1 on land, 0 four cells out).
    float CoastFade(float cx, float cz) const;
    void ComputeFillMask(float x, float z, bool flood);
    void ApplyFill(float strength);
    void ShowStrokeOverlay(float radius);

    friend void OnPaintSlider(class Slider* slider, int32_t position);
    void OnSlider(int32_t id, int32_t position);

    uint32_t mColour = 0;
    int32_t mPainting = 0;
    int32_t mFillVariant = 0;
    int32_t mBrushType = 2;
    int32_t mPage = 0;
    int32_t mWaterKind = 0;
    int32_t mBrushSize = 3;
    int32_t mStrength = 3;
    int32_t mTexture = 15;
    int32_t mFillHeightMode = 2;
    int32_t mMixSlot = 0;
    int32_t mNoWaves = 0;
    int32_t mCityBlock = 0;
    int32_t mRiverChoice = 0;
    int32_t mAlphaChoice = 0;
    int32_t mDetailMode = 0;
    int32_t mShade = 0;
    int32_t mBlurRadius = 1;
    int32_t mLakeShore = 1;
    int32_t mWaterHeight = 1;
    int32_t mRiverShore = 1;
    int32_t mRiverCarve = 1;
    MixSlot mSlots[3] = {};
    // The stroke's points grow with the drag: a long stroke never runs past a fixed array.
    std::vector<float> mStrokeX;
    std::vector<float> mStrokeZ;
    // The stroke's points in colour-map pixels, for the brush.
    std::vector<float> mPointPx;
    std::vector<float> mPointPz;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mDirty[4] = {0, 0, -1, -1};
    uint32_t* mPixels = nullptr;
    uint32_t* mBackup = nullptr;
    uint32_t* mUndoColour[kUndoDepth] = {};
    uint8_t* mUndoDetail[kUndoDepth][kDetailLayers] = {};
    int32_t mUndoIndex = -1;
    int32_t mVertexCount = 0;
    int32_t mPaletteWidth = 0;
    int32_t mPaletteHeight = 0;
    std::vector<uint32_t> mPalettePixels;
    float mMainRadius0 = 0.0f;
    bool mConstructing = false;
    bool mSliderGuard = false;
    // Per stroke: the detail mask (a byte per cell), the depth codes at its start (a byte per
    // vertex), the vertices that took the ground texture's detail in this call (a stamp per
    // vertex) and the fill's mask (a byte per cell).
    std::vector<uint8_t> mDetailMask;
    std::vector<uint8_t> mDepthSnapshot;
    bool mDepthTaken = false;
    std::vector<uint32_t> mVertexStamp;
    uint32_t mStamp = 0;
    std::vector<uint8_t> mFillMask;
    float mFillHeight = 0.0f;
    // The previous stroke point (cells) and the last flow direction a river cell took.
    float mPrevX = 0.0f;
    float mPrevZ = 0.0f;
    int32_t mFlowX = 0;
    int32_t mFlowZ = 0;
};
