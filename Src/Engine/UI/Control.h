#pragma once
// The base of every element of a window: the common record of its layout, the state and group
// bits that decide whether it is shown and takes input, the hover, press and click behaviour that
// turns mouse input into the results pressed, clicked and double-clicked, its interface sounds and
// help text, and the common commands (ControlCommand) through which a window changes its controls,
// addressed by id, group id or layout id. Each type handles its own codes first and ends in
// HandleCommonEvent.

#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/LayoutRecords.h"
#include "Engine/UI/UIEvent.h"

#include <cstdint>

class Font;
class ImageBag;
class Window;

// State bits common to every type.
enum : uint16_t {
    kStateVisible = 0x1,
    kStateEnabled = 0x2,
    kStateHovered = 0x4,
    kStatePressed = 0x10,
    kStateDown = 0x20, // buttons: drawn with the down frame
};

// Style bits common to every type.
enum : uint32_t {
    kStyleHitAnywhere = 0x2,
    kStyleNoInput = 0x10,
    kStyleNoHover = 0x20,
    kStyleNotDragHandle = 0x800,
    kStyleNeverHit = 0x4000,
    kStyleDragHandle = 0x200000,
};

using HoverCallback = void (*)(int32_t id, int32_t alreadyHovered, int32_t entering, float x, float y, int32_t item,
                               int32_t column);
using PressCallback = void (*)(int32_t id, float x, float y);
using MoveCallback = void (*)(int32_t id, float x, float y);

class Control {
public:
    // A bare control of that id (built in code, no record).
    explicit Control(int32_t id);
    // A control of a template: its record, copies of its texts, its image bag and font.
    explicit Control(const ControlTemplate* source);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Takes a record read from a layout: font number 0 becomes 3, state and group 3, the layout
    // rectangle and id kept.
    void InitFromRecord(const ControlRecord& record);
    // The texts of the keyed blocks read before the record (the control takes the heap strings).
    void TakeLayoutTexts(char* helpText, char* imageBagName);

    virtual int32_t HandleEvent(UIEvent& event) { return HandleCommonEvent(event); }
    virtual void OnParentRect(float, float, float, float) {}
    virtual void OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover);
    virtual void OnMouseLeave();
    virtual void OnAttach() {}
    virtual void Draw() {}
    virtual void OnStateChanged() {}
    virtual bool HitTest(float x, float y, int32_t mode);
    virtual bool IsHoverable() const;
    virtual bool AcceptsInput() const;
    virtual void OnImageBagChanged() {}
    virtual void AfterAttach() {}

    void AttachTo(Window* window);
    void Detach();
    void SetFont(int32_t fontNumber, int32_t keepLayoutFont);
    void SetState(uint16_t bits, float x = 0, float y = 0);
    void ClearState(uint16_t bits);
    void SetGroupBits(uint16_t bits);
    void ClearGroupBits(uint16_t bits);
    bool IsVisible() const;
    bool IsEnabled() const;
    bool HitTestImage(float x, float y) const;
    // The stereo position of the control's sounds.
    float GetPan() const;
    int32_t SendToSelf(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data);
    int32_t HandleCommonEvent(UIEvent& event);
    // Replaces the image bag by the one of that name (null: none).
    void SetImageBag(const char* name);

    int32_t GetId() const { return record.id; }
    int32_t GetType() const { return record.type; }
    uint16_t GetState() const { return mState; }
    uint16_t GetGroupMask() const { return mGroupMask; }
    float ScreenX() const;
    float ScreenY() const;
    Window* GetWindow() const { return mWindow; }
    ImageBag* GetImageBag() const { return mImageBag; }
    Font* GetFont() const { return mFont; }
    const char* GetHelpText() const { return mHelpText; }
    const char* GetImageBagName() const { return mImageBagName; }
    Control* GetParent() const { return mParent; }
    void SetParent(Control* parent) { mParent = parent; }
    int32_t GetTag() const { return mTag; }
    int32_t GetLayoutId() const { return mLayoutId; }

    // The fill of a bar control (the loading bar is full at 0.31375, the width of its picture).
    void SetFillValue(float fill) { mFill = fill; }
    float GetFillValue() const { return mFill; }

    ControlRecord record;
    // The links of the window's control list.
    Control* below = nullptr;
    Control* above = nullptr;

protected:
    void PlaySound(uint8_t number) const;
    bool Addressed(const UIEvent& event) const { return event.id == record.id; }
    // The event comes from this control; a press tells the tutorial the control was used.
    void Claim(UIEvent& event);

    char* mHelpText = nullptr;
    char* mImageBagName = nullptr;
    Control* mParent = nullptr;
    Font* mFont = nullptr;
    uint8_t mLayoutFont = 3;
    uint16_t mGroupMask = 3;
    uint16_t mState = 3;
    float mLayoutX = 0, mLayoutY = 0, mLayoutWidth = 0, mLayoutHeight = 0;
    uint16_t mLayoutId = 0;
    int16_t mHoveredItem = -1, mHoveredColumn = -1;
    int32_t mTag = 0;
    Window* mWindow = nullptr;
    ImageBag* mImageBag = nullptr;
    HoverCallback mHoverCallback = nullptr;
    PressCallback mPressCallback = nullptr;
    MoveCallback mMoveCallback = nullptr;
    float mFill = 0;
};
