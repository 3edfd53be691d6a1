#include "Platform/Os/Os.h"

#include <cstdio>

void OsDebugOutput(const char* text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
