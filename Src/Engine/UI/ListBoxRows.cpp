// The rows of a list box: a press, a drag and a release over them select and activate items, the
// keys move the selection, and each row draws its item (or hands it to the row-draw callback) with
// the selection box and the separators.
#include "Engine/UI/ListBox.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/KeyCodes.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TutorialSlot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kSelectionBoxColour = 0x40000000u;
constexpr uint32_t kSeparatorColour = 0xFF000000u;
constexpr float kLeftInset = 0.005625f;
constexpr int32_t kDoubleClickMs = 700;
// Put in event.flags when a release or Enter activates an item. A slow second click leaves the
// flags untouched.
constexpr int32_t kActivateFlags = 2;

} // namespace

// Goes from pointer to row, from row to visible position, and from there to item index. A press
// that misses the items changes nothing.
void ListBox::PressRow(const UIEvent& event)
{
    if (mItems.empty() || (record.style & kStyleEnterActivates))
        return;
    const int32_t row = RowAt(event.pointerX, event.pointerY);
    // mTop counts visible positions, not items. With mTop 3, row 2 is position 5, which can be a
    // later item when collapsed parents hide some before it.
    const int32_t item = row >= 0 ? ItemAtVisible(mTop + row) : -1;
    if (item < 0)
        return;
    // Tested before the selection, so expanding or collapsing a parent neither selects it nor arms
    // the release as a click.
    if (ToggleExpandAt(item, event.pointerX - ScreenX()))
        return;
    mDragSelecting = 1;
    Select(item, 1, 0);
}

// Unlike PressRow, this clamps a pointer outside the rows to the first or last one, so a drag past
// the edge keeps selecting.
void ListBox::DragSelect(const UIEvent& event)
{
    const float pitch = RowPitch();
    const float relY = event.pointerY - ScreenY() - fields.rowAreaY;
    float along = pitch > 0.0f ? std::floor(relY / pitch) : 0.0f;
    // Written as a negated test so that NaN also ends up as 0, not only negative values.
    if (!(along >= 0.0f))
        along = 0.0f;
    // Compared as float before the cast, so a far-off pointer cannot overflow the integer. With
    // pitch 0.03, an offset of 0.1 gives row 3, or row 2 if only three rows are shown.
    const int32_t row = along < float(mRowsShown) ? int32_t(along) : std::max(0, mRowsShown - 1);
    const int32_t item = ItemAtVisible(mTop + row);
    if (item >= 0)
        Select(item, 1, 0);
}

// The first click on an item only notes it. A later release on the same item activates it if quick
// enough, and otherwise announces the selection again.
int32_t ListBox::HandleRelease(UIEvent& event)
{
    mReleasedOnce = 1;
    if (!mDragSelecting)
        return kEventPassOn;
    mDragSelecting = 0;
    // In these two cases a single release activates, with no earlier click needed.
    const bool hit = (mIsDropDownList && HitTest(event.pointerX, event.pointerY, 1)) ||
                     (record.style & kStyleClickActivates) != 0;
    const int32_t now = GetTickMs();
    int32_t result = kEventPassOn;
    if (mSelected == mLastClicked || hit) {
        const int32_t value = GetItemData(mSelected);
        // After a click at 1000 ms, a release at 1500 is quick and one at 1800 is not. A stored
        // time of 0 means no click yet.
        const bool quick = mLastClickMs != 0 && now - mLastClickMs < kDoubleClickMs;
        event.code = kEventControlPressed;
        event.id = record.id;
        event.value = mSelected;
        event.value2 = value;
        NotifyTutorialControlUsed(record.id);
        event.control = this;
        if (hit || quick) {
            event.flags = kActivateFlags;
        } else {
            // The last argument asks for a notification although the selection is unchanged. The
            // release itself is then consumed, while an activation is passed on as the rewritten
            // event.
            Select(mSelected, 0, 1);
            result = kEventConsumed;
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
        return kEventPassOn;
    const int32_t key = int32_t(event.value);
    // No selection counts as item 0, so the first Down moves to the second visible item.
    const int32_t current = mSelected < 0 ? 0 : mSelected;
    if (key == kKeyEnter && (record.style & kStyleEnterActivates) && mSelected > 0) {
        event.code = kEventControlPressed;
        event.id = record.id;
        event.value = mSelected;
        event.value2 = GetItemData(mSelected);
        NotifyTutorialControlUsed(record.id);
        event.control = this;
        event.flags = kActivateFlags;
        return kEventPassOn;
    }
    // Keys move by visible position, which makes them skip the items of collapsed parents.
    int32_t position = VisibleOf(current);
    switch (key) {
    case kKeyEnd: position = mVisibleCount - 1; break;
    case kKeyHome: position = 0; break;
    case kKeyUp: position -= 1; break;
    case kKeyDown: position += 1; break;
    default: return kEventPassOn;
    }
    // With 10 visible items, Down on position 9 gives 10 and is brought back to 9. The key is
    // still consumed at either end.
    position = std::clamp(position, 0, std::max(0, mVisibleCount - 1));
    const int32_t item = ItemAtVisible(position);
    if (item >= 0)
        Select(item, 1, 0);
    return kEventConsumed;
}

void ListBox::DrawRows()
{
    const float pitch = RowPitch();
    for (int32_t row = 0; row < mRowsShown; ++row) {
        const int32_t index = ItemAtVisible(mTop + row);
        if (index < 0)
            break;
        const ListItem& item = mItems[size_t(index)];
        float x, y;
        GetRowPosition(row, x, y);
        float width = fields.rowAreaWidth;
        // Changes x and width in place, so the callback, the text and the selection box all start
        // after the indentation.
        if (fields.treeIndent)
            IndentTreeRow(index, x, y, width);
        const bool selected = index == mSelected;
        // The callback replaces only the text. The selection box below is still drawn over its
        // output.
        if (mRowDrawCallback) {
            mRowDrawCallback(record.id, item.value, x, y, width, fields.rowHeight, selected ? 1 : 0);
        } else if (mFont && item.text) {
            uint32_t colour = selected ? fields.selectionColour : record.colour;
            // An item's own colour wins even over the selection colour, so the box may be the only
            // sign that such a row is selected.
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
        // Separators go between rows only: four rows get three.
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
                // Without a frame, a plain bar fills the gap between two rows. With pitch 0.03 and
                // row height 0.025 it is 0.005 high.
                DrawRect(kSeparatorColour, 0, x, y + fields.rowHeight, fields.rowAreaWidth, pitch - fields.rowHeight, 0);
            }
        }
    }
}
