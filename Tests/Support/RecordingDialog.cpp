/*
 * Registers itself as the dialog presenter on construction and clears the presenter on
 * destruction. ShowRequest handles a request's list and passes the rest to Show, so both ways in
 * share the counters, the recorded texts and the preset answer.
 */
#include "Support/RecordingDialog.h"

#include "Engine/Core/TextHelpers.h"

RecordingDialog::RecordingDialog()
{
    SetMessageDialogPresenter(this);
}

RecordingDialog::~RecordingDialog()
{
    SetMessageDialogPresenter(nullptr);
}

int32_t RecordingDialog::Show(const char* text, int32_t kind, char* input, int32_t inputMax)
{
    ++shownCount;
    lastKind = kind;
    CopyTextBounded(lastText, text, int32_t(sizeof lastText) - 1);
    texts.emplace_back(lastText);
    lastInput[0] = '\0';
    if (input && inputMax > 0) {
        // The offered text has to be saved first, because the answer then overwrites the same
        // buffer.
        CopyTextBounded(lastInput, input, int32_t(sizeof lastInput) - 1);
        CopyTextBounded(input, inputAnswer, inputMax);
    }
    return answer;
}

int32_t RecordingDialog::ShowRequest(const MessageDialogRequest& request)
{
    lastItems.clear();
    for (int32_t n = 0; request.items && n < request.itemCount; ++n)
        lastItems.emplace_back(request.items[n] ? request.items[n] : "");
    // The index is written whichever button `answer` holds; a request without items leaves the
    // caller's index as it was.
    if (request.resultIndex && request.itemCount > 0)
        *request.resultIndex = listChoice;
    return Show(request.text, request.kind, request.input, request.inputLength);
}

void RecordingDialog::RequestClose()
{
    ++closeRequests;
    openDepth = 0;
}

void RecordingDialog::Reset()
{
    shownCount = 0;
    texts.clear();
    lastKind = 0;
    lastText[0] = 0;
    answer = kDialogButtonFirst;
    inputAnswer = "";
    openDepth = 0;
    closeRequests = 0;
    lastItems.clear();
    listChoice = 0;
}
