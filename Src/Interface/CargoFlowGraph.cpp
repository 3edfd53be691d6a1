/*
 * Draws a table that compares one train station with the others for one cargo. The draw routine
 * checks the session and the selection, the gathering step reads raw figures from the station
 * database, the building step picks and orders the rows, and the draw routine then paints them.
 * The building step works on plain values alone, so the choice of rows depends on nothing but its
 * arguments. Special cargo takes its own branch in these steps and is ranked by the value of loads
 * moved between two stations instead of by amount.
 */
#include "Interface/CargoFlowGraph.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomySession.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "World/CargoFlowSelection.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr int32_t kSectionRows[3] = {1, 9, 9};
constexpr float kSectionTop[3] = {18.0f / 1200.0f, 108.0f / 1200.0f, 465.0f / 1200.0f};
constexpr float kRowStep = 0.028333f;
constexpr float kFirstRowStep = 0.035133f;
constexpr int32_t kStationLimit = 500;
constexpr float kLoadLimit = 1000.0f;
// The last section ends here: its top at 465/1200 = 0.3875 plus a heading and nine rows of
// 0.028333 gives 0.67083. More rows in kSectionRows or a larger row step would run past the box.
constexpr float kBottom = 0.67083335f;
constexpr float kLeftmost = 0.71875f;
constexpr uint32_t kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kZero = 0xFFDFDFDFu, kMinus = 0xFFFFBFBFu, kPlus = 0xFFBFFFBFu;

// Columns are fractions of a 1600-unit width, and each after the first begins where the one before
// it ends: 915 + 440 = 1355, 1355 + 70 = 1425, 1425 + 80 = 1505.
struct Column {
    float x, width;
};
constexpr Column kName = {915 / 1600.0f, 440 / 1600.0f};
constexpr Column kAmount = {1355 / 1600.0f, 70 / 1600.0f};
constexpr Column kDifference = {1425 / 1600.0f, 80 / 1600.0f};
constexpr Column kLevel = {1505 / 1600.0f, 75 / 1600.0f};

// The best station not yet shown by the score (none: -1).
template <typename Score>
int32_t PickBest(const std::vector<FlowStation>& stations, const std::set<int32_t>& shown, Score score)
{
    int32_t best = -1;
    double bestScore = 0.0;
    for (int32_t n = 0; n < int32_t(stations.size()); ++n) {
        double value = 0.0;
        if (shown.count(stations[size_t(n)].id) || !score(stations[size_t(n)], value))
            continue;
        // Only a strictly higher value replaces the pick, so stations with equal scores keep their
        // order in the list. The test on best lets the first candidate in even with a negative
        // score, such as the negated amounts of the cheaper section.
        if (best < 0 || value > bestScore) {
            best = n;
            bestScore = value;
        }
    }
    return best;
}

std::string Fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Signed(double value, bool whole)
{
    // The sign is added by hand, so the size is formatted without one: -12.4 gives "-12" when
    // whole and "-12.40" otherwise, and zero gives "+0".
    const std::string size = whole ? Fixed("%.0f", std::fabs(std::round(value))) : Fixed("%.2f", std::fabs(value));
    return (value < 0.0 ? "-" : "+") + size;
}

// The selected station's figures and every other train station's, for the cargo.
bool GatherStations(Station& selected, int32_t cargo, bool special, FlowStation& own,
                    std::vector<FlowStation>& others)
{
    float level = 0.0f, value = 0.0f;
    if (!selected.GetCargoLevel(cargo, level, value))
        return false;
    own.id = int32_t(selected.id);
    own.name = selected.name;
    own.level = level;
    own.amount = special ? 0.0 : double(value) * 0.001;
    for (int32_t n = 0; n < std::min(gpdStationDB->Count(), kStationLimit); ++n) {
        Station* station = gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0));
        if (!station || !station->IsTrainStation() || station->id == selected.id)
            continue;
        FlowStation row;
        row.id = int32_t(station->id);
        row.name = station->name;
        if (!special) {
            if (!station->GetCargoLevel(cargo, level, value))
                continue;
            row.amount = double(value) * 0.001;
            row.level = level;
        } else {
            float taken = 0.0f, score = 0.0f, waiting = 0.0f;
            // The two calls swap the stations: the first asks the selected one about this row's
            // station, the second asks the reverse. Both write the same three variables, so the
            // first result must be stored before the second call.
            selected.GatherLoads(false, 0, row.id, cargo, kLoadLimit, taken, score, waiting);
            row.loadsTo = taken;
            row.valueTo = SpecialLoadValue(taken, score);
            station->GatherLoads(false, 0, own.id, cargo, kLoadLimit, taken, score, waiting);
            row.loadsFrom = taken;
            row.valueFrom = SpecialLoadValue(taken, score);
        }
        others.push_back(row);
    }
    return true;
}

} // namespace

double SpecialLoadValue(double loads, double summedValue)
{
    if (!(loads > 0.0))
        return 0.0;
    // The mean value plus 500, in thousands: 3 loads summing to 120000 give (40000 + 500) x 0.001
    // = 40.5.
    return (summedValue / loads + 500.0) * 0.001;
}

FlowSections BuildFlowSections(const FlowStation& selected, const std::vector<FlowStation>& stations, bool special)
{
    FlowSections sections;
    sections.rows[0].push_back({selected.id, selected.name, selected.amount, 0.0, selected.level});
    // Seeding the set with the selected station keeps it out of the other two sections. A station
    // placed in section 1 is also kept from section 2, so one with special loads both ways shows
    // once, as a source.
    std::set<int32_t> shown = {selected.id};
    for (int32_t section = 1; section <= 2; ++section) {
        while (int32_t(sections.rows[section].size()) < kSectionRows[section]) {
            const int32_t pick = PickBest(stations, shown, [&](const FlowStation& s, double& score) {
                if (special) {
                    score = section == 1 ? s.valueFrom : s.valueTo;
                    return section == 1 ? s.loadsFrom > 0.5 : s.loadsTo > 0.5 && s.valueTo > 1.5;
                }
                // Cheaper stations from the lowest price up; dearer ones from the highest down.
                score = section == 1 ? -s.amount : s.amount;
                // With a selected amount of 40, a station at 30 appears as -10 and one at 45 as
                // +5, while 39 and 41 fall inside the 1.5 margin and are left out. A cheaper
                // station must also have a level of at least 0.5.
                return section == 1 ? s.level >= 0.5 && s.amount < selected.amount - 1.5
                                    : s.amount > selected.amount + 1.5;
            });
            if (pick < 0)
                break;
            const FlowStation& s = stations[size_t(pick)];
            shown.insert(s.id);
            FlowRow row{s.id, s.name, s.amount, 0.0, s.level};
            if (special) {
                // Special rows reuse two columns: difference carries the load value, negated for
                // incoming loads, and level carries the number of loads.
                row.difference = section == 1 ? -s.valueFrom : s.valueTo;
                row.level = section == 1 ? s.loadsFrom : s.loadsTo;
            } else {
                row.difference = s.amount - selected.amount;
            }
            sections.rows[section].push_back(row);
        }
    }
    return sections;
}

void DrawCargoFlowGraph(int32_t, int32_t, float, float, float, float, int32_t)
{
    int32_t stationId = -1, cargo = -1;
    if (!gptGameSession || !gptGameWindow || !gpdStationDB || !gpdCargoTypeDB ||
        !GetCargoFlowSelection(stationId, cargo) || cargo == 0)
        return;
    Station* selected = gpdStationDB->GetStation(stationId);
    const CargoType* type = gpdCargoTypeDB->GetType(cargo);
    if (!selected || !type || IsMapEditorActive() || EconomySession::IsSandbox() || EconomySession::IsFreeBuild())
        return;
    const bool special = gpdCargoTypeDB->GetSpecialKind(cargo) != kNotSpecial;
    FlowStation own;
    std::vector<FlowStation> others;
    if (!GatherStations(*selected, cargo, special, own, others))
        return;
    const FlowSections sections = BuildFlowSections(own, others, special);
    // The font is fetched after the other reasons to leave, so the single release at the end is
    // enough.
    Font* font = gptPackSystem ? gptPackSystem->GetFont(2) : nullptr;
    if (!font)
        return;
    const float shift = giInterfaceLanguage != 0 ? 0.025f : 0.0f;
    const std::string amountText = Amount(9, own.amount);
    const std::string headings[3] = {
        TranslateName(type->name),
        special ? CompanyText(3874, own.name) : CompanyText(3876, amountText),
        special ? CompanyText(3875, own.name) : CompanyText(3877, amountText)};

    // The box from the leftmost text to the right edge of the level column, over the sections.
    const float left = std::min(kLeftmost, kName.x - shift);
    const float top = kSectionTop[0];
    // The box has a margin of 0.005 at the left, right and top; its bottom falls on kBottom, as
    // the height adds back only what the top was raised by.
    DrawRect(0xC0303830u, 0, left - 0.005f, top - 0.005f, kLevel.x + kLevel.width - left + 0.01f,
             kBottom - top + 0.005f, 0);
    DrawFrame(0xFF000000u, 0, left - 0.005f, top - 0.005f, kLevel.x + kLevel.width - left + 0.01f,
              kBottom - top + 0.005f, 2.5f, 0);

    for (int32_t section = 0; section < 3; ++section) {
        float y = kSectionTop[section];
        font->DrawText(headings[section].c_str(), kName.x - shift, y, kName.width + kAmount.width, kRowStep,
                       section == 0 ? kYellow : kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        y += section == 0 ? kFirstRowStep : kRowStep;
        if (sections.rows[section].empty() && section > 0) {
            font->DrawText(GetText(3878), kName.x, y, kName.width, kRowStep, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
            continue;
        }
        for (const FlowRow& row : sections.rows[section]) {
            const uint32_t colour = section == 0 ? kYellow : kWhite;
            font->DrawText(row.name.c_str(), kName.x, y, kName.width, kRowStep, colour, kAlignLeft, kAlignTop, 0, 1.0f);
            if (!special)
                font->DrawText(Amount(9, row.amount).c_str(), kAmount.x, y, kAmount.width, kRowStep, colour,
                               kAlignRight, kAlignTop, 0, 1.0f);
            if (section > 0) {
                const uint32_t tint = row.difference == 0.0 ? kZero : row.difference < 0.0 ? kMinus : kPlus;
                font->DrawText(Signed(row.difference, !special).c_str(), kDifference.x, y, kDifference.width,
                               kRowStep, tint, kAlignRight, kAlignTop, 0, 1.0f);
            }
            font->DrawText(Fixed(special ? "%.0f" : "%3.1f", row.level).c_str(), kLevel.x, y, kLevel.width, kRowStep,
                           colour, kAlignRight, kAlignTop, 0, 1.0f);
            y += kRowStep;
        }
    }
    gptPackSystem->ReleaseResource(font);
}
