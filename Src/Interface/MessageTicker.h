#pragma once
// The short in-game messages posted by the game state.

#include <cstdint>

class MessageTicker {
public:
    // Adds a message of that kind about the object.
    void Post(const char* text, int32_t kind, int32_t objectId, int32_t extra);

    // The newest message and its kind, and how many were posted.
    const char* LastText() const { return mLastText; }
    int32_t LastKind() const { return mLastKind; }
    int32_t PostCount() const { return mPostCount; }

private:
    char mLastText[538] = {};
    int32_t mLastKind = 0;
    int32_t mPostCount = 0;
};

extern MessageTicker* gptMessageTicker;
