// Stand-in: the message ticker keeps only the newest message; the ticker with its records and
// drawing comes with the player interface.
#include "Interface/MessageTicker.h"

#include <cstdio>

MessageTicker* gptMessageTicker = nullptr;

void MessageTicker::Post(const char* text, int32_t kind, int32_t, int32_t)
{
    std::snprintf(mLastText, sizeof mLastText, "%s", text ? text : "");
    mLastKind = kind;
    ++mPostCount;
}
