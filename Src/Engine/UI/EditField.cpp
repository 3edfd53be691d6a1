// The edit field: its record, language layout adjustments, the edit loop with its caret, keys,
// tokens and clipboard, its commands and its drawing.
#include "Engine/UI/EditField.h"

#include "Engine/Core/ClipboardText.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/KeyCodes.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <cstring>

// The time at which a press outside the field last ended an edit, written by RunEditLoop when the
// window is not a modal dialog.
int32_t giLastEditEndMs = 0;
int32_t giLobbyLaunchMs = 0;

namespace {

constexpr int32_t kDefaultMaxLength = 500;
constexpr int32_t kLargestMaxLength = 4000;
constexpr int32_t kEditTimeOutMs = 4000;
constexpr int32_t kBlinkMs = 400;
constexpr int32_t kFrameIntervalMs = 20;
constexpr int32_t kLaunchWindowMs = 60000;
constexpr int32_t kClipboardSize = 5000;
constexpr int32_t kTokenSize = 256;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;

// The caret's blink clock, one for every field.
int32_t sLastBlinkMs = 0;

// A file name keeps its full stops ("week.2"); the separators and wildcards are refused. The
// full stop has the Delete key's number as a key code, which the editing keys handle first.
bool IsFileNameRefused(char c)
{
    // strchr also finds the terminating zero of the string, so a character of 0 has to be ruled
    // out first.
    return c != 0 && std::strchr("/\\:*?\"<>", c) != nullptr;
}

// Square brackets mark the ends of a token and the bar is the caret's sign in RebuildDisplay, so
// typing them would blur the two.
bool IsAlwaysRefused(char c)
{
    return c != 0 && std::strchr("{}[]|", c) != nullptr;
}

} // namespace

// bytes must hold the common record and the fields right behind it; both are copied out because
// the pointer need not be aligned. The field takes over text and frees it in the destructor; null
// gives a single space.
EditField::EditField(const uint8_t* bytes, char* text) : Control(nullptr), mText(text)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    fields.textSlot = 0;
    InitFromRecord(ControlRecordFromFile(common));
    if (!mText)
        AssignText(&mText, " ");
}

EditField::EditField(const EditTemplate& source) : Control(&source.base), fields(source.fields)
{
    fields.textSlot = 0;
    AssignText(&mText, source.text ? source.text : " ");
}

EditField::~EditField()
{
    FreeAndNull(mText);
}

void EditField::SetText(const char* text)
{
    if (mText && text && std::strcmp(mText, text) == 0)
        return;
    AssignText(&mText, text ? text : "");
}

// Shifts with += and -= build on the present rectangle, so a second run would move the field
// again. The conditions use the numbers read at the top; changing fields.textNumber does not alter
// which of the later ones apply. SetFont gets 1 so that the layout's font number is remembered.
void EditField::ApplyLanguageLayout()
{
    const int32_t language = giInterfaceLanguage;
    const int32_t text = fields.textNumber;
    const int32_t id = record.id;
    const int32_t group = record.group;
    const bool italianOrSpanish = language == kLanguageItalian || language == kLanguageSpanish;
    if (record.helpTextNumber == 3910 && text == 0 && group == 30009)
        fields.textNumber = 1862;
    if (italianOrSpanish && (text == 2046 || text == 2048))
        record.width = 0.1125f;
    if (italianOrSpanish && (id == 39021 || id == 39022)) {
        record.x = 0.816875f;
        record.width = 0.121875f;
    }
    if (language == kLanguageGerman) {
        const bool named = id == 39021 || id == 39022 || id == 39024 || id == 39025 || text == 2046 || text == 2048 ||
                           text == 2050 || text == 2052;
        if (mFont && mFont->GetNumber() == 3 && named)
            SetFont(2, 1);
        if (id == 39022)
            record.x += 0.01875f;
        if (text == 2016)
            record.width += 0.003125f;
        if (text == 2048)
            record.width += 0.01875f;
    }
    if (language != kLanguageEnglish && text == 1237 && group == 20003) {
        // In the 1600 by 1200 picture the left edge moves out by 50 while the right edge stays,
        // and the height grows by 20 above and below.
        record.x -= 0.03125f;
        record.width += 0.03125f;
        record.y -= 1.0f / 60.0f;
        record.height += 1.0f / 30.0f;
        SetFont(2, 1);
    }
    if ((language == kLanguageFrench || language == kLanguageSpanish) && text == 1686 && group == 20010) {
        record.y -= 1.0f / 24.0f;
        record.height += 1.0f / 24.0f;
    }
    if (language == kLanguageFrench) {
        if (text == 1499 && group == 20009) {
            // Widened by 30 of 1600 on either side, so the centre stays. The test with the group
            // comes first because the other branch takes text 1499 in the remaining groups.
            record.x -= 0.01875f;
            record.width += 0.0375f;
            SetFont(1, 1);
        } else if (text == 1499) {
            SetFont(2, 1);
        }
        if (text == 1642) {
            record.x -= 0.0125f;
            record.width += 0.025f;
        }
        if (text == 2032) {
            record.y -= 0.009375f;
            record.height += 0.01875f;
            record.width -= 0.0125f;
        }
    }
}

void EditField::OnAttach()
{
    mVisibleLines = 1;
    if (mFont && mFont->GetLineHeight() > 0.0f) {
        const float line = mFont->GetLineHeight();
        const float fit = record.height / line;
        // A damaged height gives one line, a huge one a bounded count.
        int32_t lines = fit >= 1.0f ? (fit < 100000.0f ? int32_t(fit) : 100000) : 1;
        if (record.height - float(lines) * line >= line)
            ++lines;
        mVisibleLines = lines < 1 ? 1 : lines;
    }
    // The layout is changed before the text is fetched, because it can put another text number in
    // place.
    ApplyLanguageLayout();
    if (fields.textNumber != 0)
        AssignText(&mText, ::GetText(fields.textNumber));
    if (fields.editable && (fields.maxLength <= 0 || fields.maxLength >= kLargestMaxLength))
        fields.maxLength = kDefaultMaxLength;
}

int32_t EditField::MeasureText()
{
    if (!mFont)
        return 0;
    return mFont->CountLines(GetText(), record.width);
}

// Outside an edit, and for a text that fits, the record's alignment holds. Drawing, pointer hits
// and vertical caret moves all ask here, so they agree on where the text lies.
int32_t EditField::Alignment(int32_t& vertical)
{
    int32_t horizontal = record.alignH;
    vertical = record.alignV;
    if (!mEditing || !mFont)
        return horizontal;
    const float line = mFont->GetLineHeight();
    const int32_t lines = mFont->CountLines(GetText(), record.width);
    const float textHeight = float(lines) * line;
    if (textHeight <= record.height && mFont->GetTextWidth(GetText()) <= record.width)
        return horizontal;
    // With a line height of 0.03, a field up to 0.057 high counts as a single line and switches
    // the horizontal alignment. Above that an overflowing text is centred while the height is
    // below 0.0594 and aligned to the bottom from there on.
    if (record.height > 1.9f * line) {
        if (textHeight > record.height)
            vertical = record.height < 1.98f * line ? kAlignCentre : kAlignBottom;
    } else if (horizontal == kAlignLeft) {
        horizontal = kAlignFitRight;
    } else if (horizontal == kAlignCentre) {
        horizontal = kAlignFitCentre;
    }
    return horizontal;
}

// mText holds the text with the caret mark while an edit runs: "abc" with the caret at 1 shows as
// "a|bc". The real text is mEdited. Both blink phases insert one character, so the string keeps
// its length.
void EditField::RebuildDisplay()
{
    const char* mark = mBlink == 0 ? "|" : (mFont ? "\x0F" : " ");
    const size_t caret = CaretOffset();
    std::string display;
    display.reserve(mEdited.size() + 1);
    display.append(mEdited, 0, caret).append(mark).append(mEdited, caret, std::string::npos);
    AssignText(&mText, display.c_str());
}

UIEvent EditField::PressedEvent()
{
    UIEvent pressed = UIEvent::Make(kEventControlPressed, record.id, 0, 0, 0);
    pressed.control = this;
    return pressed;
}

void EditField::QueuePressed()
{
    if (gptInputManager)
        gptInputManager->PushEvent(PressedEvent());
}

void EditField::FinishEdit()
{
    if (!mHasEndingPress || !gptInputManager) {
        QueuePressed();
        return;
    }
    mHasEndingPress = false;
    // The block goes in front of what waits in the queue: the result if the window is not a modal
    // dialog, then the press itself and the result after it, at most three events.
    UIEvent block[3];
    int32_t count = 0;
    if (mPressedBeforeEndingPress)
        block[count++] = PressedEvent();
    block[count++] = mEndingPress;
    block[count++] = PressedEvent();
    gptInputManager->PushFront(block, count);
}

int32_t EditField::CaretUnderPointer(float x, float y)
{
    if (!mFont)
        return int32_t(mEdited.size());
    int32_t vertical = 0;
    const int32_t horizontal = Alignment(vertical);
    // Tested against mEdited and not mText, whose caret mark would shift the index by one behind
    // it. The result is held between 0 and the length.
    const int32_t index = mFont->HitTest(x, y, mEdited.c_str(), ScreenX(), ScreenY(), record.width, record.height,
                                         record.colour, horizontal, vertical, 0, 1.0f);
    return index < 0 ? 0 : (index > int32_t(mEdited.size()) ? int32_t(mEdited.size()) : index);
}

void EditField::MoveLeft()
{
    if (mCaret <= 0)
        return;
    --mCaret;
    // A token is passed as one unit: in "ab[xy]" the caret goes from 6 to 5, finds the closing
    // bracket and lands on 2. Without an opening bracket the plain step stands.
    if ((record.style & kStyleTokenMode) && mEdited[size_t(mCaret)] == ']') {
        const size_t open = mEdited.rfind('[', size_t(mCaret));
        if (open != std::string::npos)
            mCaret = int32_t(open);
    }
}

void EditField::MoveRight()
{
    const int32_t length = int32_t(mEdited.size());
    if (mCaret >= length)
        return;
    if ((record.style & kStyleTokenMode) && mEdited[size_t(mCaret)] == '[') {
        const size_t close = mEdited.find(']', size_t(mCaret));
        if (close != std::string::npos) {
            mCaret = int32_t(close) + 1;
            return;
        }
    }
    ++mCaret;
}

void EditField::DeleteBefore()
{
    if (mCaret <= 0)
        return;
    // The old caret is the end of the cut and MoveLeft finds its start, so a token goes as a
    // whole: "ab[xy]" with the caret at 6 becomes "ab".
    const int32_t end = mCaret;
    MoveLeft();
    if (!(record.style & kStyleTokenMode) || mEdited[size_t(end - 1)] != ']')
        mCaret = end - 1;
    mEdited.erase(size_t(mCaret), size_t(end - mCaret));
}

void EditField::DeleteAt()
{
    const int32_t length = int32_t(mEdited.size());
    if (mCaret >= length)
        return;
    const int32_t start = mCaret;
    int32_t end = start + 1;
    if ((record.style & kStyleTokenMode) && mEdited[size_t(start)] == '[') {
        const size_t close = mEdited.find(']', size_t(start));
        if (close != std::string::npos)
            end = int32_t(close) + 1;
    }
    mEdited.erase(size_t(start), size_t(end - start));
}

void EditField::Insert(const std::string& part)
{
    // Built by appends: an insert in the middle trips a false g++ overlap warning.
    const size_t caret = CaretOffset();
    std::string edited;
    edited.reserve(mEdited.size() + part.size());
    edited.append(mEdited, 0, caret).append(part).append(mEdited, caret, std::string::npos);
    mEdited = std::move(edited);
    mCaret = int32_t(caret + part.size());
}

void EditField::InsertToken()
{
    if (!mInsertCallback)
        return;
    char token[kTokenSize] = {};
    mInsertCallback(record.id, token, kTokenSize);
    token[kTokenSize - 1] = 0;
    const size_t length = std::strlen(token);
    // The sum has to stay below the maximum: with 500, a text of 490 takes a token of 9 characters
    // and refuses one of 10 whole.
    if (length == 0 || int64_t(mEdited.size() + length) >= int64_t(fields.maxLength))
        return;
    Insert(token);
}

void EditField::Copy() const
{
    CopyTextToClipboard(mEdited.c_str());
}

void EditField::Paste()
{
    int32_t size = fields.maxLength < kClipboardSize ? fields.maxLength : kClipboardSize;
    if (size < 2)
        size = 2;
    char buffer[kClipboardSize] = {};
    PasteTextFromClipboard(buffer, size);
    // The pasted text replaces the whole content. The field is emptied first and stays empty when
    // nothing comes or it is too long: with a maximum of 500, 498 characters are taken and 499 are
    // not.
    mEdited.clear();
    mCaret = 0;
    const int32_t length = int32_t(std::strlen(buffer));
    if (length > 0 && int64_t(length) < int64_t(fields.maxLength) - 1) {
        mEdited = buffer;
        mCaret = length;
    }
}

// Gives false when the key ends the edit, which Enter and Escape do; true goes on, also for a
// character that was refused. kept is the text from before the edit.
bool EditField::TakeKey(const UIEvent& event, const std::string& kept)
{
    int32_t key = int32_t(event.value);
    char character = char(event.value2);
    const bool ctrl = (event.flags & kFlagCtrl) != 0;
    const bool shift = (event.flags & (kFlagLeftShift | kFlagRightShift)) != 0;
    const bool tokenMode = (record.style & kStyleTokenMode) != 0;
    // Both numbers are changed, because Enter is recognised further down by its character.
    if (key == kKeyTab && (record.style & kStyleTabEndsEdit)) {
        key = kKeyEnter;
        character = char(kKeyEnter);
    }
    switch (key) {
    case kKeyBackspace:
        DeleteBefore();
        return true;
    case kKeyDelete:
        DeleteAt();
        return true;
    case kKeyTab:
        // A line feed counts against the maximum length like any character.
        if (int32_t(mEdited.size()) < fields.maxLength)
            Insert("\n");
        return true;
    case kKeyEscape:
        mEdited = kept;
        mCaret = int32_t(mEdited.size());
        return false;
    case kKeyEnd:
        mCaret = int32_t(mEdited.size());
        return true;
    case kKeyHome:
        mCaret = 0;
        mFirstLine = 0;
        return true;
    case kKeyLeft:
        MoveLeft();
        return true;
    case kKeyRight:
        MoveRight();
        return true;
    case kKeyUp:
    case kKeyDown:
        if (mFont) {
            int32_t vertical = 0;
            const int32_t horizontal = Alignment(vertical);
            // The rectangle passed is twenty times as high as the field, so lines below its
            // visible part can be reached.
            const int32_t moved = mFont->MoveCaretVertically(mCaret, key == kKeyUp ? -1 : 1, mEdited.c_str(),
                                                             ScreenX(), ScreenY(), record.width, record.height * 20.0f,
                                                             record.colour, horizontal, vertical, 0, 1.0f);
            if (key == kKeyDown && moved != mCaret && moved > 0)
                mCaret = moved - 1;
            else
                mCaret = moved;
            if (mCaret > int32_t(mEdited.size()))
                mCaret = int32_t(mEdited.size());
        }
        return true;
    case kKeyInsert:
        // Shift is asked before Ctrl. In token mode the bare key inserts a token in languages
        // other than English; in English the opening bracket does so below.
        if (shift)
            Paste();
        else if (ctrl)
            Copy();
        else if (giInterfaceLanguage != kLanguageEnglish && tokenMode)
            InsertToken();
        return true;
    default:
        break;
    }
    if (ctrl && key == kKeyC) {
        Copy();
        return true;
    }
    if (ctrl && key == kKeyV) {
        Paste();
        return true;
    }
    // This has to come before the refused characters, since IsAlwaysRefused would swallow the
    // bracket.
    if (tokenMode && giInterfaceLanguage == kLanguageEnglish && character == '[') {
        InsertToken();
        return true;
    }
    if (IsAlwaysRefused(character) || (fields.fileNameMode && IsFileNameRefused(character)))
        return true;
    if (character == char(kKeyEnter))
        return false;
    if (character != 0 && int32_t(mEdited.size()) < fields.maxLength)
        Insert(std::string(1, character));
    return true;
}

// A loop of its own that takes the events until the edit ends. Without an input manager it does
// not run, and the field keeps the starting text, which is empty when keepText is 0.
void EditField::RunEditLoop(int32_t caretPosition)
{
    mEditStart = GetTickMs();
    // A copy, because RebuildDisplay overwrites mText; Escape returns to it.
    const std::string kept = GetText();
    mEdited = fields.keepText ? kept : std::string();
    mCaret = 0;
    if (caretPosition != 0) {
        // Steps through MoveRight so that in token mode the caret does not stop inside a token:
        // position 3 in "ab[xy]c" goes 1, 2, 6. A position beyond the text ends at its end.
        const int32_t length = int32_t(mEdited.size());
        const int32_t steps = caretPosition >= length ? length : (caretPosition < 0 ? 0 : caretPosition);
        for (int32_t i = 0; i < steps && mCaret < length; ++i)
            MoveRight();
    }
    mBlink = 0;
    RebuildDisplay();
    // CaptureKeyboard and Suspend are undone after the loop. The loop is left by break or running,
    // not by return, so that the pair is complete.
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    if (gptInputManager)
        gptInputManager->Suspend();
    ++mEditing;
    mHasEndingPress = false;
    const bool timed = (record.style & kStyleEditTimeOut) != 0;
    int32_t lastFrame = GetTickMs();
    for (bool running = gptInputManager != nullptr; running;) {
        // Counted from the start of the edit, so typing does not put off the end.
        if (timed && GetTickMs() - mEditStart > kEditTimeOutMs)
            running = false;
        if (GetTickMs() - sLastBlinkMs >= kBlinkMs) {
            sLastBlinkMs = GetTickMs();
            mBlink ^= 1;
            RebuildDisplay();
        }
        if (gptWorld)
            gptWorld->Idle();
        UIEvent event = gptInputManager->TakeEvent();
        // A multiplayer game launched from the lobby ends the edit, keeping what was typed.
        if (giLobbyLaunchMs != 0 && giLobbyLaunchMs - mEditStart > 0 && GetTickMs() - giLobbyLaunchMs < kLaunchWindowMs)
            break;
        if (event.code == kEventIdle && !gpfnAppFrame) {
            // No main loop runs to bring more input: the edit ends as with Enter.
            break;
        }
        // A frame is drawn when the queue is idle and also after more than 20 ms of steady input,
        // so events cannot hold up the picture.
        if (GetTickMs() - lastFrame > kFrameIntervalMs || event.code == kEventIdle) {
            gpfnAppFrame();
            lastFrame = GetTickMs();
        }
        switch (event.code) {
        case kEventLeftDown:
            if (HitTest(event.pointerX, event.pointerY, 1)) {
                mCaret = CaretUnderPointer(event.pointerX, event.pointerY);
                RebuildDisplay();
                break;
            }
            // The press is handed on once the loop ends (FinishEdit), before the release
            // that may already be queued behind it.
            mPressedBeforeEndingPress = !(mWindow && mWindow->modal && mWindow->IsDialog());
            if (mPressedBeforeEndingPress)
                giLastEditEndMs = GetTickMs();
            mEndingPress = event;
            mHasEndingPress = true;
            running = false;
            break;
        case kEventQuit:
            // Put back in the queue for the loop outside, which has to see it too.
            gptInputManager->PushEvent(event);
            running = false;
            break;
        case kEventKeyDown:
            if (!TakeKey(event, kept))
                running = false;
            RebuildDisplay();
            break;
        default:
            break;
        }
    }
    --mEditing;
    if (gptInputManager)
        gptInputManager->Resume();
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
    // Drops the caret mark from mText; after Escape mEdited holds the old text again.
    AssignText(&mText, mEdited.c_str());
}

int32_t EditField::Focus(int32_t caretPosition)
{
    if (!fields.editable)
        return kEventConsumed;
    RunEditLoop(caretPosition);
    FinishEdit();
    return kEventConsumed;
}

int32_t EditField::PostPressed(const UIEvent& event)
{
    if (!fields.editable)
        return kEventConsumed;
    // The caret goes under the pointer in the text as it stands when the loop starts.
    mEdited = fields.keepText ? GetText() : std::string();
    const int32_t caret = CaretUnderPointer(event.pointerX, event.pointerY);
    RunEditLoop(caret);
    FinishEdit();
    return kEventConsumed;
}

int32_t EditField::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventLeftDown:
        if (!AcceptsInput() || !HitTest(event.pointerX, event.pointerY, 1))
            break;
        if (mPressCallback) {
            mPressCallback(record.id, event.pointerX - ScreenX(), event.pointerY - ScreenY());
            return kEventConsumed;
        }
        // The pressed result comes from FinishEdit through the queue, so the press does not go on
        // to HandleCommonEvent, which would set the pressed bit.
        return PostPressed(event);
    case kEditSetText:
    case kEditSetEveryText:
        if (!Addressed(event))
            break;
        SetText(reinterpret_cast<const char*>(event.value));
        return event.code == kEditSetText ? kEventConsumed : kEventPassOn;
    case kEventHelpTextChanged:
        // Fields with this style follow the help text whatever their id is.
        if (!(record.style & kStyleHelpDisplay))
            break;
        SetText(reinterpret_cast<const char*>(event.value));
        return kEventPassOn;
    case kEditSetEditable:
        if (!Addressed(event))
            break;
        fields.editable = int32_t(event.value);
        return kEventConsumed;
    case kEditSetInsertCallback:
        if (!Addressed(event))
            break;
        mInsertCallback = reinterpret_cast<TokenCallback>(event.value);
        return kEventPassOn;
    case kEditSetMaxLength:
        if (!Addressed(event))
            break;
        fields.maxLength = int32_t(event.value);
        return kEventPassOn;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void EditField::Draw()
{
    if (!IsVisible())
        return;
    // During an edit mText carries the caret mark, so the caret is drawn with the text.
    if (mFont && mText) {
        int32_t flags = 0;
        if (fields.decorationA)
            flags |= kTextNoShadow;
        if (fields.decorationB)
            flags |= 0x10;
        if (record.style & kStyleTokenMode)
            flags |= kTextGreenBrackets;
        const uint32_t colour =
            (record.hoverColour != 0 && (mState & kStateHovered)) ? record.hoverColour : record.colour;
        int32_t vertical = 0;
        const int32_t horizontal = Alignment(vertical);
        mFont->DrawText(mText, ScreenX(), ScreenY(), record.width, record.height, colour, horizontal, vertical, flags,
                        1.0f);
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlEditField))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}
