/*
 * Keeps the process-wide default host as a borrowed pointer; while none is installed, callers get
 * a plain base-class host, whose ShowDialog still opens the shared message dialog.
 */
#include "Network/SessionHost.h"

#include "Engine/UI/MessageDialog.h"

namespace {
SessionHost gSilentHost;
SessionHost* gpInstalledHost = nullptr;
} // namespace

int32_t SessionHost::ShowDialog(const char* text, int32_t kind, int32_t timeoutMs)
{
    MessageDialogRequest request;
    request.text = text;
    request.kind = kind;
    request.timeOutMs = timeoutMs;
    return ShowMessageDialog(request);
}

SessionHost& GetDefaultSessionHost()
{
    return gpInstalledHost ? *gpInstalledHost : gSilentHost;
}

void SetDefaultSessionHost(SessionHost* host)
{
    gpInstalledHost = host;
}
