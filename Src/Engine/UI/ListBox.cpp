// The list box: its items and tree, selection and scrolling with its scroll bar, the row
// callbacks, mouse and keys, its commands and its drawing.
#include "Engine/UI/ListBox.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDefaultSelectionColour = 0xFFFFFF00u;
constexpr uint32_t kSelectionBoxColour = 0x40000000u;
constexpr uint32_t kSeparatorColour = 0xFF000000u;
constexpr uint32_t kExpandBoxColour = 0xFFCCCCCCu;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;
constexpr float kIndentPerLevel = 0.02f;
constexpr float kLeftInset = 0.005625f;
constexpr int32_t kDoubleClickMs = 700;
constexpr int32_t kActivateFlags = 2;

enum : int32_t {
    kKeyEnter = 13,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyUp = 38,
    kKeyDown = 40,
};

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

ListBox::~ListBox()
{
    // A list that goes with its window closes its drop-down without a sound.
    ++giUiSoundSuppress;
    CloseDropDown();
    --giUiSoundSuppress;
    if (mScrollBarId != 0 && gptWindowManager)
        gptWindowManager->FreeControlId(mScrollBarId);
    if (mScrollBar && mWindow) {
        for (Control* control = mWindow->GetTopControl(); control; control = control->below) {
            if (control == mScrollBar && control->GetParent() == this) {
                mWindow->RemoveControl(control);
                break;
            }
        }
    }
    mScrollBar = nullptr;
    RemoveLaidOutRows();
    for (ListItem& item : mItems)
        FreeItemTexts(item);
    if (gptWindowManager && gptWindowManager->captureControl == this)
        gptWindowManager->captureControl = nullptr;
}

const ListItem* ListBox::GetItem(int32_t index) const
{
    return index >= 0 && index < int32_t(mItems.size()) ? &mItems[size_t(index)] : nullptr;
}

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

bool ListBox::IsHidden(int32_t index) const
{
    // Bounded by the item count, so a damaged chain of parents cannot loop.
    const ListItem* item = GetItem(index);
    for (size_t steps = 0; item && item->hasParent && steps < mItems.size(); ++steps) {
        const ListItem* parent = GetItem(item->parent);
        if (!parent)
            return false;
        if (!parent->expanded)
            return true;
        item = parent;
    }
    return false;
}

int32_t ListBox::Depth(int32_t index) const
{
    int32_t depth = 0;
    const ListItem* item = GetItem(index);
    for (size_t steps = 0; item && item->hasParent && steps < mItems.size(); ++steps) {
        item = GetItem(item->parent);
        if (item)
            ++depth;
    }
    return depth;
}

int32_t ListBox::ItemAtVisible(int32_t position) const
{
    if (position < 0)
        return -1;
    int32_t seen = 0;
    for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
        if (IsHidden(i))
            continue;
        if (seen == position)
            return i;
        ++seen;
    }
    return -1;
}

int32_t ListBox::VisibleOf(int32_t index) const
{
    if (!GetItem(index) || IsHidden(index))
        return -1;
    int32_t seen = 0;
    for (int32_t i = 0; i < index; ++i) {
        if (!IsHidden(i))
            ++seen;
    }
    return seen;
}

void ListBox::Recount()
{
    mVisibleCount = 0;
    for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
        if (!IsHidden(i))
            ++mVisibleCount;
    }
    mMaxTop = std::max(0, mVisibleCount - fields.rows);
    mRowsShown = mMaxTop < 1 ? mVisibleCount : fields.rows;
    if (mTop > mMaxTop)
        mTop = mMaxTop;
}

float ListBox::RowPitch() const
{
    float gap = fields.rowGap;
    const int32_t height = gptWorld ? gptWorld->GetDisplayHeight() : 0;
    if (height > 0)
        gap = (std::floor(gap * float(height)) + 0.002f) / float(height);
    return fields.rowHeight + gap;
}

void ListBox::GetRowPosition(int32_t row, float& x, float& y) const
{
    x = ScreenX() + fields.rowAreaX;
    y = ScreenY() + fields.rowAreaY + float(row) * RowPitch();
}

int32_t ListBox::RowAt(float x, float y) const
{
    const float relX = x - ScreenX(), relY = y - ScreenY() - fields.rowAreaY;
    if (relX < fields.rowAreaX || relX > fields.rowAreaX + fields.rowAreaWidth || relY < 0.0f)
        return -1;
    if (mScrollBarShown && relX > fields.barArrow1X && fields.barArrow1X > 0.0f)
        return -1;
    const float pitch = RowPitch();
    if (pitch <= 0.0f)
        return -1;
    const float row = relY / pitch;
    return row < float(mRowsShown) ? int32_t(row) : -1;
}

void ListBox::MakeScrollBar()
{
    if (!mWindow)
        return;
    SliderTemplate source;
    const int32_t id = gptWindowManager ? gptWindowManager->AllocControlId(0) : 0;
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
        if (id != 0 && gptWindowManager)
            gptWindowManager->FreeControlId(id);
        return;
    }
    mScrollBar = bar;
    mScrollBarId = uint16_t(id);
    mWindow->AddControl(bar);
    mScrollBarShown = 1;
}

void ListBox::OnAttach()
{
    if (!fields.dropDown && !(record.style & kStyleNoScrollBar) && !mScrollBar)
        MakeScrollBar();
    if (fields.selectionColour == 0)
        fields.selectionColour = kDefaultSelectionColour;
    UpdateScrollBar();
}

void ListBox::UpdateScrollBar()
{
    if (!mScrollBar)
        return;
    mScrollBar->SetCount(mVisibleCount > fields.rows ? mVisibleCount - fields.rows + 1 : 1);
    const int32_t shown =
        (mVisibleCount > fields.rows || fields.barOnlyWhenNeeded != 1) && !(record.style & kStyleNoScrollBar) ? 1 : 0;
    if (shown == mScrollBarShown)
        return;
    mScrollBarShown = shown;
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

void ListBox::AddItem(const ListItem& source)
{
    ListItem item = source;
    item.text = nullptr;
    item.helpText = nullptr;
    AssignText(&item.text, source.text ? source.text : "");
    AssignText(&item.helpText, source.helpText ? source.helpText : "");
    item.hasChildren = 0;
    if (item.hasParent) {
        if (item.parent >= 0 && item.parent < int32_t(mItems.size()))
            mItems[size_t(item.parent)].hasChildren = 1;
        else
            item.hasParent = 0; // a parent that is not there makes it a top-level item
    }
    const bool atEnd = mTop >= mMaxTop;
    mItems.push_back(item);
    Recount();
    LayoutRows();
    UpdateScrollBar();
    if ((record.style & kStyleStayAtEnd) && atEnd && mTop != mMaxTop)
        ScrollTo(mMaxTop);
}

void ListBox::RemoveLaidOutRows()
{
    if (mRowRemoveCallback) {
        for (size_t row = 0; row < mLaidOutValues.size(); ++row)
            mRowRemoveCallback(this, mTopLaidOut + int32_t(row), mLaidOutValues[row]);
    }
    mLaidOutValues.clear();
}

void ListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= int32_t(mItems.size()))
        return;
    const int32_t visible = VisibleOf(index);
    if (visible >= 0 && visible == mTop && mTop == mMaxTop && mTop > 0)
        --mTop;
    if (mLastClicked == index)
        mLastClicked = -1;
    else if (mLastClicked > index)
        --mLastClicked;
    FreeItemTexts(mItems[size_t(index)]);
    mItems.erase(mItems.begin() + index);
    for (ListItem& item : mItems) {
        if (item.hasParent && item.parent == index)
            item.hasParent = 0; // its children become top-level items
        else if (item.hasParent && item.parent > index)
            --item.parent;
    }
    Recount();
    if (mSelected > index) {
        Select(mSelected - 1, 1, 0);
    } else if (mSelected == index) {
        mSelected = -1;
        if (!mItems.empty()) {
            int32_t next = ItemAtVisible(visible >= 0 ? visible : 0);
            if (next < 0)
                next = ItemAtVisible(mVisibleCount - 1);
            Select(next < 0 ? 0 : next, 1, 0);
        } else {
            SendToSelf(102, record.id, -1, 0, 0);
        }
    }
    LayoutRows();
    UpdateScrollBar();
}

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

void ListBox::Select(int32_t index, int32_t playSound, int32_t notifyIfSame)
{
    // Below -1 is no index at all.
    if (index < -1)
        return;
    if (index >= int32_t(mItems.size()))
        index = int32_t(mItems.size()) - 1;
    const int32_t value = index >= 0 ? mItems[size_t(index)].value : -1;
    if (mSelectedIndexOut)
        *mSelectedIndexOut = index;
    if (mSelectedValueOut)
        *mSelectedValueOut = value;
    if (index != mSelected) {
        bool scrolled = false;
        const int32_t visible = VisibleOf(index);
        if (visible >= 0 && visible < mTop) {
            ScrollTo(visible, 1);
            scrolled = true;
        } else if (visible >= 0 && visible >= mTop + fields.rows && fields.rows > 0) {
            ScrollTo(visible - fields.rows + 1, 1);
            scrolled = true;
        }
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
        mLaidOutValues.push_back(value);
        if (mRowCreateCallback)
            mRowCreateCallback(this, mTopLaidOut + row, value, record.x + fields.rowAreaX,
                               record.y + fields.rowAreaY + float(row) * RowPitch(), fields.rowAreaWidth,
                               fields.rowHeight);
    }
}

void ListBox::Refresh(int32_t stayAtEnd)
{
    LayoutRows();
    UpdateScrollBar();
    if ((record.style & kStyleStayAtEnd) && stayAtEnd)
        ScrollTo(mMaxTop);
}

void ListBox::SetExpanded(int32_t index, int32_t expanded)
{
    if (index < 0 || index >= int32_t(mItems.size()))
        return;
    ListItem& item = mItems[size_t(index)];
    expanded = expanded ? 1 : 0;
    if (!item.hasChildren || item.expanded == expanded)
        return;
    item.expanded = expanded;
    Recount();
    if (mSelected >= 0 && IsHidden(mSelected)) {
        int32_t ancestor = mSelected;
        for (size_t steps = 0; IsHidden(ancestor) && steps < mItems.size(); ++steps)
            ancestor = mItems[size_t(ancestor)].parent;
        Select(ancestor, 1, 0);
    }
    LayoutRows();
    UpdateScrollBar();
}

bool ListBox::HitTest(float x, float y, int32_t mode)
{
    if (mode != 2 && mScrollBar && mScrollBarShown && x > ScreenX() + fields.rowAreaX + fields.rowAreaWidth)
        return false;
    return Control::HitTest(x, y, mode);
}

void ListBox::OpenDropDown()
{
    if (!mWindow || !gptWindowManager || mDropDownOpen)
        return;
    // The drop-down's own sound, then none of the pieces it makes.
    PlayUiSound(6, 0.5f);
    ++giUiSoundSuppress;
    const float pitch = RowPitch();
    const int32_t count = int32_t(mItems.size());
    mDropDownScrolling = count > fields.rows ? 1 : 0;
    const int32_t rows = std::max(1, mDropDownScrolling ? fields.rows : count);
    const int8_t layer = int8_t(record.layer < 127 ? record.layer + 1 : 127);
    const float top = record.y + record.height;

    // The pieces: one a row, one pitch apart, then the bottom piece a row height higher.
    for (int32_t piece = 0; piece <= rows; ++piece) {
        const int32_t id = gptWindowManager->AllocControlId(record.id);
        if (id == 0)
            break;
        ImageTemplate source;
        ControlRecord& r = source.base.record;
        r.id = uint16_t(id);
        r.type = kControlImage;
        r.group = record.group;
        r.layer = layer;
        r.x = record.x;
        r.y = piece < rows ? top + float(piece) * pitch : top + float(rows) * pitch - fields.rowHeight;
        r.style = kStyleNoInput;
        source.base.imageBagName = mImageBagName;
        source.base.parent = this;
        const int32_t frame = piece < rows ? 0 : 1;
        source.fields.frame = int16_t(fields.pieceFrames[frame + (mDropDownScrolling ? 2 : 0)]);
        if (auto* image = CreateObject<ImageControl>(source))
            mWindow->AddControl(image);
    }

    const int32_t listId = gptWindowManager->AllocControlId(record.id);
    if (listId != 0) {
        ListBoxTemplate source;
        source.base.record = record;
        source.base.record.id = uint16_t(listId);
        source.base.record.layer = layer;
        source.base.record.y = top;
        source.base.record.height = float(rows) * pitch;
        if (!mDropDownScrolling)
            source.base.record.style |= kStyleNoScrollBar;
        source.base.imageBagName = mImageBagName;
        source.base.helpText = mHelpText;
        source.base.parent = this;
        source.fields = fields;
        source.fields.dropDown = 0;
        if (auto* list = CreateObject<ListBox>(source)) {
            list->mIsDropDownList = 1;
            list->mDragSelecting = 1;
            list->mLastClicked = -2; // the release of the opening press only notes the selection
            mWindow->AddControl(list);
            for (int32_t i = 0; i < count; ++i) {
                const ListItem& item = mItems[size_t(i)];
                mWindow->SendControl(136, listId, reinterpret_cast<intptr_t>(item.text), item.value,
                                     reinterpret_cast<intptr_t>(item.helpText));
                if (item.colour != 0)
                    mWindow->SendControl(175, listId, i, int32_t(item.colour), 0);
            }
            list->Select(mSelected, 0, 0);
            const int32_t visible = list->VisibleOf(mSelected);
            if (visible >= 0)
                list->ScrollTo(std::min(visible, list->mMaxTop));
            mDropDownListId = uint16_t(listId);
        } else {
            gptWindowManager->FreeControlId(listId);
        }
    }
    mDropDownOpen = 1;
    --giUiSoundSuppress;
}

void ListBox::CloseDropDown()
{
    if (!mDropDownOpen)
        return;
    mDropDownOpen = 0;
    PlayUiSound(7, 0.5f);
    if (mWindow)
        mWindow->RemoveControls(0, 65535, this);
    if (gptWindowManager)
        gptWindowManager->FreeControlIds(record.id);
    mDropDownListId = 0;
}

int32_t ListBox::HandlePress(UIEvent& event)
{
    if (!HitTest(event.pointerX, event.pointerY, 1)) {
        CloseDropDown();
        return 1;
    }
    if (fields.dropDown) {
        if (mDropDownOpen)
            CloseDropDown();
        else
            OpenDropDown();
        return 0;
    }
    if (mPressCallback) {
        mPressCallback(record.id, event.pointerX - ScreenX(), event.pointerY - ScreenY());
        return 0;
    }
    if (mItems.empty() || (record.style & kStyleEnterActivates))
        return 0;
    const int32_t row = RowAt(event.pointerX, event.pointerY);
    const int32_t item = row >= 0 ? ItemAtVisible(mTop + row) : -1;
    if (item < 0)
        return 0;
    const float relX = event.pointerX - ScreenX();
    if (mItems[size_t(item)].hasChildren && relX < float(Depth(item) + 1) * kIndentPerLevel + fields.rowAreaX) {
        SetExpanded(item, !mItems[size_t(item)].expanded);
        return 0;
    }
    mDragSelecting = 1;
    Select(item, 1, 0);
    return 0;
}

int32_t ListBox::HandleRelease(UIEvent& event)
{
    mReleasedOnce = 1;
    if (!mDragSelecting)
        return 1;
    mDragSelecting = 0;
    const bool hit = (mIsDropDownList && HitTest(event.pointerX, event.pointerY, 1)) ||
                     (record.style & kStyleClickActivates) != 0;
    const int32_t now = GetTickMs();
    int32_t result = 1;
    if (mSelected == mLastClicked || hit) {
        const int32_t value = GetItemData(mSelected);
        const bool quick = mLastClickMs != 0 && now - mLastClickMs < kDoubleClickMs;
        event.code = kEventControlPressed;
        event.id = record.id;
        event.value = mSelected;
        event.value2 = value;
        event.control = this;
        if (hit || quick) {
            event.flags = kActivateFlags;
        } else {
            Select(mSelected, 0, 1);
            result = 0;
        }
    } else {
        mLastClicked = mSelected;
    }
    mLastClickMs = now;
    return result;
}

int32_t ListBox::HandleKey(UIEvent& event)
{
    if (!fields.keyboard || mItems.empty())
        return 1;
    const int32_t key = int32_t(event.value);
    const int32_t current = mSelected < 0 ? 0 : mSelected;
    if (key == kKeyEnter && (record.style & kStyleEnterActivates) && mSelected > 0) {
        event.code = kEventControlPressed;
        event.id = record.id;
        event.value = mSelected;
        event.value2 = GetItemData(mSelected);
        event.control = this;
        event.flags = kActivateFlags;
        return 1;
    }
    int32_t position = VisibleOf(current);
    switch (key) {
    case kKeyEnd: position = mVisibleCount - 1; break;
    case kKeyHome: position = 0; break;
    case kKeyUp: position -= 1; break;
    case kKeyDown: position += 1; break;
    default: return 1;
    }
    position = std::clamp(position, 0, std::max(0, mVisibleCount - 1));
    const int32_t item = ItemAtVisible(position);
    if (item >= 0)
        Select(item, 1, 0);
    return 0;
}

void ListBox::OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover)
{
    const int32_t row = RowAt(x, y);
    // A combo names its selected item.
    const int32_t item = fields.dropDown ? (GetItem(mSelected) ? mSelected : -1)
                                         : row >= 0 ? ItemAtVisible(mTop + row) : -1;
    const int16_t column = int16_t(row >= 0 ? 0 : -1);
    const bool changed = mHoveredItem != item || mHoveredColumn != column;
    const bool already = gptWindowManager && gptWindowManager->hoveredControl == this;
    mHoveredItem = int16_t(item);
    mHoveredColumn = column;
    const float relX = x - ScreenX(), relY = y - ScreenY();
    if (callMove) {
        if (mHoverRowCallback && item >= 0)
            mHoverRowCallback(record.id, mItems[size_t(item)].value, relX, relY);
        else if (mMoveCallback)
            mMoveCallback(record.id, relX, relY);
    }
    if (callHover && mHoverCallback && (already || changed))
        mHoverCallback(record.id, already ? 1 : 0, 1, relX, relY, item, column);
    Control::OnMouseEnter(x, y, 0, 0);
    if (item >= 0 && gptWindowManager) {
        const char* help = mItems[size_t(item)].helpText;
        if (help && std::strlen(help) > 1)
            gptWindowManager->SetHelpText(help, 1, 1);
    }
}

int32_t ListBox::HandleEvent(UIEvent& event)
{
    const bool byId = Addressed(event);
    switch (event.code) {
    case kEventLeftDown:
        if (!AcceptsInput())
            break;
        return HandlePress(event);
    case kEventPointerMoved:
        if (mDragSelecting && (event.flags & kFlagLeftButton) && AcceptsInput() &&
            (!mIsDropDownList || !mReleasedOnce || HitTest(event.pointerX, event.pointerY, 1))) {
            const float pitch = RowPitch();
            const float relY = event.pointerY - ScreenY() - fields.rowAreaY;
            float along = pitch > 0.0f ? std::floor(relY / pitch) : 0.0f;
            if (!(along >= 0.0f))
                along = 0.0f;
            const int32_t row = along < float(mRowsShown) ? int32_t(along) : std::max(0, mRowsShown - 1);
            const int32_t item = ItemAtVisible(mTop + row);
            if (item >= 0)
                Select(item, 1, 0);
        }
        break;
    case kEventLeftUp:
        if (!AcceptsInput())
            break;
        if (HandleRelease(event) == 0)
            return 0;
        if (event.code == kEventControlPressed)
            return 1;
        break;
    case kEventKeyDown:
        if (!AcceptsInput())
            break;
        if (HandleKey(event) == 0)
            return 0;
        if (event.code == kEventControlPressed)
            return 1;
        break;
    case 102:
    case 103:
        if (!byId)
            break;
        if (event.code == 103 && event.value >= int32_t(mItems.size()))
            return 0;
        ++giUiSoundSuppress;
        Select(int32_t(event.value), 0, 0);
        --giUiSoundSuppress;
        return 0;
    case 104:
    case 105:
        if (!byId)
            break;
        for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
            if (mItems[size_t(i)].value == event.value) {
                ++giUiSoundSuppress;
                Select(i, 0, 0);
                --giUiSoundSuppress;
                break;
            }
        }
        return 0;
    case 106:
        if (!byId)
            break;
        Select(int32_t(event.value), 0, 1);
        return 0;
    case 107:
        if (!byId)
            break;
        ScrollTo(int32_t(event.value), 1);
        return 0;
    case 121:
        if (byId)
            mSelectionCallback = reinterpret_cast<ListSelectionCallback>(event.value);
        break;
    case 122:
        if (byId)
            mRowDrawCallback = reinterpret_cast<ListRowDrawCallback>(event.value);
        break;
    case 126:
        if (byId)
            mRowCreateCallback = reinterpret_cast<ListRowCreateCallback>(event.value);
        break;
    case 127:
        if (byId)
            mRowRemoveCallback = reinterpret_cast<ListRowRemoveCallback>(event.value);
        break;
    case 131:
        if (byId)
            mScrollCallback = reinterpret_cast<ListScrollCallback>(event.value);
        break;
    case 136:
        if (byId) {
            ListItem item;
            item.text = reinterpret_cast<char*>(event.value);
            item.value = event.value2;
            item.helpText = reinterpret_cast<char*>(event.data);
            AddItem(item);
        }
        break;
    case 137:
        if (byId && event.value)
            AddItem(*reinterpret_cast<const ListItem*>(event.value));
        break;
    case 138:
        if (byId)
            RemoveItem(int32_t(event.value));
        break;
    case 139:
        if (byId)
            RemoveAll();
        break;
    case 142:
        if (byId && mSelected >= 0) {
            const int32_t visible = VisibleOf(mSelected);
            if (visible >= 0)
                ScrollTo(std::min(visible, mMaxTop));
        }
        break;
    case 149:
        if (byId) {
            LayoutRows();
            UpdateScrollBar();
        }
        break;
    case 170:
        if (byId)
            mSelectedIndexOut = reinterpret_cast<int32_t*>(event.value);
        break;
    case 171:
        if (byId)
            mSelectedValueOut = reinterpret_cast<int32_t*>(event.value);
        break;
    case 175:
        if (byId && event.value >= 0 && event.value < int32_t(mItems.size()))
            mItems[size_t(event.value)].colour = uint32_t(event.value2);
        break;
    case 177:
        if (byId)
            mHoverRowCallback = reinterpret_cast<ListHoverRowCallback>(event.value);
        break;
    case 190:
        mDragSelecting = 0;
        return 1;
    case 176:
        if (byId)
            CloseDropDown();
        break;
    case kEventPressHappened:
        if (mDropDownOpen && !HitTest(event.pointerX, event.pointerY, 1)) {
            Control* list = mWindow ? mWindow->FindControl(mDropDownListId) : nullptr;
            if (!list || !list->HitTest(event.pointerX, event.pointerY, 1))
                CloseDropDown();
        }
        break;
    case kEventControlPressed:
        if (mDropDownOpen && mDropDownListId != 0 && event.id == mDropDownListId) {
            const int32_t index = int32_t(event.value);
            ++giUiSoundSuppress;
            Select(index, 0, 0);
            --giUiSoundSuppress;
            CloseDropDown();
            event.id = record.id;
            event.control = this;
            event.value2 = GetItemData(mSelected);
            return 1;
        }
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
    if (fields.dropDown) {
        // The combo: its background, the selected item's text and the button.
        const float x = ScreenX(), y = ScreenY();
        auto drawFrame = [&](int32_t number, float fx, float fy) {
            const ImageFrame* frame = mImageBag ? mImageBag->GetFrame(number) : nullptr;
            if (!frame)
                return;
            FrameDrawRequest request;
            request.x = fx;
            request.y = fy;
            frame->Draw(request);
        };
        drawFrame(fields.comboBackground, x, y);
        const ListItem* item = GetItem(mSelected);
        if (item && item->text && mFont) {
            const uint32_t colour = item->colour != 0 ? item->colour : record.colour;
            mFont->DrawText(item->text, x + fields.comboTextX, y + fields.comboTextY, fields.comboTextWidth,
                            fields.comboTextHeight, colour, record.alignH, record.alignV, 0, 1.0f);
        }
        drawFrame(mDropDownOpen ? fields.comboButtonOpen : fields.comboButtonClosed, x + fields.comboButtonX,
                  y + fields.comboButtonY);
        if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlListBox))
            DrawFrame(kOutlineColour, 0, x, y, record.width, record.height, 1.0f, 0);
        return;
    }
    const float pitch = RowPitch();
    for (int32_t row = 0; row < mRowsShown; ++row) {
        const int32_t index = ItemAtVisible(mTop + row);
        if (index < 0)
            break;
        const ListItem& item = mItems[size_t(index)];
        float x, y;
        GetRowPosition(row, x, y);
        float width = fields.rowAreaWidth;
        if (fields.treeIndent) {
            const float indent = float(Depth(index) + 1) * kIndentPerLevel;
            if (item.hasChildren) {
                const float box = 0.01375f, boxHeight = 0.018333f;
                const float bx = x + indent - kIndentPerLevel + 0.003f, by = y + (fields.rowHeight - boxHeight) / 2.0f;
                DrawFrame(kExpandBoxColour, 0, bx, by, box, boxHeight, 1.0f, 0);
                DrawRect(kExpandBoxColour, 0, bx + (box - 0.006875f) / 2.0f, by + boxHeight / 2.0f - 0.000625f,
                         0.006875f, 0.00125f, 0);
                if (!item.expanded)
                    DrawRect(kExpandBoxColour, 0, bx + box / 2.0f - 0.000625f, by + (boxHeight - 0.009166f) / 2.0f,
                             0.00125f, 0.009166f, 0);
            }
            x += indent;
            width -= indent;
        }
        const bool selected = index == mSelected;
        if (mRowDrawCallback) {
            mRowDrawCallback(record.id, item.value, x, y, width, fields.rowHeight, selected ? 1 : 0);
        } else if (mFont && item.text) {
            uint32_t colour = selected ? fields.selectionColour : record.colour;
            if (item.colour != 0)
                colour = item.colour;
            const float inset = record.alignH == kAlignLeft ? kLeftInset : 0.0f;
            mFont->DrawText(item.text, x + inset, y, width - inset, fields.rowHeight, colour, record.alignH,
                            record.alignV, 0, 1.0f);
        }
        if (selected && fields.selectionBox)
            DrawRect(kSelectionBoxColour, 0, x, y, width, fields.rowHeight, 0);
    }
    if (fields.separators) {
        for (int32_t row = 0; row + 1 < mRowsShown; ++row) {
            float x, y;
            GetRowPosition(row, x, y);
            const ImageFrame* frame =
                fields.separatorFrame && mImageBag ? mImageBag->GetFrame(fields.separatorFrame) : nullptr;
            if (frame) {
                FrameDrawRequest request;
                request.x = x;
                request.y = y + fields.rowHeight;
                frame->Draw(request);
            } else {
                DrawRect(kSeparatorColour, 0, x, y + fields.rowHeight, fields.rowAreaWidth, pitch - fields.rowHeight, 0);
            }
        }
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlListBox))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}
