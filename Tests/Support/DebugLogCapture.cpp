/*
 * Enables logging and names the log before starting it; Text reads the file from the current
 * folder afresh each time.
 */
#include "Support/DebugLogCapture.h"

#include "Engine/Core/DebugLog.h"
#include "Support/FileBytes.h"

DebugLogCapture::DebugLogCapture()
{
    SetLoggingEnabled(1);
    SetLogFileName("");
    StartLogFile();
}

DebugLogCapture::~DebugLogCapture()
{
    SetLoggingEnabled(0);
    SetLogFileName("");
}

std::string DebugLogCapture::Text() const
{
    return ReadFileBytes("data/log/kvx_debug.txt");
}
