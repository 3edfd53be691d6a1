#pragma once
// A text shown in a box and, when editable, changed in an edit loop of its own: a small modal loop
// that moves a blinking caret, inserts and deletes characters, copies and pastes the whole text
// through the clipboard, and ends on Enter, Escape, a press elsewhere or a time-out while the main
// loop keeps running. The window learns of the edit from the 202 with the field's id queued after
// the loop. A field that is not editable is the framework's multi-line text display.

#include "Engine/UI/Control.h"

#include <algorithm>
#include <string>

enum : uint32_t {
    kStyleEditTimeOut = 0x200,      // the edit ends by itself 4000 ms after it started
    kStyleTabEndsEdit = 0x2000,     // Tab ends the edit like Enter
    kStyleHelpDisplay = 0x80000,    // shows every help text (event 174)
    kStyleTokenMode = 0x4000000,    // "[...]" parts are moved over and deleted whole
};

// Caret position that places the caret at the end of the text.
constexpr int32_t kCaretAtEnd = 99999;

// Asked for the text of a token to insert (the field's id and a buffer of that size to fill).
using TokenCallback = void (*)(int32_t id, char* buffer, int32_t size);

#pragma pack(push, 1)
// The edit field's own fields, bytes 95..144 of its record.
struct SEditFields {
    int32_t editable;
    int32_t keepText;
    int32_t maxLength;
    int32_t fileNameMode;
    int32_t decorationA;
    int32_t decorationB;
    uint32_t textSlot; // 0 in a file
    uint16_t textNumber;
    uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(kControlCommonSize + sizeof(SEditFields) == 145);
static_assert(kControlCommonSize + offsetof(SEditFields, maxLength) == 103);
static_assert(kControlCommonSize + offsetof(SEditFields, textSlot) == 119);
static_assert(kControlCommonSize + offsetof(SEditFields, textNumber) == 123);

struct EditTemplate {
    ControlTemplate base;
    SEditFields fields = {}; // textSlot is not read
    const char* text = nullptr;
};

// The time the last edit ended by a press elsewhere (the message dialog reads it).
extern int32_t giLastEditEndMs;
// The time the lobby launched a multiplayer game (0: none); an edit loop started before it ends.
extern int32_t giLobbyLaunchMs;

class EditField : public Control {
public:
    // The 145-byte record of a layout and the text of its keyed block (taken over).
    EditField(const uint8_t* record, char* text);
    explicit EditField(const EditTemplate& source);
    ~EditField() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void Draw() override;

    // When editable: the edit loop with the caret that many characters in (kCaretAtEnd: at the
    // end), then the field's 202 queued. Result 0.
    int32_t Focus(int32_t caretPosition);
    // When editable: the edit loop with the caret under the event's pointer, then the 202.
    int32_t PostPressed(const UIEvent& event);
    void RunEditLoop(int32_t caretPosition);
    // The lines the text takes in the field's font at the field's width.
    int32_t MeasureText();

    const char* GetText() const { return mText ? mText : ""; }
    void SetText(const char* text);
    bool IsEditing() const { return mEditing > 0; }
    int32_t GetCaret() const { return mCaret; }
    int32_t GetVisibleLines() const { return mVisibleLines; }

    SEditFields fields = {};

private:
    void ApplyLanguageLayout();
    void RebuildDisplay();
    // The caret as an offset into the edited text, held inside it.
    size_t CaretOffset() const { return size_t(std::clamp<int32_t>(mCaret, 0, int32_t(mEdited.size()))); }
    UIEvent PressedEvent();
    void QueuePressed();
    // After the loop: the field's 202 queued; a press elsewhere that ended the loop goes back to
    // the head of the queue with its 202s, ahead of the release that came in behind it.
    void FinishEdit();
    int32_t CaretUnderPointer(float x, float y);
    void MoveLeft();
    void MoveRight();
    void DeleteBefore();
    void DeleteAt();
    void Insert(const std::string& part);
    void InsertToken();
    void Copy() const;
    void Paste();
    // The key of the loop; false when it ends the loop.
    bool TakeKey(const UIEvent& event, const std::string& kept);
    int32_t Alignment(int32_t& vertical);

    char* mText = nullptr;
    std::string mEdited;
    int32_t mEditStart = 0;
    int32_t mCaret = 0;
    int32_t mFirstLine = 0;
    int32_t mVisibleLines = 1;
    int32_t mBlink = 0;
    int32_t mEditing = 0;
    // The press elsewhere that ended the edit, and whether its first 202 goes before it.
    UIEvent mEndingPress = {};
    bool mHasEndingPress = false;
    bool mPressedBeforeEndingPress = false;
    TokenCallback mInsertCallback = nullptr;
};
