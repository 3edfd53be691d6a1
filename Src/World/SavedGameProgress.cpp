// The progress line of a save: one step a block, the thumbnail and the picture, and twenty for the
// packing, shown as a percentage of the save's total in the help text.
#include "World/SavedGameFile.h"

#include "Engine/Core/Language.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kPackSteps = 20.0f;
constexpr int32_t kHelpPriority = 3;

int32_t giTotalSteps = 0;
float gfStepsDone = 0.0f;
int32_t giLastPackPercent = -1;

} // namespace

void SaveProgressText(char* text, int32_t capacity, int32_t totalSteps, float stepsDone)
{
    const int32_t percent = totalSteps > 0 ? std::clamp(int32_t(stepsDone * 100.0f / float(totalSteps)), 0, 100) : 0;
    char number[16];
    std::snprintf(number, sizeof number, "%d", percent);
    FormatText(text, capacity, GetText(384), number);
}

void BeginSaveProgress(int32_t totalSteps)
{
    giTotalSteps = totalSteps;
    gfStepsDone = 0.0f;
    giLastPackPercent = -1;
}

void ShowSaveProgress(float stepsDone)
{
    gfStepsDone = stepsDone;
    if (giTotalSteps <= 0 || !gptWindowManager)
        return;
    char text[200];
    SaveProgressText(text, int32_t(sizeof text), giTotalSteps, stepsDone);
    gptWindowManager->SetHelpText(text, kHelpPriority, 0);
}

float GetSaveStepsDone()
{
    return gfStepsDone;
}

void SaveProgressCallback(int32_t percent)
{
    if (percent >= 100) {
        giLastPackPercent = -1;
        ShowSaveProgress(gfStepsDone + kPackSteps);
        return;
    }
    if (percent == giLastPackPercent)
        return;
    giLastPackPercent = percent;
    const float done = gfStepsDone;
    ShowSaveProgress(done + float(percent) * 0.01f * kPackSteps);
    gfStepsDone = done;
}
