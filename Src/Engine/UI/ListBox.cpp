// The list box's shared core: its items, the selection, scrolling with its scroll bar, the row
// callbacks, the commands, and the routing of input and drawing to its forms (the rows of a list
// in ListBoxRows.cpp, the tree in ListBoxTree.cpp, the combo and its drop-down in
// ListBoxDropDown.cpp).
#include "Engine/UI/ListBox.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDefaultSelectionColour = 0xFFFFFF00u;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;

// Items hold the heap copies made in AddItem and do not free them on their own, so this must run
// once for each item before it leaves mItems.
void FreeItemTexts(ListItem& item)
{
    FreeAndNull(item.text);
    FreeAndNull(item.helpText);
}

} // namespace

namespace {

// A layout's row count is bounded so that no row sum overflows.
constexpr int32_t kMaxRows = 10000;

} // namespace

// The record is copied out with memcpy, since it is packed. The row count is limited before
// anything uses it: -5 becomes 0 and 20000 becomes 10000.
ListBox::ListBox(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    fields.rows = std::clamp(fields.rows, 0, kMaxRows);
    InitFromRecord(ControlRecordFromFile(common));
}

ListBox::ListBox(const ListBoxTemplate& source) : Control(&source.base), fields(source.fields)
{
    fields.rows = std::clamp(fields.rows, 0, kMaxRows);
}

// Undoes everything that reaches outside the list: the drop-down, the scroll bar and its id, the
// rows made by callbacks, and the mouse capture.
ListBox::~ListBox()
{
    // A list that goes with its window closes its drop-down without a sound.
    ++giUiSoundSuppress;
    CloseDropDown();
    --giUiSoundSuppress;
    if (mScrollBarId != 0 && gptWindowManager)
        gptWindowManager->FreeControlId(mScrollBarId);
    if (mScrollBar && mWindow) {
        // The bar is looked up among the window's controls first, so the pointer is not followed
        // if the bar has already gone. The parent test rules out another control at the same
        // address.
        for (Control* control = mWindow->GetTopControl(); control; control = control->below) {
            if (control == mScrollBar && control->GetParent() == this) {
                mWindow->RemoveControl(control);
                break;
            }
        }
    }
    mScrollBar = nullptr;
    // The row callbacks are told before the items are freed, so they can still ask the list about
    // them.
    RemoveLaidOutRows();
    for (ListItem& item : mItems)
        FreeItemTexts(item);
    // Otherwise the window manager would keep a pointer to a destroyed list.
    if (gptWindowManager && gptWindowManager->captureControl == this)
        gptWindowManager->captureControl = nullptr;
}

// The range check the other getters rely on. The pointer holds only until an item is added or
// removed, since either can move the items.
const ListItem* ListBox::GetItem(int32_t index) const
{
    return index >= 0 && index < int32_t(mItems.size()) ? &mItems[size_t(index)] : nullptr;
}

// Returns -1 for an index without an item, which looks the same as an item whose value is -1.
int32_t ListBox::GetItemData(int32_t index) const
{
    const ListItem* item = GetItem(index);
    return item ? item->value : -1;
}

const char* ListBox::GetItemText(int32_t index) const
{
    const ListItem* item = GetItem(index);
    return item && item->text ? item->text : "";
}

float ListBox::RowPitch() const
{
    float gap = fields.rowGap;
    const int32_t height = gptWorld ? gptWorld->GetDisplayHeight() : 0;
    if (height > 0)
        gap = (std::floor(gap * float(height)) + 0.002f) / float(height);
    return fields.rowHeight + gap;
}

// The row is counted from the top of the rows shown, not from the first item. RowAt does the
// reverse.
void ListBox::GetRowPosition(int32_t row, float& x, float& y) const
{
    x = ScreenX() + fields.rowAreaX;
    y = ScreenY() + fields.rowAreaY + float(row) * RowPitch();
}

// Returns the row shown under a screen position, or -1. Callers add mTop and go through
// ItemAtVisible to get the item.
int32_t ListBox::RowAt(float x, float y) const
{
    const float relX = x - ScreenX(), relY = y - ScreenY() - fields.rowAreaY;
    // relX is measured from the list's edge but relY from the row area's top, hence the different
    // limits. A negative relY must be refused here, as the cast below would turn -0.5 into row 0.
    if (relX < fields.rowAreaX || relX > fields.rowAreaX + fields.rowAreaWidth || relY < 0.0f)
        return -1;
    if (mScrollBarShown && relX > fields.barArrow1X && fields.barArrow1X > 0.0f)
        return -1;
    const float pitch = RowPitch();
    if (pitch <= 0.0f)
        return -1;
    // Compared as a float before the cast, so a huge value never reaches the integer. The gap
    // under a row belongs to that row: relY 0.07 at a pitch of 0.03 is 2.33, row 2.
    const float row = relY / pitch;
    return row < float(mRowsShown) ? int32_t(row) : -1;
}

// Builds a Slider from the list's own fields and adds it to the window as a child of the list.
// Without a window nothing is made.
void ListBox::MakeScrollBar()
{
    if (!mWindow)
        return;
    SliderTemplate source;
    const int32_t id = gptWindowManager ? gptWindowManager->AllocControlId(0) : 0;
    // The bar starts at the leftmost and topmost of its track frame and first arrow, and its parts
    // are then made relative to that: with the frame at 0.30 and the arrow at 0.28 the bar starts
    // at 0.28, the frame at 0.02 and the arrow at 0.
    const float offsetX = std::min(fields.barTrackFrameX, fields.barArrow1X);
    const float offsetY = std::min(fields.barTrackFrameY, fields.barArrow1Y);
    ControlRecord& r = source.base.record;
    r.id = uint16_t(id);
    r.type = kControlSlider;
    r.group = record.group;
    r.layer = int8_t(record.layer < 127 ? record.layer + 1 : 127); // always above the list
    r.x = record.x + offsetX;
    r.y = record.y + offsetY;
    r.font = record.font;
    // The bar reaches the list's right and bottom edges unless its frames size it.
    r.width = record.width - offsetX;
    r.height = record.height - offsetY;
    if (record.style & kStyleListNoArrows)
        r.style |= kStyleNoArrows;
    source.base.imageBagName = mImageBagName;
    source.base.helpText = mHelpText;
    source.base.parent = this;
    SSliderFields& s = source.fields;
    s.count = 1;
    // A page is one row less than the list shows, so one row stays in view: 10 rows step by 9. The
    // step is never below 2.
    s.pageStep = std::max(fields.rows - 1, 2);
    s.noTrackFrame = fields.barNoTrackFrame;
    s.moveSound = fields.selectSound;
    s.arrowPressSound = fields.arrowPressSound;
    s.arrowReleaseSound = fields.arrowReleaseSound;
    s.arrow1Up = fields.arrowFrames[0];
    s.arrow1Down = fields.arrowFrames[1];
    s.arrow2Up = fields.arrowFrames[2];
    s.arrow2Down = fields.arrowFrames[3];
    s.thumbFrame = fields.thumbFrame;
    s.trackFrame = fields.trackFrame;
    s.thumbX = fields.barThumbX;
    s.trackStartY = fields.barTrackStartY - offsetY;
    s.trackEndY = fields.barTrackEndY - offsetY;
    s.trackFrameX = fields.barTrackFrameX - offsetX;
    s.trackFrameY = fields.barTrackFrameY - offsetY;
    s.arrow1X = fields.barArrow1X - offsetX;
    s.arrow1Y = fields.barArrow1Y - offsetY;
    s.arrow2X = fields.barArrow2X - offsetX;
    s.arrow2Y = fields.barArrow2Y - offsetY;
    auto* bar = CreateObject<Slider>(source);
    if (!bar) {
        // The id goes back, since no control will use it.
        if (id != 0 && gptWindowManager)
            gptWindowManager->FreeControlId(id);
        return;
    }
    mScrollBar = bar;
    mScrollBarId = uint16_t(id);
    mWindow->AddControl(bar);
    // The bar starts out as shown. UpdateScrollBar acts only when this flag changes, so it must
    // match the bar's real state for OnAttach to hide a bar that is not needed.
    mScrollBarShown = 1;
}

void ListBox::OnAttach()
{
    // A combo gets no bar of its own, and a list that is attached again keeps the one it has.
    if (!fields.dropDown && !(record.style & kStyleNoScrollBar) && !mScrollBar)
        MakeScrollBar();
    if (fields.selectionColour == 0)
        fields.selectionColour = kDefaultSelectionColour;
    UpdateScrollBar();
}

// Must run after each change of mVisibleCount, as AddItem and RemoveItem do after Recount.
void ListBox::UpdateScrollBar()
{
    if (!mScrollBar)
        return;
    // The count is the number of scroll positions: 25 visible items in 10 rows give 16, from 0 to
    // 15. Items that all fit give 1.
    mScrollBar->SetCount(mVisibleCount > fields.rows ? mVisibleCount - fields.rows + 1 : 1);
    // The style without a scroll bar wins over both other conditions.
    const int32_t shown =
        (mVisibleCount > fields.rows || fields.barOnlyWhenNeeded != 1) && !(record.style & kStyleNoScrollBar) ? 1 : 0;
    if (shown == mScrollBarShown)
        return;
    mScrollBarShown = shown;
    // The arrows are controls of their own, so they are shown and hidden along with the bar.
    Control* parts[3] = {mScrollBar, mScrollBar->GetArrow(1), mScrollBar->GetArrow(2)};
    for (Control* part : parts) {
        if (!part)
            continue;
        if (shown)
            part->SetState(kStateVisible | kStateEnabled);
        else
            part->ClearState(kStateVisible | kStateEnabled);
    }
}

// Takes its own copies of the texts, so the caller keeps the source and may free it afterwards.
// Null texts become empty ones.
void ListBox::AddItem(const ListItem& source)
{
    ListItem item = source;
    item.text = nullptr;
    item.helpText = nullptr;
    AssignText(&item.text, source.text ? source.text : "");
    AssignText(&item.helpText, source.helpText ? source.helpText : "");
    // Not taken from the source: it is set when a child is added. A parent must therefore already
    // be in the list when its child comes.
    item.hasChildren = 0;
    if (item.hasParent) {
        if (item.parent >= 0 && item.parent < int32_t(mItems.size()))
            mItems[size_t(item.parent)].hasChildren = 1;
        else
            item.hasParent = 0; // a parent that is not there makes it a top-level item
    }
    // Asked before the recount, which can raise mMaxTop and make a list at its end look as if it
    // were not. Only a list that stood at its end follows the new item.
    const bool atEnd = mTop >= mMaxTop;
    mItems.push_back(item);
    Recount();
    LayoutRows();
    UpdateScrollBar();
    if ((record.style & kStyleStayAtEnd) && atEnd && mTop != mMaxTop)
        ScrollTo(mMaxTop);
}

// Uses the values saved when the rows were laid out, so the callback can be told of rows whose
// items are already gone.
void ListBox::RemoveLaidOutRows()
{
    if (mRowRemoveCallback) {
        for (size_t row = 0; row < mLaidOutValues.size(); ++row)
            mRowRemoveCallback(this, mTopLaidOut + int32_t(row), mLaidOutValues[row]);
    }
    mLaidOutValues.clear();
}

// Removes the item and repairs each index that pointed at or past it: the last click, the parents
// and the selection.
void ListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= int32_t(mItems.size()))
        return;
    // Asked while the item is still there; its visible place is needed again below to choose the
    // next selection.
    const int32_t visible = VisibleOf(index);
    if (visible >= 0 && visible == mTop && mTop == mMaxTop && mTop > 0)
        --mTop;
    if (mLastClicked == index)
        mLastClicked = -1;
    else if (mLastClicked > index)
        --mLastClicked;
    FreeItemTexts(mItems[size_t(index)]);
    mItems.erase(mItems.begin() + index);
    // With item 3 removed, a parent of 5 becomes 4, and children of 3 lose their parent.
    for (ListItem& item : mItems) {
        if (item.hasParent && item.parent == index)
            item.hasParent = 0; // its children become top-level items
        else if (item.hasParent && item.parent > index)
            --item.parent;
    }
    Recount();
    // The selected item is still the same but lies one place lower. Select treats the new index as
    // a change, so the selection callback runs.
    if (mSelected > index) {
        Select(mSelected - 1, 1, 0);
    } else if (mSelected == index) {
        // Cleared first, so that Select sees a change even when the next item now has the same
        // index.
        mSelected = -1;
        if (!mItems.empty()) {
            // Takes the item that moved up into the freed place, else the last visible one, else
            // item 0. Removing the middle of three plain rows selects the former third.
            int32_t next = ItemAtVisible(visible >= 0 ? visible : 0);
            if (next < 0)
                next = ItemAtVisible(mVisibleCount - 1);
            Select(next < 0 ? 0 : next, 1, 0);
        } else {
            // Goes through the list's own command with -1. As mSelected is already -1, the
            // selection callback is not called.
            SendToSelf(kListSelect, record.id, -1, 0, 0);
        }
    }
    LayoutRows();
    UpdateScrollBar();
}

// Goes from the last item to the first, so the remaining indices do not shift. The layout is
// suspended meanwhile, and the row callbacks run once at the end instead of for each item.
void ListBox::RemoveAll()
{
    ++mLayoutSuspended;
    for (int32_t i = int32_t(mItems.size()) - 1; i >= 0; --i)
        RemoveItem(i);
    --mLayoutSuspended;
    mTop = 0;
    LayoutRows();
    UpdateScrollBar();
}

// An index of -1 clears the selection. notifyIfSame runs the callback even when the index is
// already selected; the event is pushed only for a real change.
void ListBox::Select(int32_t index, int32_t playSound, int32_t notifyIfSame)
{
    // Below -1 is no index at all.
    if (index < -1)
        return;
    // In a list of 5, index 12 becomes 4; in an empty list any index becomes -1.
    if (index >= int32_t(mItems.size()))
        index = int32_t(mItems.size()) - 1;
    const int32_t value = index >= 0 ? mItems[size_t(index)].value : -1;
    // Both outputs are written even when the selection stays the same, and before the callback,
    // which can therefore read them.
    if (mSelectedIndexOut)
        *mSelectedIndexOut = index;
    if (mSelectedValueOut)
        *mSelectedValueOut = value;
    if (index != mSelected) {
        // ScrollTo is asked to play the same sound, so this keeps it from being heard twice.
        bool scrolled = false;
        const int32_t visible = VisibleOf(index);
        // Scrolls only as far as needed: with mTop 2 and 10 rows, visible place 14 scrolls to 5,
        // which shows 5 to 14. An item that is not visible does not scroll the list.
        if (visible >= 0 && visible < mTop) {
            ScrollTo(visible, 1);
            scrolled = true;
        } else if (visible >= 0 && visible >= mTop + fields.rows && fields.rows > 0) {
            ScrollTo(visible - fields.rows + 1, 1);
            scrolled = true;
        }
        // Set before the callback, so a callback that reads or changes the selection starts from
        // the new one.
        mSelected = index;
        if (!scrolled && index != -1 && playSound)
            PlaySound(uint8_t(fields.selectSound));
        if (mSelectionCallback)
            mSelectionCallback(index, value);
        if (gptInputManager) {
            UIEvent changed = UIEvent::Make(kEventListSelectionChanged, record.id, index, value, 0);
            changed.control = this;
            gptInputManager->PushEvent(changed);
        }
    } else if (notifyIfSame && mSelectionCallback) {
        mSelectionCallback(index, value);
    }
}

// Positions count visible items, not indices. They are kept within 0 and mMaxTop, and a call that
// changes nothing returns before the sound, the callback and the layout.
void ListBox::ScrollTo(int32_t position, int32_t playSound)
{
    position = std::clamp(position, 0, mMaxTop);
    if (position == mTop)
        return;
    mTop = position;
    if (mScrollBar)
        mScrollBar->SetPosition(position, 0, 0);
    if (playSound)
        PlaySound(uint8_t(fields.selectSound));
    if (mScrollCallback)
        mScrollCallback(mTop, GetItemData(ItemAtVisible(mTop)));
    LayoutRows();
}

// Serves lists whose rows are built by callbacks: all rows of the last layout are reported as
// removed, then the present ones as created. Without either callback there is nothing to keep in
// step.
void ListBox::LayoutRows()
{
    if (mLayoutSuspended || (!mRowCreateCallback && !mRowRemoveCallback))
        return;
    RemoveLaidOutRows();
    mTopLaidOut = mRowsShown > 0 ? ItemAtVisible(mTop) : -1;
    for (int32_t row = 0; row < mRowsShown; ++row) {
        const int32_t item = ItemAtVisible(mTop + row);
        if (item < 0)
            break;
        const int32_t value = mItems[size_t(item)].value;
        // Remembered for RemoveLaidOutRows, which may run after the item is gone.
        mLaidOutValues.push_back(value);
        // The position is built from the record, not from ScreenX and ScreenY, so it is in the
        // same coordinates as the records of controls.
        if (mRowCreateCallback)
            mRowCreateCallback(this, mTopLaidOut + row, value, record.x + fields.rowAreaX,
                               record.y + fields.rowAreaY + float(row) * RowPitch(), fields.rowAreaWidth,
                               fields.rowHeight);
    }
}

// For callers that changed the list in other ways. They pass whether it stood at its end, since
// that can no longer be told here.
void ListBox::Refresh(int32_t stayAtEnd)
{
    LayoutRows();
    UpdateScrollBar();
    if ((record.style & kStyleStayAtEnd) && stayAtEnd)
        ScrollTo(mMaxTop);
}

// The strip to the right of the rows is left to the scroll bar while that is shown, except in mode
// 2.
bool ListBox::HitTest(float x, float y, int32_t mode)
{
    if (mode != 2 && mScrollBar && mScrollBarShown && x > ScreenX() + fields.rowAreaX + fields.rowAreaWidth)
        return false;
    return Control::HitTest(x, y, mode);
}

// A press outside closes the drop-down and is passed on. Inside, a combo toggles, then a press
// callback takes the press, and only without one is a row pressed.
int32_t ListBox::HandlePress(UIEvent& event)
{
    if (!HitTest(event.pointerX, event.pointerY, 1)) {
        CloseDropDown();
        return kEventPassOn;
    }
    if (fields.dropDown) {
        ToggleDropDown();
        return kEventConsumed;
    }
    if (mPressCallback) {
        mPressCallback(record.id, event.pointerX - ScreenX(), event.pointerY - ScreenY());
        return kEventConsumed;
    }
    PressRow(event);
    return kEventConsumed;
}

void ListBox::OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover)
{
    const int32_t row = RowAt(x, y);
    // A combo names its selected item.
    const int32_t item = fields.dropDown ? (GetItem(mSelected) ? mSelected : -1)
                                         : row >= 0 ? ItemAtVisible(mTop + row) : -1;
    const int16_t column = int16_t(row >= 0 ? 0 : -1);
    // Compared before the new values are stored; the hover callback below depends on the
    // difference.
    const bool changed = mHoveredItem != item || mHoveredColumn != column;
    const bool already = gptWindowManager && gptWindowManager->hoveredControl == this;
    mHoveredItem = int16_t(item);
    mHoveredColumn = column;
    const float relX = x - ScreenX(), relY = y - ScreenY();
    if (callMove) {
        // Over an item the row callback takes precedence; away from the items, or without it, the
        // plain move callback runs.
        if (mHoverRowCallback && item >= 0)
            mHoverRowCallback(record.id, mItems[size_t(item)].value, relX, relY);
        else if (mMoveCallback)
            mMoveCallback(record.id, relX, relY);
    }
    if (callHover && mHoverCallback && (already || changed))
        mHoverCallback(record.id, already ? 1 : 0, 1, relX, relY, item, column);
    // The base gets 0 for both flags because the callbacks have already been dealt with here.
    Control::OnMouseEnter(x, y, 0, 0);
    if (item >= 0 && gptWindowManager) {
        const char* help = mItems[size_t(item)].helpText;
        // A text of a single character counts as no help text.
        if (help && std::strlen(help) > 1)
            gptWindowManager->SetHelpText(help, 1, 1);
    }
}

// A case that breaks goes on to the common handling, while one that returns ends there. Most
// commands need byId, so a list ignores those meant for another control.
int32_t ListBox::HandleEvent(UIEvent& event)
{
    const bool byId = Addressed(event);
    switch (event.code) {
    case kEventLeftDown:
        if (!AcceptsInput())
            break;
        return HandlePress(event);
    case kEventPointerMoved:
        // Once the button has been released, a drop-down list follows the drag only while the
        // pointer is over it.
        if (mDragSelecting && (event.flags & kFlagLeftButton) && AcceptsInput() &&
            (!mIsDropDownList || !mReleasedOnce || HitTest(event.pointerX, event.pointerY, 1)))
            DragSelect(event);
        break;
    case kEventLeftUp:
        if (!AcceptsInput())
            break;
        if (HandleRelease(event) == kEventConsumed)
            return kEventConsumed;
        // HandleRelease may have turned the event into a press; it is then passed on as such
        // without the common handling.
        if (event.code == kEventControlPressed)
            return kEventPassOn;
        break;
    case kEventKeyDown:
        if (!AcceptsInput())
            break;
        if (HandleKey(event) == kEventConsumed)
            return kEventConsumed;
        if (event.code == kEventControlPressed)
            return kEventPassOn;
        break;
    case kListSelect:
    case kListSelectInRange:
        if (!byId)
            break;
        // An index past the end is swallowed here, where kListSelect would take the last item.
        if (event.code == kListSelectInRange && event.value >= int32_t(mItems.size()))
            return kEventConsumed;
        // The 0 passed for the sound is not enough, because Select scrolls with the sound on.
        ++giUiSoundSuppress;
        Select(int32_t(event.value), 0, 0);
        --giUiSoundSuppress;
        return kEventConsumed;
    case kListSelectValue:
    case kListSelectValue2:
        if (!byId)
            break;
        // The first item with the value is taken; when none has it, the selection stays as it is.
        for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
            if (mItems[size_t(i)].value == event.value) {
                ++giUiSoundSuppress;
                Select(i, 0, 0);
                --giUiSoundSuppress;
                break;
            }
        }
        return kEventConsumed;
    case kListSelectAndNotify:
        if (!byId)
            break;
        // Runs the selection callback even for the item already selected.
        Select(int32_t(event.value), 0, 1);
        return kEventConsumed;
    case kListScrollTo:
        if (!byId)
            break;
        ScrollTo(int32_t(event.value), 1);
        return kEventConsumed;
    case kListSetSelectionCallback:
        if (byId)
            mSelectionCallback = reinterpret_cast<ListSelectionCallback>(event.value);
        break;
    case kListSetRowDrawCallback:
        if (byId)
            mRowDrawCallback = reinterpret_cast<ListRowDrawCallback>(event.value);
        break;
    case kListSetRowCreateCallback:
        if (byId)
            mRowCreateCallback = reinterpret_cast<ListRowCreateCallback>(event.value);
        break;
    case kListSetRowRemoveCallback:
        if (byId)
            mRowRemoveCallback = reinterpret_cast<ListRowRemoveCallback>(event.value);
        break;
    case kListSetScrollCallback:
        if (byId)
            mScrollCallback = reinterpret_cast<ListScrollCallback>(event.value);
        break;
    case kListAddText:
        if (byId) {
            // The item only borrows the caller's texts; AddItem copies them.
            ListItem item;
            item.text = reinterpret_cast<char*>(event.value);
            item.value = event.value2;
            item.helpText = reinterpret_cast<char*>(event.data);
            AddItem(item);
        }
        break;
    case kListAddItem:
        if (byId && event.value)
            AddItem(*reinterpret_cast<const ListItem*>(event.value));
        break;
    case kListRemoveItem:
        if (byId)
            RemoveItem(int32_t(event.value));
        break;
    case kListRemoveAll:
        if (byId)
            RemoveAll();
        break;
    case kListScrollToSelection:
        if (byId && mSelected >= 0) {
            // An item that is not visible gives -1 and leaves the list where it is. Otherwise the
            // selection goes to the top row, or as near as mMaxTop allows.
            const int32_t visible = VisibleOf(mSelected);
            if (visible >= 0)
                ScrollTo(std::min(visible, mMaxTop));
        }
        break;
    case kListLayOutRows:
        if (byId) {
            LayoutRows();
            UpdateScrollBar();
        }
        break;
    case kListSetSelectedIndexOut:
        if (byId)
            mSelectedIndexOut = reinterpret_cast<int32_t*>(event.value);
        break;
    case kListSetSelectedValueOut:
        if (byId)
            mSelectedValueOut = reinterpret_cast<int32_t*>(event.value);
        break;
    case kListSetItemColour:
        if (byId && event.value >= 0 && event.value < int32_t(mItems.size()))
            mItems[size_t(event.value)].colour = uint32_t(event.value2);
        break;
    case kListSetHoverRowCallback:
        if (byId)
            mHoverRowCallback = reinterpret_cast<ListHoverRowCallback>(event.value);
        break;
    case kListEndDragSelect:
        // Not tested with byId and passed on, so every list that receives it ends its drag.
        mDragSelecting = 0;
        return kEventPassOn;
    case kListCloseDropDown:
        if (byId)
            CloseDropDown();
        break;
    case kEventPressHappened:
        CloseOnPressElsewhere(event);
        break;
    case kEventControlPressed:
        if (TakeDropDownChoice(event))
            return kEventPassOn;
        break;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void ListBox::Draw()
{
    if (!IsVisible())
        return;
    if (fields.dropDown)
        DrawCombo();
    else
        DrawRows();
    // The outline follows the control's record, whichever of the two forms was drawn.
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlListBox))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}
