#pragma once
// The terrain height tool ("ChangeHeight.win"), the panel of the game window's modes 14-19: the
// mode is the tool (14 raise or lower by dragging up and down, 15 smooth, 16 level to the height
// at the brush centre, 17 flatten towards 0, 18 raise and 19 lower by steps). A press on the 3D
// view starts a stroke, every move of it is a step of the tool around the brush centre; a dialog
// scales every height of the map. While the panel is open the world map shows its every-cell grid,
// marking the vertices under the brush (GetOpenBrush).

#include "Editor/EditorToolPanel.h"

#include <cstdint>

class ChangeHeightWindow : public EditorToolPanel {
public:
    static constexpr int32_t kBrushSizes = 7;
    static constexpr int32_t kFirstSizeButton = 4001;
    static constexpr int32_t kFirstToolButton = 4010;
    static constexpr int32_t kScaleButton = 4016;
    static constexpr int32_t kFirstMode = 14;
    static constexpr int32_t kLastMode = 19;
    static constexpr int32_t kScaleEntries = 24;

    // The panel of the height mode; the brush size is the one the run remembers.
    explicit ChangeHeightWindow(int32_t mode);
    ~ChangeHeightWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // Index 0-6 into the brush table; stored and the marker resized.
    void SetBrushSize(int32_t index);
    int32_t GetBrushSize() const { return mBrushSize; }
    // The brush centre (cells) and its radius.
    void GetBrush(float& x, float& z, float& radius) const;
    // Marks the current brush size and tool.
    void UpdateButtons();

    // The brush of the open panel; false while none is open.
    static bool GetOpenBrush(float& x, float& z, float& radius);

private:
    // One step of the tool at the pointer; passes the event on.
    int32_t Step(const UIEvent& event, bool first);
    void AskScale();

    int32_t mBrushSize = 2;
    float mCentreX = 0.0f;
    float mCentreZ = 0.0f;
    float mLastPointerY = 0.0f;
    int32_t mMode = kFirstMode;
};
