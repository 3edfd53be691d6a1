#pragma once
// The shared modal message and question box. It returns the id of the button that closed it: 1010
// the first (OK or yes), 1011 the second (no), 1012 closed by RequestDialogClose.

#include <cstdint>

constexpr int32_t kDialogButtonFirst = 1010;
constexpr int32_t kDialogButtonSecond = 1011;
constexpr int32_t kDialogButtonClosed = 1012;

// Kinds: 1 one OK button; 2, 3 and 12 a yes/no question; 9 and 11 add a text input line, filled
// into `input` (up to `inputMax` characters).
constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogYesNo = 2;
constexpr int32_t kDialogInput = 9;

int32_t ShowMessageDialog(const char* text, int32_t kind, char* input = nullptr, int32_t inputMax = 0);
// True while at least one message dialog runs.
bool IsMessageDialogOpen();
// Asks the running dialog to close at its next idle tick with 1012.
void RequestDialogClose();

// What shows the dialog: the dialog window, or a presenter installed in its place (tests record the
// questions and answer them).
class MessageDialogPresenter {
public:
    virtual ~MessageDialogPresenter() = default;
    virtual int32_t Show(const char* text, int32_t kind, char* input, int32_t inputMax) = 0;
    virtual bool IsOpen() = 0;
    virtual void RequestClose() = 0;
};

// Installs a presenter in place of the dialog window; null puts the window back.
void SetMessageDialogPresenter(MessageDialogPresenter* presenter);
