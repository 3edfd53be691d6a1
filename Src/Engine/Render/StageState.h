#pragma once
// The operation and arguments of a texture stage's colour and alpha, as the stage cache keeps them
// (device codes). A stage-state set is one of these per stage.

#include <cstdint>

struct StageState {
    int32_t colourOp;
    int32_t colourArg1;
    int32_t colourArg2;
    int32_t alphaOp;
    int32_t alphaArg1;
    int32_t alphaArg2;
};
static_assert(sizeof(StageState) == 24);
