#pragma once
// The commands a window sends its controls (Window::SendControl): one enum per protocol, the common
// commands every control answers and then each type's own. A command is addressed by the event's
// id word (a control id, a group id or a layout id, as each says); the same number may mean
// different things to different types, since the id selects the control.

#include <cstdint>

// The common commands, answered by Control::HandleCommonEvent. Those addressed to one control by
// its id are consumed; group commands, and those marked "every", go on to the other controls of
// the id.
enum ControlCommand : int32_t {
    kCommandSetState = 101,              // state bits |= value
    kCommandSetGroupBits = 109,          // by group id: group bits |= value (every)
    kCommandSetHelpText = 110,           // help text := the text in value
    kCommandSetImageBag = 112,           // image bag := the bag named in value
    kCommandChangeImageBag = 117,        // as 112 unless the name is the same (every)
    kCommandSetEveryHelpText = 119,      // as 110 (every)
    kCommandSetFont = 120,               // font := font number value (every)
    kCommandSetHoverCallback = 123,      // (every)
    kCommandSetUserValue = 124,          // user value := value
    kCommandSetPressCallback = 129,      // a press calls it in place of the press result (every)
    kCommandSetMoveCallback = 130,       // (every)
    kCommandClearGroupBits = 134,        // by group id: group bits &= ~value (every)
    kCommandClearState = 135,            // state bits &= ~value
    kCommandDropGroupIds = 145,          // by group id: the controls stop answering to their ids
    kCommandRestoreGroupIds = 146,       // by group id: the ids are the layout's again
    kCommandSetX = 151,                  // x := geometry x
    kCommandSetY = 152,                  // y := geometry x
    kCommandSetPosition = 153,           // x, y := geometry x, y
    kCommandSetWidth = 154,              // width := geometry x
    kCommandSetHeight = 155,             // height := geometry x
    kCommandSetSize = 158,               // width, height := geometry x, y
    kCommandSetTag = 159,                // tag := value (every)
    kCommandMaskStyle = 160,             // style &= value (every)
    kCommandAddStyle = 161,              // style |= value (every)
    kCommandRemoveStyle = 162,           // style &= ~value (every)
    kCommandSetFamilyHelpText = 163,     // as 110 for the control and the children of that id (every)
    kCommandSetColour = 167,             // colour := value
    kCommandSetPixelX = 178,             // x := value / 1600
    kCommandSetPixelY = 179,             // y := value / 1200
    kCommandSetPixelPosition = 180,      // x, y := value / 1600, value2 / 1200
    kCommandMoveByLayoutId = 181,        // by layout id: x, y += value / 1600, value2 / 1200 (every)
    kCommandMoveGroup = 182,             // by group id: x, y += value / 1600, value2 / 1200 (every)
};

// The text of the types that show one: a button's caption, an edit field's text, a check box's
// label. Each of those types also names the two numbers in its own commands below, which keep
// the same values.
enum TextCommand : int32_t {
    kTextSet = 111,      // the text in value; consumed
    kTextSetEvery = 118, // the same, then on to the other controls of the id
};

// Buttons.
enum ButtonCommand : int32_t {
    kButtonSetCaption = 111,      // kTextSet: caption := the text in value
    kButtonSetUpFrame = 113,      // the frame drawn while up := value
    kButtonSetDownFrame = 114,    // the frame drawn while down := value
    kButtonSetEveryCaption = 118, // kTextSetEvery
    kButtonAddHotKey = 141,       // the first free hot key := virtual key value
};

// Image controls; all go on to the other controls of the id.
enum ImageCommand : int32_t {
    kImageSetFrame = 108,        // frame := value
    kImageSetDrawCallback = 122, // a callback draws the control in place of its frame
    kImageSetPanelColour = 168,  // panel colour := value
    kImageSetBrightness = 169,   // brightness := geometry x
    kImageSetAlpha = 184,        // alpha := the low byte of value
};

// Edit fields.
enum EditFieldCommand : int32_t {
    kEditSetText = 111,           // kTextSet: text := the text in value
    kEditSetEveryText = 118,      // kTextSetEvery
    kEditSetEditable = 164,       // editable := value
    kEditSetInsertCallback = 185, // the callback that inserts tokens (every)
    kEditSetMaxLength = 189,      // maximum length := value (every)
};

// Sliders; all go on to the other controls of the id.
enum SliderCommand : int32_t {
    kSliderSetPosition = 102,          // position := value, no sound
    kSliderSetPositionInRange = 103,   // as 102 when value < count
    kSliderSetPositionAndNotify = 106, // as 102, and the change callback runs even for the same position
    kSliderSetCount = 115,             // count := value (callers send 102 right after it)
    kSliderSetChangeCallback = 132,
};

// List boxes. Unless consumed, a command goes on to the common commands and the other controls of
// the id.
enum ListBoxCommand : int32_t {
    kListSelect = 102,                  // select item value (clamped), no sound; consumed
    kListSelectInRange = 103,           // as 102 when value < item count; consumed
    kListSelectValue = 104,             // select the first item whose value is value; consumed
    kListSelectValue2 = 105,            // the same as 104
    kListSelectAndNotify = 106,         // as 102, and the selection callback runs even for the same item
    kListScrollTo = 107,                // top row := visible position value, with sound; consumed
    kListSetSelectionCallback = 121,
    kListSetRowDrawCallback = 122,
    kListSetRowCreateCallback = 126,
    kListSetRowRemoveCallback = 127,
    kListSetScrollCallback = 131,
    kListAddText = 136,                 // add an item: text in value, value2, help text in data
    kListAddItem = 137,                 // add the ListItem value points to
    kListRemoveItem = 138,              // remove item value
    kListRemoveAll = 139,
    kListScrollToSelection = 142,       // the selected item becomes the top row
    kListLayOutRows = 149,              // lay out the rows and update the scroll bar
    kListSetSelectedIndexOut = 170,     // value points to an int32 that receives the selected index
    kListSetSelectedValueOut = 171,     // value points to an int32 that receives the selected value
    kListSetItemColour = 175,           // colour of item value := value2
    kListCloseDropDown = 176,
    kListSetHoverRowCallback = 177,
    kListEndDragSelect = 190,           // addressed to every list: a drag-selection ends
};

// Text links.
enum TextLinkCommand : int32_t {
    kLinkSetClickCallback = 125, // (every)
};

// Check boxes.
enum CheckBoxCommand : int32_t {
    kCheckBoxSetLabel = 111,      // kTextSet: label := the text in value
    kCheckBoxSetChecked = 116,    // checked := value; a radio button then unchecks the rest of its group
    kCheckBoxSetEveryLabel = 118, // kTextSetEvery
    kCheckBoxUncheckGroup = 147,  // value = radio group: every other box of the group (id differs) is unchecked
    kCheckBoxAskChecked = 148,    // id = radio group: the checked box writes its id into value; consumed
};

// Movie controls.
enum MovieCommand : int32_t {
    kMovieSetEndCallback = 128, // (every)
    kMoviePlay = 140,           // play movie number value; consumed
    kMovieSkip = 143,           // to every movie control: close the movie unless it is not skippable
    kMovieSkip2 = 150,          // the same as 143
    kMovieClose = 165,          // to every movie control: close the movie
};

// Map overviews.
enum MapOverviewCommand : int32_t {
    kOverviewZoom = 173,        // zoom by value / 10000 of itself
    kOverviewRedraw = 186,      // draw the map anew
    kOverviewRedrawTrack = 187, // draw the track anew
    kOverviewPan = 188,         // move the view by value, value2
};
