/*
 * Draws one company into a box given by the caller: the name in the upper half, three labelled
 * figures of the current year in the lower half, the logo at the left. Nothing is kept between
 * calls, and positions are fixed offsets from the box's corner.
 */
#include "Interface/CompanyRow.h"

#include "Economy/Company.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ImageBag.h"

#include <cstdio>

namespace {

constexpr uint32_t kChairFrameColour = 0x5F00FF00u;
constexpr uint32_t kNegativeColour = 0xFFFF5F5Fu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kLogoScale = 0.55f;
constexpr float kValueOffset = 0.105f;
constexpr float kValueWidth = 0.075f;

// The label's text number, the statistic to read and the label's distance from the row's left
// edge; the amount follows kValueOffset further right.
struct Figure {
    int32_t label;
    int32_t statistic;
    float x;
};
constexpr Figure kFigures[] = {{633, kStatCash, 0.045f}, {607, kStatRevenue, 0.21f}, {925, kStatNetProfit, 0.375f}};

} // namespace

void DrawCompanyRow(Company& company, const ImageBag* logos, Font* font, float x, float y, float width, float height)
{
    // A chairman of 0 is ruled out first, so a company without one cannot match a local id of 0.
    if (company.chairman != 0 && company.chairman == EconomySession::LocalPlayerId())
        DrawFrame(kChairFrameColour, 0, x, y, width, height, 1.0f, 0);
    if (const ImageFrame* logo = logos ? logos->GetFrame(company.logo) : nullptr) {
        FrameDrawRequest request;
        request.x = x + 0.005f;
        request.y = y + 0.002f;
        request.widthFactor = request.heightFactor = kLogoScale;
        logo->Draw(request);
    }
    // Frame and logo are drawn even when there is no font.
    if (!font)
        return;
    char name[128];
    // The editor puts the id before the name. Both branches cut the result to 127 characters.
    if (EconomySession::IsEditorMode()) {
        char id[16];
        std::snprintf(id, sizeof id, "%d", company.id);
        char prefix[64];
        FormatText(prefix, int32_t(sizeof prefix), GetText(3584), id);
        std::snprintf(name, sizeof name, "%s%s", prefix, company.name);
    } else {
        std::snprintf(name, sizeof name, "%s", company.name);
    }
    const float half = height * 0.5f;
    font->DrawText(name, x + 0.05f, y + 0.0015f, width - 0.1f, half, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    for (const Figure& figure : kFigures) {
        const double value = company.GetStatistic(figure.statistic, kYearCurrent);
        char amount[48];
        FormatNumber(amount, int32_t(sizeof amount), 11, value, 20, 0, 0);
        font->DrawText(GetText(figure.label), x + figure.x, y + half, kValueOffset, half, kWhite, kAlignLeft,
                       kAlignTop, 0, 1.0f);
        // A figure of exactly zero stays white.
        font->DrawText(amount, x + figure.x + kValueOffset, y + half, kValueWidth, half,
                       value < 0.0 ? kNegativeColour : kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    }
}
