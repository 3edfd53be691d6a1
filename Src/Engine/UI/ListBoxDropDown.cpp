// The combo form of a list box: it shows its selected item and a button, and a press opens its
// drop-down below it, image pieces and a second list box that are its children; a choice in that
// list, a second press or a press elsewhere closes it.
#include "Engine/UI/ListBox.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>

// Shows the drop-down in two stages: image pieces for its body, then a list box holding copies of
// the items. Both are added to the window as children of this combo. Without a window or a
// manager, or when already open, it does nothing.
void ListBox::OpenDropDown()
{
    if (!mWindow || !gptWindowManager || mDropDownOpen)
        return;
    // The drop-down's own sound, then none of the pieces it makes.
    PlayUiSound(6, 0.5f);
    // This is a counter, so calls can nest. No path returns between here and the matching
    // decrement at the end, which keeps it balanced.
    ++giUiSoundSuppress;
    const float pitch = RowPitch();
    const int32_t count = int32_t(mItems.size());
    mDropDownScrolling = count > fields.rows ? 1 : 0;
    // With fields.rows 8, twelve items give 8 rows and scrolling, and three items give 3 rows. An
    // empty list still gets one row, so there is a body to show.
    const int32_t rows = std::max(1, mDropDownScrolling ? fields.rows : count);
    // One layer above the combo. The cap matters because 128 does not fit in int8_t.
    const int8_t layer = int8_t(record.layer < 127 ? record.layer + 1 : 127);
    const float top = record.y + record.height;

    // The pieces: one a row, one pitch apart, then the bottom piece a row height higher.
    for (int32_t piece = 0; piece <= rows; ++piece) {
        // When the ids run out the loop stops with fewer pieces, and the rest of the opening goes
        // on.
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
        // With top 0.5, pitch 0.03, row height 0.025 and 4 rows, the row pieces sit at 0.5, 0.53,
        // 0.56 and 0.59, and the bottom piece at 0.595.
        r.y = piece < rows ? top + float(piece) * pitch : top + float(rows) * pitch - fields.rowHeight;
        r.style = kStyleNoInput;
        source.base.imageBagName = mImageBagName;
        source.base.parent = this;
        const int32_t frame = piece < rows ? 0 : 1;
        // Entries 0 and 1 are the row and bottom frames without scrolling, 2 and 3 the same pair
        // with scrolling. The bottom of a scrolling list thus takes entry 3.
        source.fields.frame = int16_t(fields.pieceFrames[frame + (mDropDownScrolling ? 2 : 0)]);
        if (auto* image = CreateObject<ImageControl>(source))
            mWindow->AddControl(image);
    }

    const int32_t listId = gptWindowManager->AllocControlId(record.id);
    if (listId != 0) {
        ListBoxTemplate source;
        // Position, width, colour and style start as the combo's. Only what differs is overwritten
        // below.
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
        // The fields are copied whole, so this must be cleared or the new list would be marked as
        // a combo too.
        source.fields.dropDown = 0;
        if (auto* list = CreateObject<ListBox>(source)) {
            list->mIsDropDownList = 1;
            // HandleRelease ignores a release unless this is set. Setting it here lets one press
            // open the list, drag to an item and choose it on release.
            list->mDragSelecting = 1;
            list->mLastClicked = -2; // the release of the opening press only notes the selection
            // The list has to be in the window first, because the messages below reach it by its
            // id.
            mWindow->AddControl(list);
            for (int32_t i = 0; i < count; ++i) {
                const ListItem& item = mItems[size_t(i)];
                mWindow->SendControl(kListAddText, listId, reinterpret_cast<intptr_t>(item.text), item.value,
                                     reinterpret_cast<intptr_t>(item.helpText));
                // The colour is set by index, which relies on the items being added in the combo's
                // own order.
                if (item.colour != 0)
                    mWindow->SendControl(kListSetItemColour, listId, i, int32_t(item.colour), 0);
            }
            list->Select(mSelected, 0, 0);
            const int32_t visible = list->VisibleOf(mSelected);
            // With mMaxTop 4, a selection at visible position 10 scrolls to 4, and one at position
            // 2 scrolls to 2. A negative position leaves the list where it is.
            if (visible >= 0)
                list->ScrollTo(std::min(visible, list->mMaxTop));
            mDropDownListId = uint16_t(listId);
        } else {
            gptWindowManager->FreeControlId(listId);
        }
    }
    // Set even if the list could not be made, since CloseDropDown returns early without it and the
    // pieces would stay.
    mDropDownOpen = 1;
    --giUiSoundSuppress;
}

void ListBox::CloseDropDown()
{
    if (!mDropDownOpen)
        return;
    mDropDownOpen = 0;
    PlayUiSound(7, 0.5f);
    // The id range spans every 16-bit id, so the parent argument is what limits the removal to
    // this combo's children.
    if (mWindow)
        mWindow->RemoveControls(0, 65535, this);
    // The ids were allocated under the combo's id and are given back together, after the controls
    // that used them are removed.
    if (gptWindowManager)
        gptWindowManager->FreeControlIds(record.id);
    mDropDownListId = 0;
}

void ListBox::ToggleDropDown()
{
    if (mDropDownOpen)
        CloseDropDown();
    else
        OpenDropDown();
}

// A press on the combo itself is left alone here, as is one inside the list, so that the list can
// still handle it. If the list cannot be found, a press outside the combo closes the drop-down.
void ListBox::CloseOnPressElsewhere(const UIEvent& event)
{
    if (mDropDownOpen && !HitTest(event.pointerX, event.pointerY, 1)) {
        Control* list = mWindow ? mWindow->FindControl(mDropDownListId) : nullptr;
        if (!list || !list->HitTest(event.pointerX, event.pointerY, 1))
            CloseDropDown();
    }
}

// Turns an event of the list into one of the combo. The index needs no translation, because both
// hold the same items in the same order.
bool ListBox::TakeDropDownChoice(UIEvent& event)
{
    if (!mDropDownOpen || mDropDownListId == 0 || event.id != mDropDownListId)
        return false;
    const int32_t index = int32_t(event.value);
    ++giUiSoundSuppress;
    Select(index, 0, 0);
    --giUiSoundSuppress;
    CloseDropDown();
    // The event now names the combo as its source, so receivers never deal with the temporary
    // list. event.value still holds the chosen index.
    event.id = record.id;
    event.control = this;
    event.value2 = GetItemData(mSelected);
    return true;
}

void ListBox::DrawCombo()
{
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
    // With nothing selected, only the background and the button are drawn.
    if (item && item->text && mFont) {
        const uint32_t colour = item->colour != 0 ? item->colour : record.colour;
        mFont->DrawText(item->text, x + fields.comboTextX, y + fields.comboTextY, fields.comboTextWidth,
                        fields.comboTextHeight, colour, record.alignH, record.alignV, 0, 1.0f);
    }
    drawFrame(mDropDownOpen ? fields.comboButtonOpen : fields.comboButtonClosed, x + fields.comboButtonX,
              y + fields.comboButtonY);
}
