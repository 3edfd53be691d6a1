// The detail window's report pages (12..19), which change nothing: each draws a report about the
// map into one control of its page through the control's draw callback. The expensive figures of
// pages 14, 18 and 19 are computed on the first drawing after the page was shown.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/MapReports.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Draws eight reports as text tables and paragraphs placed in screen fractions. BuildReportPage
// chooses the control for a page and installs DrawReport, which finds the drawing function by the
// control's id. Most tables are read from the databases at each drawing; the slower results are
// kept in gCache, and the ready flags in the window tell whether they still hold. TableWriter
// carries the vertical position from row to row. The page number of the city table lives in the
// editor's memory and is shared by its drawing and by HandleCityTablePage.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGrey = 0xFF8F8F8Fu;
constexpr uint32_t kThinGrey = 0x808F8F8Fu;
constexpr uint32_t kDimmed = 0xFF9F9F9Fu;
constexpr uint32_t kPlaceholderColour = 0xFFFFFFCFu;
// Column widths are written in 1800ths of the screen: 90 units are 0.05.
constexpr float kUnit = 1.0f / 1800.0f;
constexpr int32_t kCityTableBack = 20802;
constexpr int32_t kCityTableOn = 20803;
constexpr int32_t kFirstReportPage = 12;
// Indexed by page number minus 12, so page 14 has control 19009 and page 17 has 20801. The ids
// must match the cases in DrawReport.
constexpr int32_t kReportControls[8] = {19011, 19010, 19009, 19006, 19003, 20801, 19007, 19008};

// What the report pages computed once per showing.
struct ReportCache {
    // The checks and the demand text come from the same MapChecks call and share the flag
    // mapChecksReady.
    std::vector<ReportLine> checks;
    std::string demand;
    TerrainStatistics terrain;
    MapStatistics statistics;
} gCache;

// Formats one number; the pattern must take exactly one double. Infinity and NaN are printed as
// zero, so a ratio without a usable divisor shows 0.00 with %3.2f.
std::string Printed(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, std::isfinite(value) ? value : 0.0);
    return text;
}

// A row of texts in columns of the widths given (screen fractions), each next column after a gap.
class TableWriter {
public:
    TableWriter(Font* font, float x, float y, float rowHeight) : mFont(font), mX(x), mY(y), mRow(rowHeight) {}

    // The first column is aligned left and the others right. Drawing stops at the shorter of the
    // two lists, so a text without a width is left out.
    void Row(const std::vector<std::string>& texts, const std::vector<float>& widths, uint32_t colour = kWhite,
             int32_t flags = 0)
    {
        float x = mX;
        for (size_t n = 0; n < texts.size() && n < widths.size(); ++n) {
            mFont->DrawText(texts[n].c_str(), x, mY, widths[n], mRow, colour, n ? kAlignRight : kAlignLeft, kAlignTop,
                            flags, 1.0f);
            x += widths[n] + 10.0f * kUnit;
        }
        mY += mRow;
    }
    void Text(const std::string& text, float width, uint32_t colour = kWhite)
    {
        mFont->DrawText(text.c_str(), mX, mY, width, mRow, colour, kAlignLeft, kAlignTop, 0, 1.0f);
        mY += mRow;
    }
    // Draws at the current position without moving it: after a row, the line lies between that row
    // and the next.
    void Line(float width, uint32_t colour, float thickness)
    {
        DrawLine(colour, 0, mX, mY, mX + width, mY, thickness);
    }
    void Skip(float gap) { mY += gap; }
    float Y() const { return mY; }

private:
    Font* mFont;
    float mX, mY, mRow;
};

// Page 12: the events with their counters, the counter tables and the modifiers set.
void CounterRow(TableWriter& table, const std::string& name, const int32_t* modifiers, int32_t first)
{
    // The four counters lie next to each other in the modifiers, starting at index first.
    std::vector<std::string> row{name};
    for (int32_t n = 0; n < 4; ++n)
        row.push_back(StyledNumber(1, modifiers[first + n]));
    table.Row(row, {0.175f, 0.053125f, 0.053125f, 0.053125f, 0.053125f});
}

// Lists the modifiers that are not 0, one per row, with the effect's name. An empty owner selects
// the wording without an owner, as used for the session.
void ModifierRows(TableWriter& table, int32_t text, const std::string& owner, const int32_t* modifiers)
{
    constexpr int32_t kFirstPercent = 55, kLastPercent = 502, kSingle = 38;
    // Runs through 38 and then 55 to 502. The indexes between, 39 to 54, are the counters that
    // CounterRow shows: 39 to 42 for the session and three groups of four after them. The array
    // must therefore reach at least index 502.
    for (int32_t n = kSingle; n <= kLastPercent; n = n == kSingle ? kFirstPercent : n + 1) {
        if (modifiers[n] == 0)
            continue;
        const EventEffectDef* effect = GetEventEffect(n);
        const std::string name = effect ? NameOf(effect->name, sizeof effect->name) : "";
        const std::string label =
            owner.empty() ? FilledText(text, name.c_str()) : FilledText(text, owner.c_str(), name.c_str());
        table.Row({label, StyledNumber(1, modifiers[n])}, {0.303125f, 0.084375f});
    }
}

// Calls visit with a kind (0 company, 1 player, 2 territory), a name and the modifiers. The kinds
// come one after the other, which DrawEventTables needs for its gaps and text numbers. A database
// that is null is skipped.
template <typename Visit>
void ForEachCounted(Visit visit)
{
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->CountCompanies(); ++n)
        if (const Company* company = gpdCompanyDB->GetNthCompany(n))
            visit(0, NameOf(company->name, sizeof company->name), company->modifiers);
    for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->CountPlayers(); ++n)
        if (const Player* player = gpdPlayerDB->GetNthPlayer(n))
            visit(1, NameOf(player->name, sizeof player->name), player->modifiers);
    for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n) {
        const Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
        // Territories without cells on the map are left out.
        if (territory && territory->cellCount > 0)
            visit(2, NameOf(territory->name, sizeof territory->name), territory->modifiers);
    }
}

void DrawEventTables(Font* font, float x, float y, float width)
{
    constexpr float kRow = 0.0225f, kGap = 0.007875f;
    TableWriter table(font, x, y, kRow);
    table.Line(width, kGrey, 2.0f);
    const std::vector<float> eventColumns{0.15f, 0.084375f, 0.084375f};
    table.Row({::GetText(1122), ::GetText(1123), ::GetText(1124)}, eventColumns, kWhite, kTextUnderline);
    for (int32_t n = 0; gpdEventDB && n < gpdEventDB->Count(); ++n) {
        const ScenarioEvent* event = gpdEventDB->GetEvent(gpdEventDB->IdAt(n, 0));
        // Generated events are not listed.
        if (event && !event->generated)
            table.Row({NameOf(event->name, sizeof event->name), StyledNumber(1, event->evaluationCount),
                       StyledNumber(1, event->firingCount)},
                      eventColumns);
    }
    table.Skip(kRow);
    table.Row({::GetText(1125), ::GetText(16), ::GetText(17), ::GetText(18), ::GetText(19)},
              {0.175f, 0.053125f, 0.053125f, 0.053125f, 0.053125f}, kWhite, kTextUnderline);
    // The session is not tested here; DrawReport returns early without one.
    const int32_t* session = gptGameSession->block.modifiers;
    CounterRow(table, ::GetText(1126), session, 39);
    // No kind is -1, so a gap also precedes the first group and sets it apart from the session's
    // row.
    int32_t group = -1;
    ForEachCounted([&](int32_t kind, const std::string& name, const int32_t* modifiers) {
        if (kind != group)
            table.Skip(kGap);
        group = kind;
        // Each kind has its own four counters: companies from 43, players from 47, territories
        // from 51.
        CounterRow(table, name, modifiers, 43 + 4 * kind);
    });
    table.Skip(kRow);
    table.Text(::GetText(1117), width);
    table.Row({::GetText(1115), ::GetText(1116)}, {0.303125f, 0.084375f}, kWhite, kTextUnderline);
    ModifierRows(table, 1118, "", session);
    ForEachCounted([&](int32_t kind, const std::string& name, const int32_t* modifiers) {
        // The wording follows the kind: text 1119 for a company, 1120 for a player, 1121 for a
        // territory.
        ModifierRows(table, 1119 + kind, name, modifiers);
    });
}

// Page 13.
void DrawEventWarnings(Font* font, float x, float y, float)
{
    constexpr float kLine = 0.0417f, kWrapWidth = 0.7375f;
    float top = y;
    for (const std::string& line : EventWarnings()) {
        int32_t lines = 0;
        // A one-line warning takes at least 0.0317, so with the gap of 0.01 the next starts no
        // less than 0.0417 lower. A wrapped one takes its measured height.
        const float height = std::max(font->MeasureTextHeight(line.c_str(), kWrapWidth, &lines), kLine - 0.01f);
        font->DrawText(line.c_str(), x + 0.003125f, top, kWrapWidth, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        top += height + 0.01f;
    }
}

// Page 14.
void DrawMapChecks(EditorDetailWindow& window, Font* font, float x, float y, float width, float height)
{
    // MapChecks returns the lines and fills the demand text through its argument. Both are then
    // drawn from the cache until BuildReportPage clears the flag.
    if (!window.mapChecksReady) {
        gCache.checks = MapChecks(gCache.demand);
        window.mapChecksReady = 1;
    }
    float top = y;
    for (const ReportLine& line : gCache.checks) {
        // The line's advance is both the height of its box and the step to the next line.
        font->DrawText(line.text.c_str(), x, top, width, line.advance, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        top += line.advance;
    }
    // The demand text gets the height that is left, and is dropped when the lines have used it up.
    if (!gCache.demand.empty() && top < y + height)
        font->DrawText(gCache.demand.c_str(), x, top, width, y + height - top, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
}

// Page 15.
struct CargoRow {
    std::string name;
    // Values 0 to 7 are printed with one decimal and 8 to 11 in thousands. In the total row the
    // first eight are sums and the last four averages.
    double values[12];
};

CargoRow CargoFigures(CargoType& cargo)
{
    CargoRow row{TranslateName(NameOf(cargo.name, sizeof cargo.name).c_str()), {}};
    float rates[4];
    cargo.GetBuildingRates(rates[0], rates[1], rates[2], rates[3]);
    float f[13] = {};
    // Copies twelve floats in one go, beginning at waiting, into f[1] to f[12]; f[0] stays unused.
    // This relies on the order of the fields in CargoType: moving or inserting one there shifts
    // the columns here without a compile error.
    std::memcpy(&f[1], &cargo.waiting, 12 * sizeof(float));
    for (int32_t n = 0; n < 4; ++n)
        row.values[n] = rates[n];
    row.values[4] = f[1];
    // These three columns each add two figures that lie four places apart, such as f[2] and f[6].
    row.values[5] = double(f[2]) + f[6];
    row.values[6] = double(f[3]) + f[7];
    row.values[7] = double(f[4]) + f[8];
    row.values[8] = f[5];
    row.values[9] = f[9];
    row.values[10] = f[10];
    // The lower limit of 0.001 keeps a zero divisor from giving infinity or NaN: 0 by 0 shows as
    // 0.
    row.values[11] = double(f[11]) / std::max(double(f[12]), 0.001);
    return row;
}

std::vector<std::string> CargoCells(const std::string& name, const double (&values)[12])
{
    std::vector<std::string> cells{name};
    // The last four columns are divided by 1000 before styling, so 2500 is passed on as 2.5.
    for (int32_t n = 0; n < 12; ++n)
        cells.push_back(n < 8 ? Printed("%5.1f", values[n]) : StyledNumber(9, values[n] / 1000.0));
    return cells;
}

void DrawCargoTable(Font* headings, Font* rows, float x, float y)
{
    constexpr float kRow = 0.02167f;
    std::vector<float> widths{142.0f * kUnit};
    std::vector<std::string> titles{::GetText(3)};
    for (int32_t n = 0; n < 12; ++n) {
        widths.push_back(90.0f * kUnit);
        titles.push_back(::GetText(1102 + n));
    }
    // The width of the separating lines, with a gap after each column: 142 + 12 * 90 + 13 * 10 =
    // 1352 units, about 0.75 of the screen.
    float total = 0.0f;
    for (float w : widths)
        total += w + 10.0f * kUnit;
    TableWriter head(headings, x, y, kRow);
    head.Row(titles, widths, kYellow, kTextUnderline);
    // Headings and rows use different fonts and so need two writers; the second starts where the
    // first ended.
    TableWriter table(rows, x, head.Y(), kRow);
    // Two passes give two blocks, the ordinary cargo types and then the special ones, each with
    // its own total row.
    for (int32_t special = 0; special < 2; ++special) {
        double sums[12] = {};
        int32_t count = 0;
        for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
            CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
            if (!cargo || (cargo->special != 0) != (special != 0) || !cargo->IsAvailable())
                continue;
            const CargoRow row = CargoFigures(*cargo);
            for (int32_t v = 0; v < 12; ++v)
                sums[v] += row.values[v];
            table.Row(CargoCells(row.name, row.values), widths);
            // A thin line follows every fifth row of the block; types that were skipped do not
            // count.
            if (++count % 5 == 0)
                table.Line(total, kThinGrey, 1.0f);
        }
        // Columns 8 to 11 are averaged over the types shown; the others stay sums. An empty block
        // divides by 1 and keeps its zeros.
        for (int32_t v = 8; v < 12; ++v)
            sums[v] /= std::max(count, 1);
        table.Row(CargoCells(::GetText(1101), sums), widths);
        table.Skip(kRow);
    }
}

// Page 16.
bool IsPortCopy(const BuildingClass& type)
{
    // Ports and warehouses with a number other than 0 get no row of their own. CountOnMap adds
    // their buildings to the class with number 0.
    return type.IsPortOrWarehouse() && type.portNumber != 0;
}

// Counts the buildings of a class. For a port or warehouse it adds up the classes with the same
// two flags, itself included: 2 of the class numbered 0 and 3 of a numbered one show as 5.
int32_t CountOnMap(const BuildingClass& type)
{
    if (!gpdBuildingDB)
        return 0;
    if (!type.IsPortOrWarehouse())
        return gpdBuildingDB->CountOfClass(type.id);
    int32_t count = 0;
    for (int32_t n = 0; gptBuildingClassDB && n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* other = gptBuildingClassDB->GetClassAt(n);
        if (other && other->portFlag == type.portFlag && other->warehouseFlag == type.warehouseFlag)
            count += gpdBuildingDB->CountOfClass(other->id);
    }
    return count;
}

void DrawIndustryTable(Font* font, float x, float y)
{
    constexpr float kRow = 0.02167f, kBlock = 0.2278f, kBottom = 0.9f;
    const std::vector<float> widths{230.0f * kUnit, 80.0f * kUnit};
    float column = x, top = y;
    // Draws the heading at the current column and returns the position of the first row under it.
    // It captures column by reference, so next can call it again after moving to the right.
    const auto heading = [&]() {
        TableWriter head(font, column, top, kRow);
        head.Row({::GetText(1097), ::GetText(15)}, widths, kWhite, kTextUnderline);
        return head.Y();
    };
    float row = heading();
    // Goes down one row; past 0.9 of the screen height it starts a new column 0.2278 further
    // right, with a heading of its own.
    const auto next = [&]() {
        row += kRow;
        if (row > kBottom) {
            column += kBlock;
            row = heading();
        }
    };
    int32_t houses = 0, commercial = 0, raw = 0, processors = 0, all = 0;
    const int32_t year = gptGameSession->GetDate().year;
    for (int32_t n = 0; gptBuildingClassDB && n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
        if (!type || type->category == 1 || type->category == 4 || type->category == 5 || IsPortCopy(*type))
            continue;
        const int32_t count = CountOnMap(*type);
        std::string shown = StyledNumber(1, count);
        // A count of 0 is explained: text 228 for a class that is not available, a plain 0 when
        // its first year has come, otherwise text 1098. A class from 1900 shows text 1098 on a map
        // set in 1880.
        if (count == 0)
            shown = !type->available ? ::GetText(228) : year >= type->firstYear ? "0" : ::GetText(1098);
        TableWriter cells(font, column, row, kRow);
        cells.Row({TranslateName(type->displayKey), shown}, widths, count == 0 ? kDimmed : kWhite);
        // The totals are independent tests, so a class can count in several or in none. The
        // overall total need not equal the sum of the other four.
        houses += type->category == kBuildingCategoryHouse ? count : 0;
        commercial += type->category == kBuildingCategoryCommercial ? count : 0;
        raw += type->IsRawProducer() ? count : 0;
        processors += type->processor ? count : 0;
        all += count;
        next();
    }
    const std::pair<int32_t, int32_t> totals[] = {{1039, houses}, {1040, commercial}, {1099, raw}, {1100, processors},
                                                  {1101, all}};
    for (const auto& [text, count] : totals) {
        // The loop above has already moved past the last class, so this first step leaves an empty
        // row before the totals.
        next();
        TableWriter cells(font, column, row, kRow);
        cells.Row({::GetText(text), StyledNumber(1, count)}, widths);
    }
}

// Page 17.
void DrawCityTable(Font* font, float x, float y)
{
    constexpr float kRow = 0.0225f;
    // Eleven widths for the name and the ten titles 1087 to 1096. The cells of each row below must
    // keep the same number and order.
    constexpr float kUnits[11] = {180, 98.88f, 113.3f, 113.3f, 111.24f, 115.36f, 103, 98.88f, 98.88f, 90.64f, 94.76f};
    std::vector<float> widths;
    std::vector<std::string> titles{::GetText(3)};
    float total = 0.0f;
    for (float units : kUnits) {
        widths.push_back(units * kUnit);
        total += (units + 10.0f) * kUnit;
    }
    for (int32_t text = 1087; text <= 1096; ++text)
        titles.push_back(::GetText(text));
    TableWriter head(font, x, y, kRow + 12.0f * kUnit);
    head.Row(titles, widths, kWhite, kTextUnderline);
    const std::vector<int32_t> cities = CityTableCities();
    // A reference, so the page corrected for the present number of cities is also what the Back
    // and On buttons continue from.
    int32_t& page = GetEditorDetailMemory().cityTablePage;
    page = CityTablePage(page, int32_t(cities.size()));
    TableWriter table(font, x, head.Y(), kRow);
    // Shows one page of the list: page 0 starts at index 0, page 1 at kCityTableRows.
    for (size_t n = size_t(page) * kCityTableRows; n < cities.size() && n < size_t(page + 1) * kCityTableRows; ++n) {
        const City* city = gpdCityDB->GetCity(cities[n]);
        if (!city)
            continue;
        const City::TableFigures figures = city->GetTableFigures();
        // The growth rate is a fraction and is shown as a percentage: 0.025 becomes 2.5%.
        table.Row({NameOf(city->name, sizeof city->name), StyledNumber(1, city->GetBuildingStats().count[2]),
                   StyledNumber(11, figures.productionRevenue), StyledNumber(11, figures.productionProfit),
                   StyledNumber(11, figures.deliveryValue), Printed("%3.2f", figures.serviceRatio),
                   Printed("%3.1f%%", double(figures.growthRate) * 100.0), Printed("%3.0f", city->baseSize),
                   Printed("%3.0f", city->size), StyledNumber(1, figures.counts[0]),
                   StyledNumber(1, figures.counts[1])},
                  widths, city->IsPlaceholder() ? kPlaceholderColour : kWhite);
        // Counts by the position in the whole list, not on the page.
        if ((n + 1) % 5 == 0)
            table.Line(total, kThinGrey, 1.0f);
    }
}

// Page 18.
void DrawTerrainStatistics(EditorDetailWindow& window, Font* font, float x, float y, float width, float height)
{
    // Counted once per showing; later drawings use the cached counts.
    if (!window.terrainReady) {
        gCache.terrain = CountTerrainTrees();
        window.terrainReady = 1;
    }
    const TerrainStatistics& t = gCache.terrain;
    // The number of trees, then trees per cell and per land cell. The conversion to double keeps
    // the fraction, 50 trees on 200 cells giving 0.25, and the divisor of at least 1 covers a map
    // without cells or land.
    const std::string text =
        FilledText(1086, StyledNumber(1, double(t.trees)).c_str(),
                   Printed("%3.2f", double(t.trees) / double(std::max<int64_t>(t.cells, 1))).c_str(),
                   Printed("%3.2f", double(t.trees) / double(std::max<int64_t>(t.landCells, 1))).c_str());
    font->DrawText(text.c_str(), x + 0.125f, y, width - 0.25f, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
}

// Page 19.
void DrawMapStatistics(EditorDetailWindow& window, Font* font, float x, float y, float width, float height)
{
    if (!window.statisticsReady) {
        gCache.statistics = ComputeMapStatistics();
        window.statisticsReady = 1;
    }
    constexpr float kRow = 0.0308f, kExtra = 0.0123f;
    // The values start at 60 percent of the width, and 0.025 further right in German to leave the
    // labels more room.
    const float valueX = x + width * 0.6f + (giInterfaceLanguage == kLanguageGerman ? 0.025f : 0.0f);
    float top = y;
    font->DrawText(::GetText(1059), x, top, width, kRow, kWhite, kAlignLeft, kAlignTop, kTextUnderline, 1.0f);
    top += kRow + kExtra;
    const std::vector<std::string> values = MapStatisticsRows(gCache.statistics);
    // Row n takes its label from text 1060 + n, so the labels must stay in the order of
    // MapStatisticsRows. Text 1070 is drawn below as the closing paragraph, which leaves ten
    // numbers for labels.
    for (size_t n = 0; n < values.size(); ++n) {
        const uint32_t colour = n == 2 || n == 8 ? kYellow : kWhite;
        font->DrawText(::GetText(1060 + int32_t(n)), x, top, valueX - x, kRow, colour, kAlignLeft, kAlignTop, 0, 1.0f);
        font->DrawText(values[n].c_str(), valueX, top, width * 0.2f, kRow, colour, kAlignRight, kAlignTop, 0, 1.0f);
        // An extra gap after rows 2, 5 and 7 divides the rows into groups.
        top += kRow + (n == 2 || n == 5 || n == 7 ? kExtra : 0.0f);
    }
    // The closing text gets the remaining height, held at 0 when the rows have already filled the
    // box.
    font->DrawText(::GetText(1070), x, top + kExtra, width, std::max(0.0f, y + height - top - kExtra), kWhite,
                   kAlignLeft, kAlignTop, 0, 1.0f);
}

// The one draw callback of the report controls. It gets no window, so it takes the global one, and
// it draws nothing without a window, a session or one of the three fonts.
void DrawReport(int32_t id, int32_t, float x, float y, float width, float height, int32_t)
{
    EditorDetailWindow* window = gptEditorDetail;
    if (!window || !gptGameSession)
        return;
    Font* font1 = window->GetPageFont(1);
    Font* font2 = window->GetPageFont(2);
    Font* font3 = window->GetPageFont(3);
    if (!font1 || !font2 || !font3)
        return;
    switch (id) {
    case 19011: DrawEventTables(font1, x, y, width); break;
    case 19010: DrawEventWarnings(font2, x, y, width); break;
    case 19009: DrawMapChecks(*window, font1, x, y, width, height); break;
    case 19006: DrawCargoTable(font1, font2, x, y); break;
    case 19003: DrawIndustryTable(font3, x, y); break;
    case 20801: DrawCityTable(font1, x, y); break;
    case 19007: DrawTerrainStatistics(*window, font3, x, y, width, height); break;
    case 19008: DrawMapStatistics(*window, font3, x, y, width, height); break;
    default: break;
    }
}

} // namespace

// Prepares a report page when it is shown and ignores other pages. kEditorDetailPages must not
// exceed 20 unless kReportControls grows with it, as the table has eight entries from page 12 on.
void BuildReportPage(EditorDetailWindow& window, int32_t page)
{
    if (page < kFirstReportPage || page >= kEditorDetailPages)
        return;
    // Clearing the flags makes the next drawing compute again, so changes made to the map since
    // the last showing appear.
    window.mapChecksReady = window.terrainReady = window.statisticsReady = 0;
    const int32_t control = kReportControls[page - kFirstReportPage];
    window.SendControl(kImageSetDrawCallback, control, reinterpret_cast<intptr_t>(&DrawReport), 0, 0);
    if (control == 20801)
        window.SendControl(kCommandSetHelpText, control, reinterpret_cast<intptr_t>(::GetText(1114)), 0, 0);
}

// Handles the Back and On buttons of the city table and passes on other events. It stores the new
// page number, which DrawCityTable reads at its next drawing.
int32_t HandleCityTablePage(EditorDetailWindow&, UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code != kEventControlClicked || (id != kCityTableBack && id != kCityTableOn))
        return kEventPassOn;
    int32_t& page = GetEditorDetailMemory().cityTablePage;
    // The step may lead before the first page or past the last. CityTablePage gets the wish
    // together with the number of cities and decides the page that is kept.
    page = CityTablePage(page + (id == kCityTableBack ? -1 : 1), int32_t(CityTableCities().size()));
    return kEventConsumed;
}
