#pragma once
// A control of a window: its id and, for a progress bar, its fill value.

#include <cstdint>

class Control {
public:
    explicit Control(int32_t id) : mId(id) {}
    virtual ~Control() = default;

    int32_t GetId() const { return mId; }
    // The fill of a bar control (the loading bar is full at 0.31375, the width of its picture).
    void SetFillValue(float fill) { mFill = fill; }
    float GetFillValue() const { return mFill; }

private:
    int32_t mId;
    float mFill = 0;
};
