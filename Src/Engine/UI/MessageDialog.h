#pragma once
// The one game-wide modal box: a message with one or two buttons, a question, a text input, a
// choice among up to ten radio buttons or check boxes, or a choice from a list. It is built from
// "DefaultDialog.win", grows to fit its text (up to four rows), pages a text still too long, and
// returns the id of the control that closed it: 1010 the affirmative button, 1011 the single
// button, 1012 the negative one (and RequestDialogClose), 1014 or 1016 an input line ended with
// Enter, the id a hook put into a 201, or 0 after a time-out or a quit.

#include "Engine/UI/Window.h"

#include <cstdint>

class Font;
class MessageDialog;

constexpr int32_t kDialogButtonFirst = 1010;  // the affirmative button
constexpr int32_t kDialogButtonSecond = 1011; // the single button
constexpr int32_t kDialogButtonClosed = 1012; // the negative button, and RequestDialogClose
constexpr int32_t kDialogInputFirst = 1014;
constexpr int32_t kDialogInputSecond = 1016;
// The layer the dialog runs at unless the caller names one (the game window's callers use 30).
constexpr int32_t kDialogLayer = 20;

// Kinds (see the buttons each shows in MessageDialog.cpp): 1 one button; 2, 3, 7, 10 and 12 two
// buttons; 4 none, closed by a right-button release; 5 and 11 an input line alone; 9 and 13 an
// input line with one button; 6 one button.
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogYesNo = 2;
constexpr int32_t kDialogInput = 9;

// Called before the dialog's own handling of every event; kEventConsumed consumes it.
using DialogEventHook = int32_t (*)(MessageDialog* dialog, UIEvent& event);
// Called once after the dialog is built, with the text area's place in the dialog and its size.
using DialogLayoutHook = void (*)(MessageDialog* dialog, float x, float y, float width, float height);
// The picture painter: an image control's draw callback.
using DialogPicturePainter = void (*)(int32_t id, int32_t tag, float x, float y, float width, float height,
                                      int32_t mode);

struct MessageDialogRequest {
    const char* text = "";
    int32_t kind = kDialogOk;
    float x = -1.0f; // -1: the default place
    float y = -1.0f;
    DialogEventHook eventHook = nullptr;
    DialogLayoutHook layoutHook = nullptr;
    DialogPicturePainter picturePainter = nullptr;
    float extraHeight = 0.0f;
    char* input = nullptr;   // the input line's first text, and where the edited text goes (length + 1 bytes)
    int32_t inputLength = 30;
    int32_t itemCount = 0;
    const char* const* items = nullptr;
    int32_t* resultIndex = nullptr;
    int32_t radioMode = 0;
    int32_t checkMode = 0;
    int32_t* checkStates = nullptr; // ten entries: in the first states, out the states at the end
    int32_t timeOutMs = 0;
    int32_t layer = kDialogLayer;
};

// Shows the dialog and returns the id that closed it.
int32_t ShowMessageDialog(const MessageDialogRequest& request);
// The short form: text, kind and an optional input line of inputMax characters.
int32_t ShowMessageDialog(const char* text, int32_t kind, char* input = nullptr, int32_t inputMax = 0);
// True while at least one message dialog runs.
bool IsMessageDialogOpen();
// Asks the running dialog to close at its next idle tick as if button 1012 had been pressed.
void RequestDialogClose();

// Whether a game session runs (the game fills it in; unset counts as none).
extern bool (*gpfnDialogSessionRunning)();

class MessageDialog : public Window {
public:
    MessageDialog();
    ~MessageDialog() override;

    int32_t HandleEvent(UIEvent& event) override;
    int32_t IsDialog() override { return 1; }

    void Build(const MessageDialogRequest& request);
    // The text area's draw callback: the current page of the text and the page links.
    void DrawText(float x, float y, float width, float height);

    int32_t GetKind() const { return mKind; }
    int32_t GetRows() const { return mRows; }
    int32_t GetPageCount() const { return mPageCount; }
    int32_t GetPage() const { return mPage; }
    const char* GetText() const { return mText ? mText : ""; }

private:
    void CopyFieldText(int32_t fieldId);
    void SetButton(int32_t id, int32_t textNumber, int32_t key1, int32_t key2);
    void AddChoices(const MessageDialogRequest& request, float itemsHeight);
    void AddList(const MessageDialogRequest& request);

    char* mText = nullptr;
    Font* mFont = nullptr;
    int32_t mKind = 0;
    int32_t mRadioMode = 0;
    int32_t mCheckMode = 0;
    int32_t* mCheckStates = nullptr;
    int32_t mPageCount = 1;
    int32_t mPage = 0;
    int32_t mRows = 1;
    int32_t mLinesPerPage = 1;
    DialogEventHook mEventHook = nullptr;
};

// What shows the dialog: the dialog window, or a presenter installed in its place (tests record the
// questions and answer them).
class MessageDialogPresenter {
public:
    virtual ~MessageDialogPresenter() = default;
    virtual int32_t Show(const char* text, int32_t kind, char* input, int32_t inputMax) = 0;
    // The whole request (a list's items and its result index with it); by default the short form.
    virtual int32_t ShowRequest(const MessageDialogRequest& request)
    {
        return Show(request.text, request.kind, request.input, request.inputLength);
    }
    virtual bool IsOpen() = 0;
    virtual void RequestClose() = 0;
};

// Installs a presenter in place of the dialog window; null puts the window back.
void SetMessageDialogPresenter(MessageDialogPresenter* presenter);
