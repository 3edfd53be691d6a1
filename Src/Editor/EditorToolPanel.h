#pragma once
// The base of the map editor's tool panels: a window of the game window's panel layer, read from
// its layout at the tools' place above the lower bar, that shows the scene's brush marker while
// it exists. It also holds what every tool does alike: the rows of choice buttons, whose current
// choice is marked, and the stroke on the 3D view from its press to its click.

#include "Engine/UI/Window.h"
#include "World/GameHost.h"

#include <cstdint>

// Reads the window's layout when the game folder holds it (a window without one stays empty) and
// puts the window into the layer.
void LoadEditorLayout(Window& window, float x, float y, const char* layoutName, int32_t layer);

class EditorToolPanel : public Window {
public:
    static constexpr int32_t kPanelLayer = 30;
    static constexpr float kPanelX = 0.405f;
    static constexpr float kPanelY = 0.7067f;

    // Reads the layout (a panel without one is an empty window) and raises the marker's show count.
    explicit EditorToolPanel(const char* layoutName);
    // The same at a place of its own.
    EditorToolPanel(const char* layoutName, float x, float y);
    // Lowers the marker's show count.
    ~EditorToolPanel() override;

protected:
    // The scene's brush marker fits a brush of the radius (cells): radius + 0.5.
    static void SetMarkerRadius(float radius);
    // Shows the control of the chosen id among firstId .. firstId + count - 1 and hides the others
    // (the first control of an id from the top: the choice mark above the button).
    void MarkChoice(int32_t firstId, int32_t count, int32_t chosenId);
    // A press on the 3D view starts a stroke when it is no right-button press and the pointer is
    // over the terrain: the point in cells.
    bool StartStroke(const UIEvent& event, float& x, float& z);
    // The click on the 3D view ends the stroke: 0 (consumed) while one runs, else 1 (passed on).
    int32_t EndStroke();
    bool IsDragging() const { return mDragging != 0; }
    // Either Shift key is held.
    static bool IsShiftHeld();
    // False for a pointer move seen before: the dispatch offers a move again once a control
    // below has claimed it for its hover, and one move is one step of a tool.
    bool TakeMove(const UIEvent& event);

private:
    int32_t mDragging = 0;
    float mMoveX = -1.0f;
    float mMoveY = -1.0f;
};
