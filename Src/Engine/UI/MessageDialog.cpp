// Stand-in: the dialog window comes with the UI framework. Until then the dialog shows nothing and
// answers with its first button, leaving an input line empty.
#include "Engine/UI/MessageDialog.h"

namespace {
MessageDialogPresenter* gpPresenter = nullptr;
} // namespace

void SetMessageDialogPresenter(MessageDialogPresenter* presenter)
{
    gpPresenter = presenter;
}

int32_t ShowMessageDialog(const char* text, int32_t kind, char* input, int32_t inputMax)
{
    if (gpPresenter)
        return gpPresenter->Show(text, kind, input, inputMax);
    if (input && inputMax > 0)
        input[0] = 0;
    return kDialogButtonFirst;
}

bool IsMessageDialogOpen()
{
    return gpPresenter ? gpPresenter->IsOpen() : false;
}

void RequestDialogClose()
{
    if (gpPresenter)
        gpPresenter->RequestClose();
}
