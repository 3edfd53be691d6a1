#pragma once
// The mouse cursor: its kind (shape), drawn by the engine or by the system.

#include <cstdint>

class MouseCursor {
public:
    void SetKind(int32_t kind, int32_t flag, int32_t extra);
    int32_t GetKind() const { return mKind; }

private:
    int32_t mKind = 0;
};

extern MouseCursor* gptMouseCursor;
