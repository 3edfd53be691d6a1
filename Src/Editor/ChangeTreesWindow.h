#pragma once
// The tree painting tool ("ChangeTrees.win"), the panel of the game window's mode 20: four tools
// (plant, clear, grow, shrink), a brush size, a strength, one of the 28 tree kinds and the growth
// stage of planted trees. A press on the 3D view starts a stroke; every step of it works on the
// cells around the pointer, the faster the pointer moves the stronger. The draws come from the
// synchronised generator. Every choice is remembered for the run.

#include "Editor/EditorToolPanel.h"

#include <cstdint>

class ChangeTreesWindow : public EditorToolPanel {
public:
    enum Tool : int32_t { kPlant = 0, kClear = 1, kGrow = 2, kShrink = 3 };
    static constexpr int32_t kSizes = 7;
    static constexpr int32_t kFirstSizeButton = 5001;
    static constexpr int32_t kFirstStrengthButton = 5101;
    static constexpr int32_t kFirstStageButton = 5201;
    static constexpr int32_t kFirstToolButton = 5301;
    static constexpr int32_t kFirstKindButton = 5020;
    static constexpr int32_t kTools = 4;

    ChangeTreesWindow();

    int32_t HandleEvent(UIEvent& event) override;

    // Index 0-6 into the radius table; stored and the marker resized.
    void SetBrushSize(int32_t index);
    // Stores the tool and sets its mouse cursor; values outside 0-3 only store.
    void SetTool(int32_t tool);
    // Marks the current choice of each row.
    void UpdateButtons();

    int32_t GetBrushSize() const { return mBrushSize; }
    int32_t GetStage() const { return mStage; }
    int32_t GetStrength() const { return mStrength; }
    int32_t GetTool() const { return mTool; }
    int32_t GetKind() const { return mKind; }

private:
    // One step of the stroke at the pointer.
    void Step();
    // A press on one of the choice rows; false for any other id.
    bool Choose(int32_t id);

    int32_t mBrushSize = 2;
    int32_t mStage = 6;
    int32_t mStrength = 2;
    int32_t mTool = kPlant;
    int32_t mKind = 0;
    float mLastX = 0.0f;
    float mLastZ = 0.0f;
};
