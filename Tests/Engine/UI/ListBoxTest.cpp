// List boxes driven through items, presses, releases, keys, the scroll bar and commands: the bar's
// positions, scrolling the selection into view, clicks and double clicks, staying at the end, the
// tree, row callbacks, and refused indexes.
#include "Engine/Core/TickClock.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "UiFixture.h"

#include <string>

namespace {

constexpr int32_t kListId = 60;
// The tests work out press positions from this height: row n of a list at the top of its window
// has its middle at (n + 0.5) * 0.05.
constexpr float kRowHeight = 0.05f;

// What the tests vary in a list. As it stands: ten rows, a bar that stays even when the items fit,
// and keys accepted.
struct ListSetup {
    int32_t rows = 10;
    int32_t onlyWhenNeeded = 0;
    uint32_t style = 0;
    int32_t keyboard = 1;
};

// The control is 0.4 wide and its rows take 0.3, which leaves the strip from 0.3 on for the bar.
// The track keeps 0.02 free at both ends: for ten rows it runs from 0.02 to 0.48.
WindowLayoutFile ListLayout(const ListSetup& setup)
{
    WindowLayoutFile layout;
    LayoutControl& list = layout.Add(kControlListBox, kListId, 0.0f, 0.0f, 0.4f, kRowHeight * float(setup.rows));
    list.record.style = setup.style | kStyleHitAnywhere;
    SListBoxFields& f = list.As<SListBoxFields>();
    f.rows = setup.rows;
    f.rowAreaWidth = 0.3f;
    f.rowHeight = kRowHeight;
    f.keyboard = setup.keyboard;
    f.barOnlyWhenNeeded = setup.onlyWhenNeeded;
    f.barTrackFrameX = f.barArrow1X = 0.3f;
    f.barArrow2X = 0.3f;
    f.barTrackStartY = 0.02f;
    f.barTrackEndY = kRowHeight * float(setup.rows) - 0.02f;
    f.barArrow2Y = kRowHeight * float(setup.rows) - 0.02f;
    f.barThumbX = 0.01f;
    return layout;
}

struct RowLog {
    std::vector<std::string> log;
};
// The row callbacks have no parameter for data of the caller's own, so they reach the log through
// this pointer. It has to be set before a list with these callbacks gains or shows rows.
RowLog* gRows = nullptr;

void RowCreated(ListBox*, int32_t row, int32_t value, float, float y, float, float)
{
    // Writes "+row:value@slot". The slot is y in row heights rounded to the nearest, so y = 0.1
    // gives 2 even if the float falls a little short.
    gRows->log.push_back("+" + std::to_string(row) + ":" + std::to_string(value) + "@" +
                         std::to_string(int32_t(y / kRowHeight + 0.5f)));
}

void RowRemoved(ListBox*, int32_t row, int32_t value)
{
    gRows->log.push_back("-" + std::to_string(row) + ":" + std::to_string(value));
}

class ListBoxTest : public UiFixture {
protected:
    // Item i gets the value 100 + i, which lets a test tell an index from a value. Events queued
    // while the window is built are drained, so a later Drain shows what the test itself caused. A
    // second call adds another window and leaves the first in place.
    ListBox& Make(const ListSetup& setup = {}, int32_t items = 0)
    {
        RecordingWindow& window = Add(ListLayout(setup));
        auto* list = static_cast<ListBox*>(window.FindControl(kListId));
        for (int32_t i = 0; i < items; ++i)
            AddItem(*list, ("Item " + std::to_string(i)).c_str(), 100 + i);
        Drain();
        return *list;
    }
    static void AddItem(ListBox& list, const char* text, int32_t value)
    {
        // The pointer travels as an integer in the command's first value. Callers pass temporary
        // strings, whose text lasts just until this call is over.
        list.SendToSelf(kListAddText, kListId, reinterpret_cast<intptr_t>(text), value, 0);
    }
    // The event is passed on as a local copy and handed back, because controls rewrite it while
    // handling it: a release can come back as kEventControlPressed.
    static UIEvent Send(UIEvent event)
    {
        gptWindowManager->SendEvent(event);
        return event;
    }
    // A press and release on row n.
    static UIEvent Click(int32_t row)
    {
        // The middle of the row, 0.175 for row 3. The row counts from the top of the view and not
        // from the first item, so the two agree while the list is unscrolled.
        const float y = kRowHeight * (float(row) + 0.5f);
        Send(Pointer(kEventLeftDown, 0.1f, y));
        return Send(Pointer(kEventLeftUp, 0.1f, y));
    }
    // Takes events until the queue answers with kEventIdle, its sign of being empty. They come
    // back in the order they were taken, and the queue is left empty for the next check.
    static std::vector<UIEvent> Drain()
    {
        std::vector<UIEvent> events;
        for (UIEvent event = gptInputManager->PopEvent(); event.code != kEventIdle; event = gptInputManager->PopEvent())
            events.push_back(event);
        return events;
    }
};

} // namespace

TEST_F(ListBoxTest, TheScrollBarHasAPositionPerTopAndHidesWhenAllFitIfAsked)
{
    ListBox& list = Make({}, 20);
    ASSERT_NE(list.GetScrollBar(), nullptr);
    // Twenty items in ten rows allow tops 0 to 10, which makes 11 positions, one more than the
    // highest top.
    EXPECT_EQ(list.GetScrollBar()->GetCount(), 11);
    EXPECT_TRUE(list.IsScrollBarShown());
    EXPECT_EQ(list.GetRowsShown(), 10);
    EXPECT_EQ(list.GetMaxTop(), 10);

    ListBox& few = Make({.onlyWhenNeeded = 1}, 8);
    EXPECT_FALSE(few.IsScrollBarShown());
    EXPECT_FALSE(few.GetScrollBar()->IsVisible());
    EXPECT_EQ(few.GetRowsShown(), 8);
    // Three more make 11 items for ten rows, the first count that does not fit.
    for (int32_t i = 0; i < 3; ++i)
        AddItem(few, "more", i);
    EXPECT_TRUE(few.IsScrollBarShown());
    EXPECT_TRUE(few.GetScrollBar()->IsVisible());

    ListBox& none = Make({.style = kStyleNoScrollBar}, 20);
    EXPECT_EQ(none.GetScrollBar(), nullptr);
}

TEST_F(ListBoxTest, SelectingScrollsTheItemIntoViewAndQueues206)
{
    ListBox& list = Make({}, 20);
    // The list scrolls no further than it must: 15 - 10 + 1 = 6 puts the item in the last row.
    // Item 2 then lies above the view, so it becomes the top.
    list.Select(15, 1, 0);
    EXPECT_EQ(list.GetTop(), 6) << "item 15 becomes the last row";
    EXPECT_EQ(list.GetScrollBar()->GetPosition(), 6);
    list.Select(2, 1, 0);
    EXPECT_EQ(list.GetTop(), 2) << "item 2 becomes the top row";
    const std::vector<UIEvent> events = Drain();
    // Two selections, two events: the scroll bar's own moves to 6 and 2 add nothing to the queue.
    // The value is the index and value2 the item's value, 100 + 2.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].code, kEventListSelectionChanged);
    EXPECT_EQ(events[1].id, kListId);
    EXPECT_EQ(events[1].value, 2);
    EXPECT_EQ(events[1].value2, 102);
    EXPECT_EQ(events[1].control, &list);
}

TEST_F(ListBoxTest, ASingleClickGives206OnceAndADoubleClickGives202WithFlags2)
{
    ListBox& list = Make({}, 5);
    // The selection change goes through the queue, while an activation is written into the release
    // event itself. That is why the test looks at both places.
    UIEvent release = Click(3);
    EXPECT_EQ(list.GetSelected(), 3);
    EXPECT_NE(release.code, kEventControlPressed);
    std::vector<UIEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, kEventListSelectionChanged);

    // The second click follows at once on the same row, so it counts as a double click. Its
    // release comes back with the list's id, the index 3 and the value 103.
    UIEvent second = Click(3);
    EXPECT_EQ(second.code, kEventControlPressed);
    EXPECT_EQ(second.id, kListId);
    EXPECT_EQ(second.value, 3);
    EXPECT_EQ(second.value2, 103);
    EXPECT_EQ(second.flags, 2u);
    EXPECT_TRUE(Drain().empty()) << "the same item again: no 206";
}

TEST_F(ListBoxTest, EveryClickActivatesWithTheStyle)
{
    Make({.style = kStyleClickActivates}, 5);
    // One click is enough here, on an item that was not selected before.
    UIEvent release = Click(1);
    EXPECT_EQ(release.code, kEventControlPressed);
    EXPECT_EQ(release.flags, 2u);
}

TEST_F(ListBoxTest, DraggingTheScrollBarScrollsTheList)
{
    ListBox& list = Make({}, 20);
    Slider& bar = *list.GetScrollBar();
    float x, y;
    // The thumb's place is asked for and not computed, so the press lands on it whatever the bar's
    // geometry.
    bar.GetThumbPosition(x, y);
    Send(Pointer(kEventLeftDown, x, y));
    ASSERT_TRUE(bar.IsDragging());
    // 0.5 lies beyond the end of the track at 0.48, and the drag still has to leave the bar and
    // the list at the same position.
    Send(Pointer(kEventPointerMoved, x, 0.5f));
    Send(Pointer(kEventLeftUp, x, 0.5f));
    EXPECT_GT(list.GetTop(), 0);
    EXPECT_EQ(list.GetTop(), bar.GetPosition());
}

TEST_F(ListBoxTest, StayAtTheEndFollowsNewItemsUntilScrolledUp)
{
    ListBox& list = Make({.style = kStyleStayAtEnd}, 10);
    // The ten items just fill the rows. Two more raise the highest top to 2, and the list goes
    // along with it.
    AddItem(list, "new", 1);
    AddItem(list, "new", 2);
    EXPECT_EQ(list.GetTop(), 2);
    // Leaving the end stops the following: the next item raises the highest top to 3, but the top
    // stays at 0.
    list.ScrollTo(0);
    AddItem(list, "new", 3);
    EXPECT_EQ(list.GetTop(), 0);
}

TEST_F(ListBoxTest, CollapsingAParentWhoseChildIsSelectedSelectsTheParent)
{
    ListBox& list = Make({}, 0);
    ListItem parent;
    // The item's text field is not const, hence the cast; the literal must not be written to.
    parent.text = const_cast<char*>("Parent");
    parent.expanded = 1;
    list.SendToSelf(kListAddItem, kListId, reinterpret_cast<intptr_t>(&parent), 0, 0);
    ListItem child;
    child.text = const_cast<char*>("Child");
    child.hasParent = 1;
    child.parent = 0;
    child.value = 7;
    list.SendToSelf(kListAddItem, kListId, reinterpret_cast<intptr_t>(&child), 0, 0);
    // The same struct is sent again to make a second child, so items 1 and 2 both have item 0 as
    // their parent.
    list.SendToSelf(kListAddItem, kListId, reinterpret_cast<intptr_t>(&child), 0, 0);
    EXPECT_EQ(list.GetVisibleCount(), 3);
    // The second child is selected, which the collapse below hides; the selection may not stay on
    // a hidden item.
    list.Select(2, 0, 0);
    // A press left of the indentation of the parent row toggles it.
    Send(Pointer(kEventLeftDown, 0.005f, kRowHeight * 0.5f));
    EXPECT_EQ(list.GetVisibleCount(), 1);
    EXPECT_EQ(list.GetSelected(), 0);
    // Expanding brings both children back, so collapsing had hidden them and not removed them.
    list.SetExpanded(0, 1);
    EXPECT_EQ(list.GetVisibleCount(), 3);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionThroughTheVisibleItems)
{
    ListBox& list = Make({}, 20);
    struct Step {
        int32_t key;
        int32_t selected;
    };
    // Key 40 moves one down, 38 one up, 35 goes to the last item and 36 to the first. At 19 and at
    // 0 the selection stays put and does not wrap. The first 40 lands on item 1 and not 0,
    // although the test selected nothing before it.
    const Step steps[] = {{40, 1}, {40, 2}, {38, 1}, {35, 19}, {40, 19}, {36, 0}, {38, 0}};
    for (const Step& step : steps) {
        Send(UIEvent::Make(kEventKeyDown, 0, step.key, 0, 0));
        EXPECT_EQ(list.GetSelected(), step.selected) << step.key;
    }
    EXPECT_EQ(list.GetTop(), 0);

    ListBox& noKeys = Make({.keyboard = 0}, 5);
    // The first list takes keys, so its window is removed before the key is sent; otherwise it
    // could receive the key meant for the list without keyboard.
    gptWindowManager->RemoveWindow(windows[0]);
    Send(UIEvent::Make(kEventKeyDown, 0, 40, 0, 0));
    EXPECT_EQ(noKeys.GetSelected(), -1);
}

TEST_F(ListBoxTest, RowCallbacksFollowTheTopAndRemovalsMoveTheSelection)
{
    RowLog rows;
    gRows = &rows;
    ListBox& list = Make({.rows = 3}, 0);
    list.SendToSelf(kListSetRowCreateCallback, kListId, reinterpret_cast<intptr_t>(&RowCreated), 0, 0);
    list.SendToSelf(kListSetRowRemoveCallback, kListId, reinterpret_cast<intptr_t>(&RowRemoved), 0, 0);
    for (int32_t i = 0; i < 5; ++i)
        AddItem(list, "row", 10 + i);
    // Drops what adding the items logged, so that the check below sees the scroll alone.
    rows.log.clear();
    list.ScrollTo(2);
    // The rows of the old view are reported gone before those of the new one are reported created.
    // Item 2 is in both views and is still removed and made again, moving from slot 2 to slot 0.
    EXPECT_EQ(rows.log, (std::vector<std::string>{"-0:10", "-1:11", "-2:12", "+2:12@0", "+3:13@1", "+4:14@2"}));

    list.Select(4, 0, 0);
    list.RemoveItem(1);
    EXPECT_EQ(list.GetSelected(), 3) << "an item above the selection moves it up";
    list.RemoveItem(3);
    EXPECT_EQ(list.GetSelected(), 2) << "the removed last item: the one before it";
    // The values were 10 to 14. Removing item 1 leaves 10, 12, 13, 14 and removing item 3 then
    // leaves 10, 12, 13, so item 2 holds 13.
    EXPECT_EQ(list.GetItemData(2), 13);
    list.RemoveAll();
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(list.GetItemCount(), 0);
    // The log is a local of this test and the list outlives it, so the pointer and both callbacks
    // are cleared before the log goes.
    gRows = nullptr;
    list.SendToSelf(kListSetRowCreateCallback, kListId, 0, 0, 0);
    list.SendToSelf(kListSetRowRemoveCallback, kListId, 0, 0, 0);
}

TEST_F(ListBoxTest, IndexesBelowMinusOneAreRefused)
{
    ListBox& list = Make({}, 5);
    list.Select(2, 0, 0);
    // 99 is neither an index nor a value of this list, so it shows whether anything was written.
    // Registering the two places does not write the current selection to them either.
    int32_t outIndex = 99, outValue = 99;
    list.SendToSelf(kListSetSelectedIndexOut, kListId, reinterpret_cast<intptr_t>(&outIndex), 0, 0);
    list.SendToSelf(kListSetSelectedValueOut, kListId, reinterpret_cast<intptr_t>(&outValue), 0, 0);
    for (int32_t code : {102, 106}) {
        list.SendToSelf(code, kListId, -5, 0, 0);
        EXPECT_EQ(list.GetSelected(), 2) << code;
    }
    EXPECT_EQ(outIndex, 99) << "nothing written for a refused index";
    list.SendToSelf(kListRemoveItem, kListId, -2, 0, 0);
    list.SendToSelf(kListSetItemColour, kListId, -3, 0x12345678, 0);
    EXPECT_EQ(list.GetItemCount(), 5);
    // Too high an index is held to the last item, 4 with the value 104, whereas one below -1 is
    // ignored. -1 itself is valid and clears the selection, writing -1 as the value.
    list.SendToSelf(kListSelect, kListId, 50, 0, 0);
    EXPECT_EQ(list.GetSelected(), 4) << "beyond the last: the last";
    EXPECT_EQ(outIndex, 4);
    EXPECT_EQ(outValue, 104);
    list.SendToSelf(kListSelect, kListId, -1, 0, 0);
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(outValue, -1);
    list.SendToSelf(kListSelectValue, kListId, 103, 0, 0);
    EXPECT_EQ(list.GetSelected(), 3) << "104 selects by value";
}

// The row height would give 0.5 / 1e-30 rows, far beyond int32_t, where converting a float is
// undefined in C++. The page step leaves no room for adding to it, the track is almost without
// length, and the edit field's height is close to the largest float. Much of the test consists of
// getting through the events without harm.
TEST_F(ListBoxTest, ALayoutsExtremeRowsCountsAndGeometryAreBounded)
{
    WindowLayoutFile layout;
    LayoutControl& list = layout.Add(kControlListBox, kListId, 0.0f, 0.0f, 0.4f, 0.5f);
    list.record.style = kStyleHitAnywhere;
    SListBoxFields& f = list.As<SListBoxFields>();
    f.rows = INT32_MIN;
    f.rowAreaWidth = 0.3f;
    f.rowHeight = 1e-30f;
    LayoutControl& slider = layout.Add(kControlSlider, 70, 0.5f, 0.0f, 0.4f, 0.5f);
    slider.record.style = kStyleHitAnywhere;
    SSliderFields& s = slider.As<SSliderFields>();
    s.count = INT32_MIN;
    s.pageStep = INT32_MAX;
    s.horizontal = 1;
    s.trackEndX = 1e-38f;
    s.arrow2X = 0.4f;
    LayoutControl& field = layout.Add(kControlEditField, 71, 0.0f, 0.6f, 0.1f, 3e38f);
    field.As<SEditFields>().editable = 0;
    RecordingWindow& window = Add(layout);
    auto& box = *static_cast<ListBox*>(window.FindControl(kListId));
    EXPECT_EQ(box.fields.rows, 0);
    AddItem(box, "one", 1);
    Send(Pointer(kEventLeftDown, 0.1f, 0.4f));
    UIEvent drag = Pointer(kEventPointerMoved, 0.1f, 0.45f);
    // The move carries the left button flag, so it counts as a drag over the tiny rows.
    drag.flags = kFlagLeftButton;
    Send(drag);
    Send(Pointer(kEventLeftUp, 0.1f, 0.45f));
    auto& bar = *static_cast<Slider*>(window.FindControl(70));
    EXPECT_EQ(bar.GetCount(), 0);
    Send(Pointer(kEventLeftDown, 0.7f, 0.1f));
    // The command has to bound the count as the layout does. With a count of 0, asking for
    // position 5 leaves 0.
    bar.SendToSelf(kSliderSetCount, 70, INT32_MIN, 0, 0);
    bar.SendToSelf(kSliderSetPosition, 70, 5, 0, 0);
    EXPECT_EQ(bar.GetPosition(), 0);
}

namespace {

// A combo of one row at the top, its drop-down (five rows of kRowHeight) below it.
ListBox& MakeCombo(UiFixture&, RecordingWindow& window)
{
    return *static_cast<ListBox*>(window.FindControl(kListId));
}

// The control is one row high, while the five rows and the row height describe the list that opens
// below it.
WindowLayoutFile ComboLayout()
{
    WindowLayoutFile layout;
    LayoutControl& combo = layout.Add(kControlListBox, kListId, 0.0f, 0.0f, 0.3f, kRowHeight);
    SListBoxFields& f = combo.As<SListBoxFields>();
    f.rows = 5;
    f.rowAreaWidth = 0.3f;
    f.rowHeight = kRowHeight;
    f.dropDown = 1;
    f.pieceFrames[0] = 1;
    f.pieceFrames[1] = 2;
    f.pieceFrames[2] = 3;
    f.pieceFrames[3] = 4;
    return layout;
}

// The pieces (image controls) and lists a combo made in the window, its children.
int32_t Children(const Window& window, const Control* parent, uint16_t type)
{
    int32_t count = 0;
    for (Control* c = window.GetTopControl(); c; c = c->below)
        count += c->GetParent() == parent && c->GetType() == type;
    return count;
}

} // namespace

TEST_F(ListBoxTest, AComboOpensItsDropDownAndAChoiceClosesItWith202OfTheCombo)
{
    RecordingWindow& window = Add(ComboLayout());
    ListBox& combo = MakeCombo(*this, window);
    for (int32_t i = 0; i < 3; ++i)
        AddItem(combo, ("Choice " + std::to_string(i)).c_str(), 200 + i);
    EXPECT_EQ(combo.GetScrollBar(), nullptr) << "a combo has no scroll bar of its own";

    // The press alone opens the drop-down, before any release.
    Send(Pointer(kEventLeftDown, 0.1f, kRowHeight / 2));
    ASSERT_TRUE(combo.IsDropDownOpen());
    EXPECT_EQ(Children(window, &combo, kControlImage), 4) << "three middle pieces and a bottom piece";
    ASSERT_EQ(Children(window, &combo, kControlListBox), 1);
    // The list is a control of the window with an id of its own, which the combo gives out while
    // it is open.
    auto* list = static_cast<ListBox*>(window.FindControl(combo.GetDropDownListId()));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsDropDownList());
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetScrollBar(), nullptr) << "three items fit: no scrolling";
    // The release of the opening press leaves it open.
    Send(Pointer(kEventLeftUp, 0.1f, kRowHeight / 2));
    EXPECT_TRUE(combo.IsDropDownOpen());
    Drain();

    // A press and release on the second row of the drop-down (the combo's row is above it).
    window.seenEvents.clear();
    // The combo takes 0 to 0.05, so the second row of the list lies between 0.10 and 0.15, with
    // its middle at 0.125. That is item 1 with the value 201.
    const float y = kRowHeight * 2.5f;
    Send(Pointer(kEventLeftDown, 0.1f, y));
    Send(Pointer(kEventLeftUp, 0.1f, y));
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.GetSelected(), 1);
    // Closing removes the pieces and the list from the window, so the list pointer from above is
    // not used from here on.
    EXPECT_EQ(Children(window, &combo, kControlImage) + Children(window, &combo, kControlListBox), 0);
    bool sawCombo = false;
    for (const UIEvent& event : window.seenEvents)
        sawCombo |= event.code == kEventControlPressed && event.id == kListId && event.value == 1 && event.value2 == 201;
    EXPECT_TRUE(sawCombo) << "the window sees 202 with the combo's id";
    EXPECT_EQ(gptWindowManager->AllocControlId(0), 60000) << "the drop-down's ids went back to the pool";
}

TEST_F(ListBoxTest, APressOutsideAnOpenComboClosesItAndManyItemsScroll)
{
    RecordingWindow& window = Add(ComboLayout());
    ListBox& combo = MakeCombo(*this, window);
    for (int32_t i = 0; i < 9; ++i)
        AddItem(combo, ("Choice " + std::to_string(i)).c_str(), i);
    combo.SendToSelf(kListSelect, kListId, 7, 0, 0);
    Send(Pointer(kEventLeftDown, 0.1f, kRowHeight / 2));
    ASSERT_TRUE(combo.IsDropDownOpen());
    // Nine items do not enlarge the drop-down: it stops at the layout's five rows, which makes
    // five middle pieces and one bottom piece.
    EXPECT_EQ(Children(window, &combo, kControlImage), 6) << "five rows shown and the bottom piece";
    auto* list = static_cast<ListBox*>(window.FindControl(combo.GetDropDownListId()));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->GetScrollBar(), nullptr) << "nine items in five rows scroll";
    EXPECT_EQ(list->GetSelected(), 7);
    EXPECT_LE(list->GetTop(), 7);
    // The last row in view is top + rows - 1. With five rows a top of 3 shows items 3 to 7, just
    // enough for item 7.
    EXPECT_GT(list->GetTop() + list->GetRowsShown(), 7) << "the combo's selection is in view";
    Send(Pointer(kEventLeftUp, 0.1f, kRowHeight / 2));
    // The id is kept now because closing removes the list, and the last check needs it to look for
    // the list.
    const int32_t listId = list->GetId();

    // The drop-down is 0.3 wide and its rows end at 0.05 + 5 * 0.05 = 0.30, so this press is well
    // outside. It closes the list without choosing, and item 7 stays selected.
    Send(Pointer(kEventLeftDown, 0.8f, 0.9f));
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.GetSelected(), 7);
    EXPECT_EQ(window.FindControl(listId), nullptr);
}
