// Stand-in for the window: it knows the name of its layout and holds the controls given to it, but
// reads no layout file and draws nothing. The window classes of the interface framework replace it.
#include "Engine/UI/Window.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/Control.h"

Window::Window(const char* layoutName)
{
    CopyTextBounded(mLayoutName, layoutName, int32_t(sizeof mLayoutName) - 1);
}

Window::~Window()
{
    for (int32_t i = 0; i < mControlCount; ++i)
        DestroyObject(mControls[i]);
}

void Window::AddControl(Control* control)
{
    if (!control)
        return;
    if (mControlCount == kMaxControls) {
        DestroyObject(control);
        return;
    }
    mControls[mControlCount++] = control;
}

Control* Window::FindControl(int32_t id) const
{
    for (int32_t i = 0; i < mControlCount; ++i) {
        if (mControls[i]->GetId() == id)
            return mControls[i];
    }
    return nullptr;
}
