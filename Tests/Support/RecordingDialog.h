#pragma once
// A message dialog for tests: installed in place of the dialog window while it exists, it records
// what it was asked and answers with a preset button and input text.

#include "Engine/UI/MessageDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordingDialog : public MessageDialogPresenter {
public:
    RecordingDialog();
    ~RecordingDialog() override;
    RecordingDialog(const RecordingDialog&) = delete;
    RecordingDialog& operator=(const RecordingDialog&) = delete;

    int32_t Show(const char* text, int32_t kind, char* input, int32_t inputMax) override;
    // Records a list's items and answers its result index with `listChoice`.
    int32_t ShowRequest(const MessageDialogRequest& request) override;
    bool IsOpen() override { return openDepth > 0; }
    void RequestClose() override;

    // Forgets what was asked; the answers go back to the first button and an empty input.
    void Reset();

    int32_t shownCount = 0;
    int32_t lastKind = 0;
    char lastText[512] = {};
    // Every text shown, in order.
    std::vector<std::string> texts;
    int32_t answer = kDialogButtonFirst;
    const char* inputAnswer = "";
    // The input line's first text as the caller offered it.
    char lastInput[256] = {};
    // Above 0 the dialog counts as open (a dialog the test pretends is running).
    int32_t openDepth = 0;
    int32_t closeRequests = 0;
    // The items of the last list asked, and the index a list's answer chooses.
    std::vector<std::string> lastItems;
    int32_t listChoice = 0;
};
