// The message dialog: built from its layout for its kind, grown to its text, paged, run modally,
// and its answers (the closing id, the input text, the choice and the check states) handed back.
#include "Engine/UI/MessageDialog.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/TextLink.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool (*gpfnDialogSessionRunning)() = nullptr;

namespace {

constexpr const char* kLayoutName = "DefaultDialog.win";
constexpr int32_t kDialogFont = 3;
constexpr float kRowHeight = 0.1275f;
constexpr float kTextWidth = 0.353125f;
constexpr float kItemWidth = 0.324375f;
// Text that needs more than this many rows is split into pages.
constexpr int32_t kMaxRows = 4;
constexpr int32_t kMaxItems = 10;
constexpr int32_t kQuickEditEndMs = 30;
constexpr int32_t kNoInputLength = 30;

// Choice controls take consecutive ids from kFirstChoice, so with kMaxItems of 10 they use 1030 to
// 1039; other controls must stay out of that range.
enum : int32_t {
    kGroupMoving = 1004,
    kTextArea = 1005,
    kPictureArea = 1006,
    kList = 1007,
    kRadioGroup = 1008,
    kFrameFirst = 1013,
    kFrameSecond = 1015,
    kLinkNext = 1018,
    kLinkPrevious = 1019,
    kFirstChoice = 1030,
};

MessageDialogPresenter* gpPresenter = nullptr;
char* gpDialogBuffer = nullptr;
int32_t giDialogBufferLength = 0;
// Set by RequestDialogClose and taken by the next idle event in MessageDialog::HandleEvent.
bool gbCloseRequested = false;
int32_t giOpenDialogs = 0;

// The dialogs being shown, innermost last; the text area's tag is the index here.
constexpr int32_t kMaxNested = 8;
MessageDialog* gpShown[kMaxNested] = {};

// Height the text area gets on top of its rows. With one row, kind 4 has 0.2041667 and the other
// kinds 0.1625.
float Margin(int32_t kind)
{
    return kind == 4 ? 0.0766667f : 0.035f;
}

// Counted as if it were text when Build chooses the number of rows, so these kinds grow sooner and
// leave space for their input line.
float KindExtraHeight(int32_t kind)
{
    switch (kind) {
    case 9: return 1.0f / 15.0f;
    case 11: return 1.0f / 24.0f;
    case 13: return 0.125f;
    default: return 0.0f;
    }
}

float TextHeight(Font* font, const char* text, float width)
{
    if (!font || !text || !text[0])
        return 0.0f;
    int32_t lines = 0;
    return font->MeasureTextHeight(text, width, &lines);
}

// The draw callback is a plain function without an object, so the tag carries the dialog's index
// in gpShown. An empty slot draws nothing.
void DrawDialogText(int32_t, int32_t tag, float x, float y, float width, float height, int32_t)
{
    if (tag >= 0 && tag < kMaxNested && gpShown[tag])
        gpShown[tag]->DrawText(x, y, width, height);
}

// The buffer's text: at most its length characters and a zero after them.
void CopyIntoBuffer(const char* text)
{
    if (!gpDialogBuffer || giDialogBufferLength < 0)
        return;
    // A null text empties the buffer. The length leaves out the closing zero, so the caller's
    // buffer needs one byte more.
    CopyTextBounded(gpDialogBuffer, text ? text : "", giDialogBufferLength);
}

} // namespace

void SetMessageDialogPresenter(MessageDialogPresenter* presenter)
{
    // Only the pointer is kept and nothing here deletes it, so the presenter must live until it is
    // replaced.
    gpPresenter = presenter;
}

MessageDialog::MessageDialog() : Window(kLayoutName) {}

MessageDialog::~MessageDialog()
{
    FreeAndNull(mText);
    // Gives back the font that Build took from the pack system.
    if (mFont && gptPackSystem)
        gptPackSystem->ReleaseResource(mFont);
    mFont = nullptr;
}

void MessageDialog::SetButton(int32_t id, int32_t textNumber, int32_t key1, int32_t key2)
{
    // A key of 0 means no hot key, which is how kind 12 leaves out its second keys.
    SendControl(kButtonSetCaption, id, reinterpret_cast<intptr_t>(::GetText(textNumber)), 0, 0);
    if (key1)
        SendControl(kButtonAddHotKey, id, key1, 0, 0);
    if (key2)
        SendControl(kButtonAddHotKey, id, key2, 0, 0);
}

// Works out the row count before loading the layout, because the default position depends on it,
// and only then changes the loaded controls. The dialog must already be in gpShown, since its slot
// becomes the text area's tag.
void MessageDialog::Build(const MessageDialogRequest& request)
{
    mRadioMode = request.radioMode;
    mCheckMode = request.checkMode;
    mCheckStates = request.checkStates;
    mFont = gptPackSystem ? gptPackSystem->GetFont(kDialogFont) : nullptr;
    mKind = request.kind;
    const float margin = Margin(mKind);
    float extra = request.extraHeight + KindExtraHeight(mKind);

    const int32_t count = request.items ? std::max(request.itemCount, 0) : 0;
    const bool choices = mRadioMode || mCheckMode;
    float itemsHeight = 0.0f;
    if (count > 0) {
        if (choices) {
            // AddChoices repeats this height formula for each item. Both must stay the same,
            // because the total found here decides where the first box goes.
            for (int32_t i = 0; i < std::min(count, kMaxItems); ++i)
                itemsHeight += std::max(TextHeight(mFont, request.items[i], kItemWidth) + 1.0f / 150.0f, 1.0f / 30.0f);
            extra += itemsHeight + 1.0f / 30.0f;
        } else {
            // Room for the list that AddList creates, with the same switch to the tall form above
            // 12 items.
            extra += count > 12 ? 564.0f / 1200.0f : 304.0f / 1200.0f;
        }
    }

    AssignText(&mText, request.text ? request.text : "");
    mEventHook = request.eventHook;
    const float textHeight = TextHeight(mFont, mText, kTextWidth) + extra;
    const int32_t lineCount = mFont && mText[0] ? mFont->CountLines(mText, kTextWidth) : 0;
    mRows = 1;
    // Adds rows until the text and the extra height fit. A needed height of 0.35 with a margin of
    // 0.035 passes over 0.1625 and 0.29 and stops at three rows, 0.4175.
    while (mRows < kMaxRows && float(mRows) * kRowHeight + margin < textHeight)
        ++mRows;

    float x = request.x == -1.0f ? 0.2325f : request.x;
    // Each added row lifts the default place by half a row. Two rows already give 0.0195833, so
    // the limit below puts them at 0.02; the limit also applies to a caller's own y.
    float y = request.y == -1.0f ? 0.0833333f - float(mRows - 1) * 0.06375f : request.y;
    if (y <= 0.02f)
        y = 0.02f;
    LoadLayout(x, y, kLayoutName);

    const float grow = float(mRows - 1) * kRowHeight;
    SetRect(header.x, header.y, header.width, header.height + grow);
    // The distance is sent as a whole number in units of 1/1200, so one added row moves the group
    // down by 153.
    SendControl(kCommandMoveGroup, kGroupMoving, 0, int32_t(std::lround(grow * 1200.0f)), 0);

    // The field accepts at least three characters even if the request names fewer; CopyIntoBuffer
    // still cuts the text to the request's own length.
    const int32_t maxLength = std::max(request.inputLength, 3);
    SendControl(kEditSetMaxLength, kDialogInputFirst, maxLength, 0, 0);
    SendControl(kEditSetMaxLength, kDialogInputSecond, maxLength, 0, 0);

    float areaX = 0.0f, areaY = 0.0f, areaHeight = float(mRows) * kRowHeight + margin;
    if (Control* area = FindControl(kTextArea)) {
        area->record.height = areaHeight;
        // The layout hook adds controls to the dialog, so it is told the area's place in the dialog.
        areaX = area->record.x;
        areaY = area->record.y;
        int32_t slot = 0;
        // Finds the slot ShowMessageDialog stored this dialog in before calling Build.
        while (slot < kMaxNested - 1 && gpShown[slot] != this)
            ++slot;
        SendControl(kCommandSetTag, kTextArea, slot, 0, 0);
        SendControl(kImageSetDrawCallback, kTextArea, reinterpret_cast<intptr_t>(&DrawDialogText), 0, 0);
    }

    mPageCount = 1;
    mPage = 0;
    if (mFont && mText[0] && mFont->GetLineHeight() > 0.0f) {
        int32_t linesPerPage = int32_t(areaHeight / mFont->GetLineHeight());
        // When the text does not fit, each page gives up one line to the page links. If ten lines
        // fit and the text has 25, a page holds nine and there are (25 + 8) / 9 = 3 pages.
        // DrawText repeats the one-line deduction, so the two must change together.
        if (lineCount > linesPerPage) {
            linesPerPage = std::max(linesPerPage - 1, 1);
            mPageCount = (lineCount + linesPerPage - 1) / linesPerPage;
        }
        mLinesPerPage = linesPerPage;
    }

    // One more background image for each row after the first, a row height apart; the first added
    // one lies at y 0.2941667.
    for (int32_t k = 1; k < mRows; ++k) {
        ImageTemplate piece;
        piece.base.record.type = kControlImage;
        piece.base.record.x = 0.01f;
        piece.base.record.y = float(k) * kRowHeight + 0.17f - 1.0f / 300.0f;
        piece.base.record.style = kStyleNoInput | kStyleNoHover;
        piece.base.imageBagName = "DefaultDialog.imb";
        piece.fields.frame = 1;
        if (auto* control = CreateObject<ImageControl>(piece))
            AddControl(control);
    }

    // Both input lines and their frames start hidden, and the input kinds below show the one they
    // use.
    for (int32_t id : {int32_t(kFrameFirst), kDialogInputFirst, int32_t(kFrameSecond), kDialogInputSecond})
        SendControl(kCommandClearState, id, kStateVisible, 0, 0);
    switch (mKind) {
    case 1: SetButton(1011, 9, 13, 27); break;
    case 2: SetButton(1010, 9, 13, 79); SetButton(1012, 10, 27, 67); break;
    case 3: SetButton(1010, 11, 13, 89); SetButton(1012, 12, 27, 78); break;
    case 6: SetButton(1011, 10, 13, 27); break;
    case 7: SetButton(1010, 14, 13, 79); SetButton(1012, 10, 27, 67); break;
    case 9: SetButton(1011, 9, 13, 27); break;
    case 10: SetButton(1010, 262, 13, 86); SetButton(1012, 13, 27, 69); break;
    case 12: SetButton(1010, 261, 13, 0); SetButton(1012, 10, 27, 0); break;
    case 13: SetButton(1011, 9, 13, 27); break;
    default: break;
    }
    // Hides the layout's buttons that this kind does not use. A kind named in none of these lists
    // keeps all three as the layout has them.
    if (mKind == 1 || mKind == 6 || mKind == 9 || mKind == 13) {
        SendControl(kCommandClearState, 1010, kStateVisible, 0, 0);
        SendControl(kCommandClearState, 1012, kStateVisible, 0, 0);
    } else if (mKind == 2 || mKind == 3 || mKind == 7 || mKind == 10 || mKind == 12) {
        SendControl(kCommandClearState, 1011, kStateVisible, 0, 0);
    } else if (mKind == 4 || mKind == 5 || mKind == 11) {
        for (int32_t id : {1010, 1011, 1012})
            SendControl(kCommandClearState, id, kStateVisible, 0, 0);
    }
    const char* initial = request.input ? request.input : "";
    // Kinds 5 and 9 use the first input line, 11 and 13 the second. HandleEvent and the focus
    // choice in ShowMessageDialog depend on the same pairing.
    if (mKind == 5 || mKind == 9 || mKind == 11 || mKind == 13) {
        const bool first = mKind == 5 || mKind == 9;
        const int32_t field = first ? kDialogInputFirst : kDialogInputSecond;
        const int32_t frame = first ? kFrameFirst : kFrameSecond;
        SendControl(kCommandSetState, field, kStateVisible, 0, 0);
        SendControl(kCommandSetState, frame, kStateVisible, 0, 0);
        SendControl(kEditSetText, field, reinterpret_cast<intptr_t>(initial), 0, 0);
        // These kinds have a button as well as an input line, so the line and its frame move up
        // from their layout place.
        if (mKind == 9 || mKind == 13) {
            const int32_t up = mKind == 9 ? -70 : -90;
            SendControl(kCommandMoveByLayoutId, field, 0, up, 0);
            SendControl(kCommandMoveByLayoutId, frame, 0, up, 0);
            SendControl(kCommandSetState, 1011, kStateVisible, 0, 0);
        }
    }

    // Radio or check mode turns the items into boxes; without either they go into a list.
    if (count > 0 && choices)
        AddChoices(request, itemsHeight);
    else if (count > 0)
        AddList(request);

    // Runs last, so the hook finds every control in place. Kinds with buttons report 1/24 less
    // height: one row of kind 1 gives 0.1208333.
    if (request.layoutHook)
        request.layoutHook(this, areaX, areaY, kTextWidth,
                           float(mRows) * kRowHeight + margin -
                               (mKind == 4 || mKind == 5 || mKind == 11 ? 0.0f : 1.0f / 24.0f));
}

void MessageDialog::AddChoices(const MessageDialogRequest& request, float itemsHeight)
{
    const int32_t count = std::min(request.itemCount, kMaxItems);
    float widest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        float itemWidth = 0.0f;
        // Called only for the width it hands back; the line count is not used.
        if (mFont && request.items[i])
            mFont->CountLines(request.items[i], kItemWidth, &itemWidth);
        widest = std::max(widest, itemWidth);
    }
    const float width = std::max(0.075f, widest + 0.00625f);
    // The boxes are stacked upward from a fixed bottom edge that moves down with the rows. Two
    // items of 1/30 in a one-row dialog start at 0.2166667 and 0.25 and end at 0.2833333.
    float y = 0.2833333f + float(mRows - 1) * kRowHeight - itemsHeight;
    for (int32_t i = 0; i < count; ++i) {
        const char* label = request.items[i] ? request.items[i] : "";
        const float h = std::max(TextHeight(mFont, label, kItemWidth) + 1.0f / 150.0f, 1.0f / 30.0f);
        CheckBoxTemplate box;
        ControlRecord& r = box.base.record;
        r.id = uint16_t(kFirstChoice + i);
        r.type = kControlCheckBox;
        // The left edge depends on the widest label, so all boxes share one column whose labels
        // are centred as a block.
        r.x = 0.2440625f - width / 2.0f;
        r.y = y;
        r.width = width + 0.06f;
        r.height = h;
        r.font = kDialogFont;
        r.colour = 0xFFFFFFFFu;
        r.pressSound = 36;
        r.style = kStyleHitAnywhere;
        box.base.imageBagName = "TrainBuyExtra.imb";
        SCheckBoxFields& f = box.fields;
        f.boxX = 0.0f;
        f.boxY = (h - 1.0f / 30.0f) / 2.0f;
        f.uncheckedFrame = mCheckMode ? 3 : 1;
        f.checkedFrame = mCheckMode ? 2 : 0;
        f.labelX = mCheckMode ? 0.028125f : 0.0225f;
        f.labelY = mCheckMode ? 0.0f : -0.005f;
        f.labelWidth = width;
        f.labelHeight = h;
        // Only radio buttons share a group. If both modes are set, check mode wins here and in the
        // frames above.
        f.radioGroup = mRadioMode && !mCheckMode ? kRadioGroup : 0;
        box.label = label;
        if (auto* control = CreateObject<CheckBox>(box))
            AddControl(control);
        y += h;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The starting states are sent after the boxes have been added, because SendControl
        // reaches them by id through the dialog.
        if (mCheckMode) {
            if (mCheckStates && mCheckStates[i])
                SendControl(kCheckBoxSetChecked, kFirstChoice + i, 1, 0, 0);
        }
    }
    // Radio buttons start with the first one chosen, so there is an answer even if the user picks
    // nothing.
    if (!mCheckMode && count > 0)
        SendControl(kCheckBoxSetChecked, kFirstChoice, 1, 0, 0);
}

void MessageDialog::AddList(const MessageDialogRequest& request)
{
    const int32_t count = request.itemCount;
    // Above 12 items the list is 300/1200 taller and shows 18 rows instead of 6. Every height
    // below that contains e must follow this switch.
    const float e = count > 12 ? 300.0f : 0.0f;
    ImageTemplate background;
    background.base.record.type = kControlImage;
    background.base.record.x = 0.101875f;
    background.base.record.y = 0.2233333f;
    background.base.record.width = 0.28f;
    background.base.record.height = (254.0f + e) / 1200.0f;
    background.base.record.style = kStyleNoInput | kStyleNoHover;
    background.fields.panelKind = 6;
    background.fields.panelColour = 0xFF1A5230u;
    background.fields.bevel = 9;
    if (auto* control = CreateObject<ImageControl>(background))
        AddControl(control);

    ListBoxTemplate list;
    ControlRecord& r = list.base.record;
    r.id = kList;
    r.type = kControlListBox;
    r.x = 0.103125f;
    r.y = 0.2191667f;
    r.width = 0.309375f;
    r.height = (264.0f + e) / 1200.0f;
    r.font = 2;
    r.style = kStyleHitAnywhere;
    list.base.imageBagName = "Setup_Vert_Scrollbar.imb";
    SListBoxFields& f = list.fields;
    f.rows = count > 12 ? 18 : 6;
    f.rowAreaX = 0.005f;
    f.rowAreaY = 0.0116667f;
    f.rowAreaWidth = 0.268125f;
    // The row gaps, 3/1200 each, are taken off before the height is shared out. Six rows get (239
    // - 18) / 6 / 1200, about 0.0307, and eighteen get (539 - 54) / 18 / 1200, about 0.0225.
    f.rowHeight = (e + 239.0f - 3.0f * float(f.rows)) / float(f.rows) / 1200.0f;
    f.rowGap = 0.0025f;
    f.barThumbX = 0.003125f;
    f.barTrackStartY = 0.0333333f;
    f.barTrackEndY = (227.0f + e) / 1200.0f;
    f.barTrackFrameX = 0.289375f;
    f.barTrackFrameY = 0.0275f;
    f.barArrow1X = 0.288125f;
    f.barArrow1Y = 0.0f;
    f.barArrow2X = 0.288125f;
    f.barArrow2Y = (231.0f + e) / 1200.0f;
    f.selectionBox = 1;
    f.separators = 1;
    f.arrowFrames[0] = 0;
    f.arrowFrames[1] = 1;
    f.arrowFrames[2] = 2;
    f.arrowFrames[3] = 3;
    f.thumbFrame = 4;
    f.trackFrame = count > 12 ? 7 : 5;
    f.keyboard = 1;
    auto* control = CreateObject<ListBox>(list);
    if (!control)
        return;
    AddControl(control);
    // A null item still adds an empty row, so the selected index matches the caller's array.
    for (int32_t i = 0; i < count; ++i)
        SendControl(kListAddText, kList, reinterpret_cast<intptr_t>(request.items[i] ? request.items[i] : ""), 0, 0);
    SendControl(kListSelect, kList, 0, 0, 0);
}

void MessageDialog::CopyFieldText(int32_t fieldId)
{
    Control* control = FindControl(fieldId);
    // The type is checked before the cast; a missing control or one of another type leaves the
    // caller's buffer as it was.
    if (control && control->GetType() == kControlEditField)
        CopyIntoBuffer(static_cast<EditField*>(control)->GetText());
}

// Draws the whole text, or the part from the current page's first line on, with links to the
// neighbouring pages on the bottom line.
void MessageDialog::DrawText(float x, float y, float width, float height)
{
    if (!mFont || !mText)
        return;
    const char* start = mText;
    if (mPageCount > 1) {
        const float line = mFont->GetLineHeight();
        const int32_t linesPerPage = std::max(int32_t(height / line) - 1, 1);
        int32_t from = mFont->GetLineStart(mText, width, mPage * linesPerPage);
        if (from < 0)
            from = 0;
        const int32_t length = int32_t(std::strlen(mText));
        // Skips line breaks at the start of a page so it does not open with blank lines. Stopping
        // at the last character keeps the start inside the text.
        while (from + 1 < length && (mText[from] == '\n' || mText[from] == '\r'))
            ++from;
        start = mText + from;
        // The first page has no link back and the last has no link on.
        if (mPage > 0)
            DrawLinkText(this, mFont, ::GetText(2993), x, y + height - line, width, line, kAlignLeft, kAlignBottom, 257,
                         ::GetText(2995), kLinkPrevious, 0, 0);
        if (mPage < mPageCount - 1)
            DrawLinkText(this, mFont, ::GetText(2994), x, y + height - line, width, line, kAlignRight, kAlignBottom, 1,
                         ::GetText(2996), kLinkNext, 0, 0);
        // Takes the link line out of the text's height, so the text is not given that space.
        height -= line;
    }
    mFont->DrawText(start, x, y, width, height, 0xFFFFFFFFu, kAlignCentre, kAlignTop, 256, 1.0f);
}

// Does not close the dialog itself: it rewrites the event's code to kEventCloseModal and passes it
// on to the modal loop, with the event's id as the answer.
int32_t MessageDialog::HandleEvent(UIEvent& event)
{
    if (mEventHook && mEventHook(this, event) == kEventConsumed)
        return kEventConsumed;
    // A hook may have turned the event into a close already. It then keeps the hook's id, and no
    // input text is copied.
    if (event.code == kEventCloseModal)
        return kEventPassOn;
    // Kind 4 has no buttons or input, so a right-button release is the one event turned into a
    // close here.
    if (mKind == 4) {
        if (event.code == kEventRightUp)
            event.code = kEventCloseModal;
        return kEventPassOn;
    }
    if (event.code == kEventControlPressed) {
        if (event.id == kDialogInputFirst || event.id == kDialogInputSecond) {
            // Copied before the decision to close, so the caller's buffer holds the text even when
            // this event is consumed.
            CopyFieldText(event.id);
            Control* single = FindControl(kDialogButtonSecond);
            const bool session = gpfnDialogSessionRunning && gpfnDialogSessionRunning();
            // The press on the button that ended the edit comes next; that press closes the dialog.
            if (!session && single && single->IsVisible() && GetTickMs() - giLastEditEndMs < kQuickEditEndMs)
                return kEventConsumed;
            event.code = kEventCloseModal;
            return kEventPassOn;
        }
        if (event.id == kLinkNext || event.id == kLinkPrevious) {
            mPage = std::clamp(mPage + (event.id == kLinkNext ? 1 : -1), 0, mPageCount - 1);
            // The links belong to the old page. DrawText puts back the ones the new page needs.
            RemoveControls(kLinkNext, kLinkPrevious, nullptr);
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    if (event.code == kEventIdle) {
        if (!gbCloseRequested)
            return kEventPassOn;
        // Cleared before use, so one request closes one dialog. The idle event then becomes a
        // click on button 1012 and takes the same path as a real one.
        gbCloseRequested = false;
        event.id = kDialogButtonClosed;
        event.code = kEventControlClicked;
    }
    if (event.code == kEventControlClicked &&
        (event.id == kDialogButtonFirst || event.id == kDialogButtonSecond || event.id == kDialogButtonClosed)) {
        // Kinds with a button must fetch the input text here, because a click can close them
        // without the end of an edit. Kinds 5 and 11 copy theirs only in the branch for a pressed
        // control.
        if (mKind == 9)
            CopyFieldText(kDialogInputFirst);
        else if (mKind == 13)
            CopyFieldText(kDialogInputSecond);
        event.code = kEventCloseModal;
        return kEventPassOn;
    }
    return kEventPassOn;
}

// Builds the dialog, runs it until it closes, and reads the answers from its controls before
// destroying it. The input text is the exception: HandleEvent copies it while the dialog runs.
int32_t ShowMessageDialog(const MessageDialogRequest& request)
{
    // An installed presenter answers in place of the window, before the cursor, the buffer or the
    // open count is touched.
    if (gpPresenter)
        return gpPresenter->ShowRequest(request);
    gpDialogBuffer = request.input;
    giDialogBufferLength = request.inputLength;
    int32_t cursorKind = gptMouseCursor ? gptMouseCursor->GetKind() : 0;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 1);
    // Drops a request left from a time when no dialog was there to take it.
    gbCloseRequested = false;

    auto* dialog = CreateObject<MessageDialog>();
    if (!dialog || !gptWindowManager) {
        DestroyObject(dialog);
        return 0;
    }
    int32_t slot = 0;
    // Takes the first free slot. With all eight in use the last one is shared, and its earlier
    // dialog is put back when this one ends.
    while (slot < kMaxNested - 1 && gpShown[slot])
        ++slot;
    MessageDialog* previous = gpShown[slot];
    // Must come before Build, which looks the dialog up in this array.
    gpShown[slot] = dialog;
    dialog->Build(request);

    if (request.picturePainter) {
        if (Control* area = dialog->FindControl(kTextArea)) {
            ImageTemplate picture;
            // Copies the text area's place and size after Build has set its height, so the picture
            // covers the grown area.
            picture.base.record = area->record;
            picture.base.record.id = kPictureArea;
            picture.base.record.type = kControlImage;
            picture.base.record.style = 0xB0;
            if (auto* control = CreateObject<ImageControl>(picture)) {
                dialog->AddControl(control);
                dialog->SendControl(kImageSetDrawCallback, kPictureArea,
                                    reinterpret_cast<intptr_t>(request.picturePainter), 0, 0);
            }
        }
    }

    const int32_t kind = request.kind;
    // Kinds 5 and 11 run with another cursor; this is the kind to return to right after the run.
    const int32_t noted = gptMouseCursor ? gptMouseCursor->GetKind() : 0;
    if ((kind == 5 || kind == 11) && gptMouseCursor)
        gptMouseCursor->SetKind(0, 0, 0);
    // Kinds without an input line pass 0 as the control to focus.
    const int32_t focus = kind == 5 || kind == 9 ? kDialogInputFirst : kind == 11 || kind == 13 ? kDialogInputSecond : 0;

    // A running game pauses while the dialog is open.
    if (gpfnEnterModal)
        gpfnEnterModal();
    // A count and not a flag, because a dialog can open over another and closing the inner one
    // must not report both as closed.
    ++giOpenDialogs;
    const int32_t result = gptWindowManager->RunModal(dialog, 1, request.timeOutMs, request.layer, focus);
    --giOpenDialogs;
    if (gpfnLeaveModal)
        gpfnLeaveModal();

    // Both states of every box go back, so a box unticked in the dialog reads as unticked.
    if (request.checkMode && request.checkStates) {
        // Boxes that were not created are skipped, so with three items the entries from the fourth
        // on stay as the caller set them.
        for (int32_t i = 0; i < kMaxItems; ++i) {
            Control* control = dialog->FindControl(kFirstChoice + i);
            if (control && control->GetType() == kControlCheckBox)
                request.checkStates[i] = static_cast<CheckBox*>(control)->IsChecked() ? 1 : 0;
        }
    }
    // Filled in whichever way the dialog closed, so the caller must look at the returned id to
    // tell a choice from a refusal. Without radio buttons or a list it is 0.
    if (request.resultIndex) {
        *request.resultIndex = 0;
        if (request.radioMode) {
            for (int32_t i = 0; i < kMaxItems; ++i) {
                Control* control = dialog->FindControl(kFirstChoice + i);
                if (control && control->GetType() == kControlCheckBox && static_cast<CheckBox*>(control)->IsChecked())
                    *request.resultIndex = i;
            }
        } else if (Control* list = dialog->FindControl(kList); list && list->GetType() == kControlListBox) {
            *request.resultIndex = static_cast<ListBox*>(list)->GetSelected();
        }
    }
    if ((kind == 5 || kind == 11) && gptMouseCursor)
        gptMouseCursor->SetKind(noted, 0, 0);

    // The dialog leaves the window manager and its slot before it is destroyed, so DrawDialogText
    // cannot reach a dead object through the tag.
    gptWindowManager->RemoveWindow(dialog);
    gpShown[slot] = previous;
    DestroyObject(dialog);
    if (gptMouseCursor && gptMouseCursor->GetKind() != 6 && cursorKind != 0)
        gptMouseCursor->SetKind(cursorKind, 0, 1);
    // The buffer belongs to the caller and may be gone after the return, so no pointer to it is
    // kept.
    gpDialogBuffer = nullptr;
    giDialogBufferLength = 0;
    return result;
}

int32_t ShowMessageDialog(const char* text, int32_t kind, char* input, int32_t inputMax)
{
    MessageDialogRequest request;
    request.text = text;
    request.kind = kind;
    request.input = input;
    // inputMax counts only when a buffer is given; otherwise the field's length is 30.
    request.inputLength = input ? inputMax : kNoInputLength;
    return ShowMessageDialog(request);
}

bool IsMessageDialogOpen()
{
    if (gpPresenter)
        return gpPresenter->IsOpen();
    return giOpenDialogs > 0;
}

void RequestDialogClose()
{
    if (gpPresenter) {
        gpPresenter->RequestClose();
        return;
    }
    // Only leaves a note, so the dialog is still open when this returns and closes when an idle
    // event reaches it.
    gbCloseRequested = true;
}
