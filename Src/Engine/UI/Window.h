#pragma once
// A window of the interface: one rectangle with its controls, read from its layout file (".win").
// It keeps its controls in a list ordered by their layer byte, offers every event to them from the
// top down before its own handler, can be dragged when its layout allows it, and commands its
// controls through the same dispatch. The window manager holds the windows in layers; whoever
// made a window removes it from there and frees it.

#include "Engine/UI/LayoutRecords.h"
#include "Engine/UI/UIEvent.h"

#include <cstdint>

class Control;

class Window {
public:
    Window();
    // An empty window named after its layout; LoadLayout reads it.
    explicit Window(const char* layoutName);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Sees events before the application's own handler (an EventResult).
    virtual int32_t PreviewEvent(UIEvent&) { return kEventPassOn; }
    // The window's own handler after its controls (an EventResult).
    virtual int32_t HandleEvent(UIEvent&) { return kEventPassOn; }
    virtual int32_t IsDialog() { return 0; }

    // Empties the window and reads the layout from the packs; the position becomes (x, y). A
    // damaged file ends the program with a message naming it.
    void LoadLayout(float x, float y, const char* fileName);
    // LoadLayout when the pack system knows the file; false, the window left empty, when not.
    bool LoadLayoutIfPresent(float x, float y, const char* fileName);
    // LoadLayout for a window that stands in the middle of the screen at its design size.
    void LoadLayoutCentred(const char* fileName);
    // The same from the bytes of a layout file (LoadLayout reads them whole first). False when
    // the bytes were refused (after the fatal error, when it returns).
    bool ReadLayout(const uint8_t* bytes, int32_t size, float x, float y, const char* fileName);

    void AddControl(Control* control);
    Control* FindControl(int32_t id) const;
    void RemoveControl(Control* control);
    // Removes the controls of ids firstId..lastId (65520: firstId alone) of that parent.
    void RemoveControls(int32_t firstId, int32_t lastId, Control* parent);
    void RemoveAllControls();
    // Whether the control is one of the window's.
    bool Contains(const Control* control) const;
    void SetVisible(int32_t flag);
    void SetRect(float x, float y, float width, float height);
    void MoveTo(float x, float y);
    void Draw();
    int32_t DispatchEvent(UIEvent& event);
    int32_t SendControl(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data);
    int32_t SendControlRect(int32_t code, int32_t id, float a, float b);

    const char* GetLayoutName() const { return layoutName; }
    int32_t GetLayer() const { return header.layer; }
    Control* GetBottomControl() const { return bottomControl; }
    Control* GetTopControl() const { return topControl; }

    SWindowHeader header = {};
    char layoutName[31] = {};
    Window* above = nullptr;
    Window* below = nullptr;
    int32_t visible = 0;
    int32_t enabled = 0;
    float designWidth = 0;
    float designHeight = 0;
    int32_t modal = 0;
    Control* bottomControl = nullptr;
    Control* topControl = nullptr;

private:
    bool IsDragHandle(const Control* control) const;
    void Drag(const UIEvent& press);
};
