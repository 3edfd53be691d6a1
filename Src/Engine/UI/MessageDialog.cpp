// Stand-in: the dialog window comes with the UI framework. This one shows nothing; it remembers the
// last text and kind and answers with the button (and input text) set in gMessageDialogStandIn.
#include "Engine/UI/MessageDialog.h"

#include "Engine/Core/TextHelpers.h"

MessageDialogStandIn gMessageDialogStandIn;

int32_t ShowMessageDialog(const char* text, int32_t kind, char* input, int32_t inputMax)
{
    MessageDialogStandIn& dialog = gMessageDialogStandIn;
    ++dialog.shownCount;
    dialog.lastKind = kind;
    CopyTextBounded(dialog.lastText, text, int32_t(sizeof dialog.lastText) - 1);
    if (input && inputMax > 0)
        CopyTextBounded(input, dialog.inputAnswer, inputMax);
    return dialog.answer;
}

bool IsMessageDialogOpen()
{
    return gMessageDialogStandIn.openDepth > 0;
}

void RequestDialogClose()
{
    ++gMessageDialogStandIn.closeRequests;
    gMessageDialogStandIn.openDepth = 0;
}
