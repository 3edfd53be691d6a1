// The one selection of the game: the selected object and the animated pointer above it.
#include "World/GameObject3D.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/UiSounds.h"
#include "World/AnimatedObject3D.h"

namespace {

// The cursor keys on two things: the lift is added above the object's own height, and the scale is
// applied to the pointer alone.
constexpr int32_t kSelectSound = 33;
constexpr float kPointerLift = 32.0f;
constexpr float kPointerScale = 0.8f;

} // namespace

GameObject3D* gptSelectedObject = nullptr;
AnimatedObject3D* gptSelectionPointer = nullptr;

void RemoveSelectionPointer()
{
    // Without a pointer there is nothing to take down, and gptSelectedObject stays as it is.
    if (!gptSelectionPointer)
        return;
    gptSelectedObject = nullptr;
    DestroyObject(gptSelectionPointer);
}

void GameObject3D::OnClick()
{
    // The pointer can be clicked too; it must not become its own selection.
    if (static_cast<GameObject3D*>(gptSelectionPointer) == this)
        return;
    PlayUiSound(kSelectSound, 0.5f);
    RemoveSelectionPointer();
    auto* pointer = CreateObject<AnimatedObject3D>();
    // By now the old selection is gone, so a failed creation leaves nothing selected.
    if (!pointer)
        return;
    gptSelectionPointer = pointer;
    pointer->Create("pointer", "pointer", mX / MapUnits::kCellSizeF, mZ / MapUnits::kCellSizeF, 1, 0, 0, 0);
    const float height = mModel && mCurrentMesh ? mCurrentMesh->maxHeight : 0.0f;
    // The pointer floats above the mesh: at mY 10 with a mesh 50 high it stands at 92, and without
    // a mesh at 42.
    pointer->SetPosition(mX, mY + height + kPointerLift, mZ);
    pointer->SetScale(kPointerScale);
    pointer->SetFlags(uint8_t(pointer->GetFlags() & ~kFlagSecondaryPass));
    gptSelectedObject = this;
    OnDraw(GetTickMs());
}
