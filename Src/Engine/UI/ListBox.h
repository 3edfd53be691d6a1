#pragma once
// A list of items (text, help text, value, optional colour) in a fixed number of rows with a
// vertical scroll bar of its own (a slider), one selected item, scrolling, a tree of expandable
// items, and rows that windows build or draw themselves through row callbacks. A selection change
// is announced with kEventListSelectionChanged (queued), an activation (double click, Enter) with
// kEventControlPressed. As a drop-down (combo) box it shows its selected item and opens a second
// list below itself, built of image pieces and a list box that are its children.

#include "Engine/UI/Control.h"

#include <vector>

class ListBox;
class Slider;

enum : uint32_t {
    kStyleListNoArrows = 0x8,
    kStyleEnterActivates = 0x80,  // Enter activates; the mouse does not select rows
    kStyleStayAtEnd = 0x100,
    kStyleNoScrollBar = 0x8000,
    kStyleClickActivates = 0x1000000,
};

using ListSelectionCallback = void (*)(int32_t index, int32_t value);
using ListScrollCallback = void (*)(int32_t top, int32_t value);
using ListRowCreateCallback = void (*)(ListBox* list, int32_t row, int32_t value, float x, float y, float width,
                                       float height);
using ListRowRemoveCallback = void (*)(ListBox* list, int32_t row, int32_t value);
using ListRowDrawCallback = void (*)(int32_t listId, int32_t value, float x, float y, float width, float height,
                                     int32_t selected);
using ListHoverRowCallback = void (*)(int32_t listId, int32_t value, float x, float y);

// One item; the texts are the list's own heap copies once added.
struct ListItem {
    char* text = nullptr;
    char* helpText = nullptr;
    int32_t value = 0;
    uint32_t colour = 0; // 0: the list's colour
    int32_t hasParent = 0;
    int32_t parent = 0;
    int32_t expanded = 0;
    int32_t hasChildren = 0;
};

#pragma pack(push, 1)
// The list box's own fields, bytes 95..302 of its record (offsets relative to the list).
struct SListBoxFields {
    int32_t rows;
    float rowAreaX, rowAreaY, rowAreaWidth, rowHeight, rowGap;
    float barThumbX, barTrackStartY, barTrackEndY, barTrackFrameX, barTrackFrameY;
    float barArrow1X, barArrow1Y, barArrow2X, barArrow2Y;
    int32_t keyboard;
    int32_t selectionBox;
    int32_t separators;
    int32_t barOnlyWhenNeeded;
    int32_t barFills;
    int32_t barNoTrackFrame;
    uint32_t selectionColour;
    int32_t selectSound;
    int32_t arrowPressSound;
    int32_t arrowReleaseSound;
    int32_t arrowFrames[4];
    int32_t thumbFrame;
    int32_t trackFrame;
    int32_t separatorFrame;
    int32_t treeIndent;
    int32_t dropDown;
    int32_t comboBackground;
    int32_t comboButtonClosed;
    int32_t comboButtonOpen;
    int32_t pieceFrames[4];
    float comboButtonX, comboButtonY;
    float comboTextX, comboTextY;
    float comboTextWidth, comboTextHeight;
    uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(kControlCommonSize + sizeof(SListBoxFields) == 303);
static_assert(kControlCommonSize + offsetof(SListBoxFields, keyboard) == 155);
static_assert(kControlCommonSize + offsetof(SListBoxFields, selectionColour) == 179);
static_assert(kControlCommonSize + offsetof(SListBoxFields, arrowFrames) == 195);
static_assert(kControlCommonSize + offsetof(SListBoxFields, dropDown) == 227);
static_assert(kControlCommonSize + offsetof(SListBoxFields, comboButtonX) == 259);

struct ListBoxTemplate {
    ControlTemplate base;
    SListBoxFields fields = {};
};

class ListBox : public Control {
public:
    explicit ListBox(const uint8_t* record);
    explicit ListBox(const ListBoxTemplate& source);
    ~ListBox() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void Draw() override;
    bool HitTest(float x, float y, int32_t mode) override;
    void OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover) override;

    void AddItem(const ListItem& item);
    void RemoveItem(int32_t index);
    void RemoveAll();
    void Select(int32_t index, int32_t playSound, int32_t notifyIfSame);
    void ScrollTo(int32_t position, int32_t playSound = 0);
    void LayoutRows();
    void Refresh(int32_t stayAtEnd);
    void UpdateScrollBar();
    void SetExpanded(int32_t index, int32_t expanded);
    // A combo's drop-down list below it, with its pieces; closing removes them.
    void OpenDropDown();
    void CloseDropDown();
    bool IsDropDownOpen() const { return mDropDownOpen != 0; }
    bool IsDropDownList() const { return mIsDropDownList != 0; }
    int32_t GetDropDownListId() const { return mDropDownListId; }

    int32_t GetItemData(int32_t index) const;
    int32_t GetSelectedData() const { return GetItemData(mSelected); }
    const char* GetItemText(int32_t index) const;
    void GetRowPosition(int32_t row, float& x, float& y) const;
    int32_t GetItemCount() const { return int32_t(mItems.size()); }
    int32_t GetSelected() const { return mSelected; }
    int32_t GetTop() const { return mTop; }
    int32_t GetMaxTop() const { return mMaxTop; }
    int32_t GetRowsShown() const { return mRowsShown; }
    int32_t GetVisibleCount() const { return mVisibleCount; }
    bool IsScrollBarShown() const { return mScrollBarShown != 0; }
    Slider* GetScrollBar() const { return mScrollBar; }
    const ListItem* GetItem(int32_t index) const;

    SListBoxFields fields = {};

private:
    // The shared core (ListBox.cpp).
    float RowPitch() const;
    // The row under the pointer (-1 outside the rows shown).
    int32_t RowAt(float x, float y) const;
    void MakeScrollBar();
    void RemoveLaidOutRows();
    int32_t HandlePress(UIEvent& event);

    // The rows of a list (ListBoxRows.cpp).
    void PressRow(const UIEvent& event);
    void DragSelect(const UIEvent& event);
    int32_t HandleRelease(UIEvent& event);
    int32_t HandleKey(UIEvent& event);
    void DrawRows();

    // The tree (ListBoxTree.cpp): visible positions skip the items of collapsed parents.
    bool IsHidden(int32_t index) const;
    int32_t Depth(int32_t index) const;
    int32_t ItemAtVisible(int32_t position) const;
    int32_t VisibleOf(int32_t index) const;
    void Recount();
    // A press left of the item's indentation toggles a parent; true when it did.
    bool ToggleExpandAt(int32_t item, float relX);
    // Draws the row's expand box and moves the row's text past its indentation.
    void IndentTreeRow(int32_t index, float& x, float y, float& width) const;

    // The combo and its drop-down (ListBoxDropDown.cpp).
    void ToggleDropDown();
    void CloseOnPressElsewhere(const UIEvent& event);
    // The drop-down list's choice becomes the combo's: true when the event was its choice.
    bool TakeDropDownChoice(UIEvent& event);
    void DrawCombo();

    std::vector<ListItem> mItems;
    std::vector<int32_t> mLaidOutValues;
    int32_t mScrollBarShown = 0;
    int32_t mDragSelecting = 0;
    int32_t mLayoutSuspended = 0;
    int32_t mTopLaidOut = -1;
    int32_t mLastClicked = -1;
    int32_t mLastClickMs = 0;
    int32_t mReleasedOnce = 0;
    int32_t mIsDropDownList = 0;
    int32_t mDropDownOpen = 0;
    int32_t mDropDownScrolling = 0;
    uint16_t mDropDownListId = 0;
    uint16_t mScrollBarId = 0;
    Slider* mScrollBar = nullptr;
    int32_t* mSelectedIndexOut = nullptr;
    int32_t* mSelectedValueOut = nullptr;
    ListHoverRowCallback mHoverRowCallback = nullptr;
    ListSelectionCallback mSelectionCallback = nullptr;
    ListScrollCallback mScrollCallback = nullptr;
    ListRowRemoveCallback mRowRemoveCallback = nullptr;
    ListRowCreateCallback mRowCreateCallback = nullptr;
    ListRowDrawCallback mRowDrawCallback = nullptr;
    int32_t mSelected = -1;
    int32_t mVisibleCount = 0;
    int32_t mRowsShown = 0;
    int32_t mTop = 0;
    int32_t mMaxTop = 0;
};
