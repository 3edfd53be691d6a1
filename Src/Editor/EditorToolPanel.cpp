/*
 * Gives the map editor's tools a panel above the game window and the shared handling of a brush
 * stroke. Construction and destruction pair one show with one hide of the scene's marker. A stroke
 * runs from StartStroke, which sets the drag flag, to EndStroke, which clears it; IsDragging
 * reports it in between.
 */
#include "Editor/EditorToolPanel.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "World/WorldMap.h"

void LoadEditorLayout(Window& window, float x, float y, const char* layoutName, int32_t layer)
{
    if (gptPackSystem && gptPackSystem->HasFile(layoutName, 0, nullptr))
        window.LoadLayout(x, y, layoutName);
    // The layer is the editor's, whatever the file says: the panels lie above the game window.
    window.header.layer = layer;
}

EditorToolPanel::EditorToolPanel(const char* layoutName) : EditorToolPanel(layoutName, kPanelX, kPanelY) {}

EditorToolPanel::EditorToolPanel(const char* layoutName, float x, float y) : Window(layoutName)
{
    LoadEditorLayout(*this, x, y, layoutName, kPanelLayer);
    if (Scene* scene = GetWorldScene())
        scene->ShowMarker();
}

EditorToolPanel::~EditorToolPanel()
{
    if (Scene* scene = GetWorldScene())
        scene->HideMarker();
}

void EditorToolPanel::SetMarkerRadius(float radius)
{
    if (Scene* scene = GetWorldScene())
        scene->SetMarkerSize(radius + 0.5f);
}

void EditorToolPanel::MarkChoice(int32_t firstId, int32_t count, int32_t chosenId)
{
    // The ids run consecutively: first 100, count 3 and chosen 101 show 101 and hide 100 and 102.
    // A chosen id outside the row hides the whole row.
    for (int32_t id = firstId; id < firstId + count; ++id)
        SendControl(id == chosenId ? kCommandSetState : kCommandClearState, id, kStateVisible, 0, 0);
}

bool EditorToolPanel::StartStroke(const UIEvent& event, float& x, float& z)
{
    // The point is picked first, so x and z may be written even when a right-button press then
    // refuses the stroke.
    if (!PickTerrainPoint(x, z) || (event.flags & kFlagRightButton))
        return false;
    mDragging = 1;
    return true;
}

int32_t EditorToolPanel::EndStroke()
{
    if (!mDragging)
        return kEventPassOn;
    mDragging = 0;
    return kEventConsumed;
}

bool EditorToolPanel::IsShiftHeld()
{
    return gptInputManager && (gptInputManager->GetFlags() & (kFlagLeftShift | kFlagRightShift)) != 0;
}

bool EditorToolPanel::TakeMove(const UIEvent& event)
{
    // The stored position starts at -1, -1, so a first move at 0, 0 counts as new.
    if (event.pointerX == mMoveX && event.pointerY == mMoveY)
        return false;
    mMoveX = event.pointerX;
    mMoveY = event.pointerY;
    return true;
}
