#pragma once
// The mouse cursor: its kind (shape), drawn by the engine or by the system, and the busy cursor
// shown while the program works.

#include <cstdint>

class MouseCursor {
public:
    void SetKind(int32_t kind, int32_t flag, int32_t extra);
    int32_t GetKind() const { return mKind; }
    // Shows the busy cursor until the matching PopBusy (nested).
    void PushBusy();
    void PopBusy();
    int32_t GetBusyDepth() const { return mBusyDepth; }

private:
    int32_t mKind = 0;
    int32_t mBusyDepth = 0;
};

extern MouseCursor* gptMouseCursor;
