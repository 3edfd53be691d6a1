// The ledger's list pages: the companies (2), the players (7), the shown company's trains (10),
// stations (12) and industries (15), and the cargo types (14). Each column header sorts the list;
// the rows of the shown sub-page are drawn from the sorted order of at most 200 records.
#include "Interface/LedgerWindow.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TextLink.h"
#include "Interface/BagFrame.h"
#include "Interface/CompanyRequests.h"
#include "Rail/TrainDB.h"
#include "World/ForEachRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <set>
#include <string>

namespace {

// Collects the records behind a ledger list page, has them sorted and draws the rows of the shown
// sub-page. ListPageOf supplies the column layout and the base of the header link ids, which
// DrawLedgerList hands out and LedgerHeaderColumn turns back into sort columns. Every draw
// collects afresh with CollectLedgerRecords, orders the ids with OrderLedgerRecords and formats
// the cells by id with CellText. Sort keys and cell texts come from the same value helpers but are
// built separately, so a new column needs both. The ids in drawn order end up in the ledger
// through SetRowIds.
constexpr uint32_t kBlack = 0xFF000000u, kHover = 0xFF6D6B6Eu;
constexpr float kRowStep = 0.042f, kFirstRowOffset = 0.082f;

struct Column {
    // Text ids for GetText: header is the caption, help the hover text of its link.
    int32_t header;
    int32_t help;
    // Also places the next column, since the column starts are running sums of the widths.
    float width;
};

struct ListPage {
    int32_t page;
    int32_t headerBase; // header id = base + sort column
    // Page 7 starts at 1, so its sort column 0, ordering by player id, has no header.
    int32_t firstSortColumn;
    float start;        // where the first column begins
    std::vector<Column> columns;
};

const ListPage* ListPageOf(int32_t page)
{
    // Built once, on the first call. The order of a page's columns must match the column numbers
    // used by its value helper and by CellText.
    static const ListPage kListPages[] = {
        {2, 16340, 0, 0.22f, {{1235, 1239, 0.085f}, {1236, 1240, 0.085f}, {1237, 1241, 0.11f}, {1238, 1242, 0.085f}}},
        {7, 16349, 1, 0.225f, {{1237, 1241, 0.085f}, {1246, 1248, 0.085f}, {1101, 1249, 0.085f}, {1247, 1250, 0.1f}}},
        {10, 16360, 0, 0.0f,
         {{1252, 1259, 0.105f}, {2870, 2871, 0.04f}, {1254, 1261, 0.052f}, {1255, 1262, 0.055f}, {1256, 1263, 0.052f},
          {1257, 1264, 0.051f}, {1258, 1265, 0.072f}, {1258, 1265, 0.072f}, {2868, 2869, 0.082f}}},
        {12, 16380, 0, 0.0f,
         {{1167, 1284, 0.2f}, {1269, 1274, 0.07f}, {1280, 1285, 0.07f}, {1281, 1286, 0.07f}, {1282, 1287, 0.08f},
          {1283, 1288, 0.08f}}},
        {14, 16490, 0, 0.0f,
         {{1289, 1294, 0.15f}, {1290, 1295, 0.1f}, {1291, 1296, 0.1f}, {1292, 1297, 0.1f}, {2814, 1298, 0.1f}}},
        {15, 16370, 0, 0.0f,
         {{1252, 1273, 0.18f}, {1269, 1274, 0.05f}, {2793, 2794, 0.09f}, {1236, 1275, 0.06f}, {1271, 1276, 0.1f},
          {1272, 1277, 0.1f}}},
    };
    for (const ListPage& entry : kListPages)
        if (entry.page == page)
            return &entry;
    return nullptr;
}

Company* CompanyOf(int32_t id)
{
    // Zero and negative ids, unknown ids and inactive companies all give null, so callers need a
    // single test for "no company".
    Company* company = gpdCompanyDB && id > 0 ? gpdCompanyDB->GetCompany(id) : nullptr;
    return company && company->active ? company : nullptr;
}

// The ids of the buildings that belong to stations, which the industries page leaves out.
std::set<int32_t> StationBuildings()
{
    std::set<int32_t> ids;
    ForEachRecord<Station>(gpdStationDB, [&](Station& station) { ids.insert(int32_t(station.buildingId)); });
    return ids;
}

double CompanyValue(Company& company, int32_t column, int32_t year)
{
    // Indexed by the column of page 2. CellText formats column 3, the track length, differently
    // from the three before it, so the order matters to both.
    constexpr int32_t kStatistics[4] = {kStatRevenue, kStatNetProfit, kStatCash, kStatTrackLength};
    return column >= 0 && column < 4 ? company.GetStatistic(kStatistics[column], year) : 0.0;
}

double PlayerValue(const Player& player, int32_t column)
{
    switch (column) {
    case 1: return player.cash;
    case 2: return player.GetStockValue(0);
    case 3: return player.GetNetWorth(0);
    case 4: return player.GetMarginNetWorth(0);
    default: return double(player.id);
    }
}

double StationValue(const Station& station, int32_t column)
{
    switch (column) {
    case 1: {
        const Building* building = station.GetBuilding();
        // A station without a building sorts and shows as year 0.
        return building ? double(building->buildYear) : 0.0;
    }
    case 2: return station.shippedHistory[0];
    case 3: return station.receivedHistory[0];
    case 4: return station.shippedRevenueHistory[0];
    case 5: return station.receivedRevenueHistory[0];
    default: return 0.0;
    }
}

double CargoValue(const CargoType& cargo, int32_t position, int32_t column)
{
    switch (column) {
    case 1: return cargo.GetWaitingAmount();
    case 2: return cargo.produced;
    case 3: return cargo.consumed;
    // Special cargo sorts as 0 here, while CellText shows dashes for it.
    case 4: return cargo.special ? 0.0 : cargo.meanZoneValue / 1000.0;
    // Sorting puts the largest value first, so negated positions 0, -1, -2 keep the database
    // order.
    default: return -double(position);
    }
}

double IndustryValue(const Building& building, int32_t column)
{
    switch (column) {
    case 1: return building.buildYear;
    case 2: return building.investedValue;
    case 3: return building.GetProfit(1);
    case 4: return building.GetConsumedHistory(1);
    case 5: return building.GetProducedHistory(1);
    // Column 0 shows the name but sorts by type id, which keeps buildings of one type together.
    default: return building.buildingTypeId;
    }
}

const char* IndustryName(const Building& building)
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(building.buildingClassId) : nullptr;
    // Without a class record the building's own type name is shown, untranslated.
    return type ? TranslateName(type->displayKey) : building.typeName;
}

std::string Percent(double fraction)
{
    char text[16];
    // The conversion cuts off the fraction: 0.999 gives "99%".
    std::snprintf(text, sizeof text, "%d%%", int32_t(fraction * 100.0));
    return text;
}

// The cell of a column for a record, as the page shows it.
std::string CellText(int32_t page, int32_t id, int32_t column, int32_t year)
{
    switch (page) {
    case 2:
        if (Company* company = CompanyOf(id))
            return Amount(column == 3 ? 1 : 11, CompanyValue(*company, column, year));
        return {};
    case 7:
        if (const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(id) : nullptr)
            return Amount(11, PlayerValue(*player, column));
        return {};
    case 10:
        // The trains' ages, conditions, supplies, speeds and profits show once the trains keep them.
        switch (column) {
        case 0: return {};
        case 1: return Amount(8, 0);
        case 2:
        case 3:
        case 4: return Percent(0.0);
        case 5: return Amount(1, 0);
        default: return Amount(11, 0);
        }
    case 12:
        if (const Station* station = gpdStationDB ? gpdStationDB->GetStation(id) : nullptr) {
            if (column == 0)
                return station->name;
            const double value = StationValue(*station, column);
            // Three formats by column: the building year (1), the shipped and received amounts (2
            // and 3) and the two revenues (4 and 5).
            return Amount(column == 1 ? 8 : column <= 3 ? 1 : 11, value);
        }
        return {};
    case 14:
        if (const CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(id) : nullptr) {
            if (column == 0)
                return TranslateName(cargo->name);
            if (column == 4 && cargo->special)
                return "---";
            // The position matters only to column 0, which has already returned, so 0 will do.
            return Amount(column == 4 ? 9 : 1, CargoValue(*cargo, 0, column));
        }
        return {};
    case 15:
        if (const Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(id) : nullptr) {
            if (column == 0)
                return IndustryName(*building);
            // Station add-ons show a placeholder text in the consumed and produced columns instead
            // of a figure.
            if (column >= 4 && building->IsStationAddOn())
                return giInterfaceLanguage == 1 ? "-" : GetText(228);
            return Amount(column == 1 ? 8 : column <= 3 ? 11 : 1, IndustryValue(*building, column));
        }
        return {};
    default: return {};
    }
}

// The plain name of a row's record, used for name links, help texts and the train column. It is
// empty when the record is gone and for cargo types, whose name is drawn as an ordinary cell.
std::string RecordName(int32_t page, int32_t id)
{
    switch (page) {
    case 2:
        if (const Company* company = CompanyOf(id))
            return company->name;
        break;
    case 7:
        if (const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(id) : nullptr)
            return player->name;
        break;
    case 10:
        if (const Train* train = gpdTrainDB ? gpdTrainDB->GetTrain(id) : nullptr)
            return std::string(train->name, strnlen(train->name, sizeof train->name));
        break;
    // Column 0 of these pages is the name, and it ignores the year.
    case 12: return CellText(page, id, 0, 0);
    case 15: return CellText(page, id, 0, 0);
    default: break;
    }
    return {};
}


} // namespace

// Only station names sort alphabetically. StationValue gives 0 for that column, so the key is the
// text that CollectLedgerRecords stores with each station.
bool LedgerColumnSortsByText(int32_t page, int32_t sortColumn)
{
    return page == 12 && sortColumn == 0;
}

// Returns the page's records unsorted, each with its id and the key for the sort column.
// Collection order matters, because OrderLedgerRecords keeps it for equal keys. The result is
// empty for a page without a list, a missing database or, on the pages of a company's own
// property, a company that CompanyOf rejects.
std::vector<LedgerListRecord> CollectLedgerRecords(int32_t page, int32_t companyId, int32_t sortColumn)
{
    std::vector<LedgerListRecord> records;
    const int32_t year = EconomySession::CurrentYear();
    switch (page) {
    case 2:
        for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->CountCompanies(); ++n)
            if (Company* company = gpdCompanyDB->GetNthCompany(n))
                records.push_back({company->id, CompanyValue(*company, sortColumn, year), {}});
        break;
    case 7:
        for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->CountPlayers(); ++n)
            if (const Player* player = gpdPlayerDB->GetNthPlayer(n))
                records.push_back({player->id, PlayerValue(*player, sortColumn), {}});
        break;
    case 10:
        if (!CompanyOf(companyId))
            break;
        // Ids run from 1 up to but not including the capacity, and a slot must be in use before
        // its train is fetched.
        for (int32_t id = 1; gpdTrainDB && id < gpdTrainDB->Capacity(); ++id) {
            const Train* train = gpdTrainDB->IsUsed(id) ? gpdTrainDB->GetTrain(id) : nullptr;
            if (train && train->ownerCompany == companyId && !train->IsDestroyed())
                records.push_back({id, sortColumn == 0 ? double(train->GetLocomotiveTypeId()) : 0.0, {}});
        }
        break;
    case 12:
        if (!CompanyOf(companyId))
            break;
        ForEachRecord<Station>(gpdStationDB, [&](Station& station) {
            // Other kinds of station the company owns are left out.
            if (station.GetOwner() == companyId && station.IsTrainStation())
                records.push_back({int32_t(station.id), StationValue(station, sortColumn), station.name});
        });
        break;
    case 14:
        for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n)
            if (const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n); cargo && cargo->IsAvailable())
                records.push_back({cargo->id, CargoValue(*cargo, n, sortColumn), {}});
        break;
    case 15: {
        if (!CompanyOf(companyId))
            break;
        // Gathered once before the loop, so each building needs a set lookup instead of a pass
        // over all stations.
        const std::set<int32_t> stations = StationBuildings();
        for (int32_t id = 1; gpdBuildingDB && id < gpdBuildingDB->Capacity(); ++id) {
            const Building* building = gpdBuildingDB->IsUsed(id) ? gpdBuildingDB->GetBuilding(id) : nullptr;
            // Listed are the company's own buildings in build state 1 that do not serve as a
            // station.
            if (building && building->ownerCompany == companyId && building->buildState == 1 && !stations.count(id))
                records.push_back({id, IndustryValue(*building, sortColumn), {}});
        }
        break;
    }
    default: break;
    }
    return records;
}

// Reverses the ids DrawLedgerList gives the header links. On page 7, link 16352 less the base
// 16349 is column 3, within 1..4; link 16349 would be column 0 and is refused. On failure `column`
// stays unchanged.
bool LedgerHeaderColumn(int32_t page, int32_t linkId, int32_t& column)
{
    const ListPage* list = ListPageOf(page);
    if (!list)
        return false;
    const int32_t sortColumn = linkId - list->headerBase;
    if (sortColumn < list->firstSortColumn || sortColumn >= list->firstSortColumn + int32_t(list->columns.size()))
        return false;
    column = sortColumn;
    return true;
}

void DrawLedgerList(LedgerWindow& ledger, float x, float y, float width)
{
    const int32_t page = ledger.GetPage();
    const ListPage* list = ListPageOf(page);
    Font* font = ledger.GetFont();
    if (!list || !font)
        return;
    // Pages of one company's property; when empty, they first tell whether a company is shown at
    // all.
    const bool needsCompany = page == 10 || page == 12 || page == 15;
    std::vector<LedgerListRecord> records = CollectLedgerRecords(page, ledger.GetShownCompany(), ledger.GetSortColumn());
    std::vector<int32_t> order =
        OrderLedgerRecords(records, LedgerColumnSortsByText(page, ledger.GetSortColumn()), ledger.IsSortReversed());
    if (order.empty()) {
        int32_t text = 0;
        if (needsCompany && !CompanyOf(ledger.GetShownCompany()))
            text = 1210;
        else if (page == 10)
            text = 1251;
        else if (page == 12)
            text = 1279;
        else if (page == 15)
            text = 1268;
        else if (page == 2)
            text = 1210;
        // The players and cargo pages have no message for an empty list and stay blank.
        if (text)
            font->DrawText(GetText(text), x, y + 0.1f, width, 0.1f, kBlack, kAlignCentre, kAlignTop, kTextNoShadow, 1.0f);
        // Clears the ids of an earlier draw, so no row still refers to a record that is not shown.
        ledger.SetRowIds({});
        return;
    }
    const int32_t shownYear = ledger.GetShownYear();
    // Headers, right-aligned at the bottom of their column.
    float columnX = x + list->start;
    // Kept so that the cells below line up with their headers.
    std::vector<float> starts;
    for (size_t c = 0; c < list->columns.size(); ++c) {
        const Column& column = list->columns[c];
        starts.push_back(columnX);
        std::string header = GetText(column.header);
        // These two train columns share one caption with the year filled in: for a shown year of
        // 1950, column 6 reads 1950 and column 7 reads 1949.
        if (page == 10 && (c == 6 || c == 7))
            header = CompanyText(column.header, Amount(8, shownYear - int32_t(c - 6)));
        const float headerX = page == 7 && c == 3 ? columnX + 0.007f : columnX;
        DrawLinkText(&ledger, font, header.c_str(), headerX, y + 0.01f, column.width, kFirstRowOffset - 0.015f,
                     kAlignRight, kAlignBottom, kTextNoShadow, GetText(column.help),
                     list->headerBase + list->firstSortColumn + int32_t(c), kBlack, kHover);
        columnX += column.width;
    }
    const int32_t first = ledger.GetSubPage() * kLedgerRowsPerSubPage;
    // Gives 0 for a sub-page outside the list, so the index into `order` below stays in range.
    const int32_t rows = LedgerRowsOnSubPage(int32_t(order.size()), ledger.GetSubPage());
    const int32_t localCompany = EconomySession::LocalCompanyId();
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t id = order[size_t(first + i)];
        // The third row, i = 2, starts at 0.082 + 2 * 0.042 = 0.166 below the page top.
        const float top = y + kFirstRowOffset + float(i) * kRowStep;
        if (i > 0)
            DrawLine(0x2F000000u, 0, x, top, x + width, top, 2.0f);
        // Used only for the player names, which are plain text; link text is given its own hover
        // colour.
        const bool hovered = ledger.GetHoveredRow() == LedgerWindow::kFirstRow + i;
        const std::string name = RecordName(page, id);
        if (page == 2) {
            // Shades the row of the local company; the players page does the same for the local
            // player.
            if (id == localCompany)
                DrawRect(0x18000000u, 0, x, top, width, kRowStep, 0);
            if (const Company* company = CompanyOf(id))
                DrawBagFrame(ledger.GetLogoBag(), company->logo, x + 0.005f, top, 0.4f);
            DrawLinkText(&ledger, font, name.c_str(), x + 0.05f, top, list->start - 0.05f, kRowStep, kAlignLeft,
                         kAlignCentre, kTextNoShadow, CompanyText(1202, name).c_str(), 16500 + id, kBlack, kHover);
        } else if (page == 7) {
            if (id == LocalPlayerId())
                DrawRect(0x18000000u, 0, x, top, width, kRowStep, 0);
            if (const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(id) : nullptr)
                DrawBagFrame(ledger.GetPortraitBag(), player->creationValue, x + (i % 2 ? 0.003f : -0.017f) + 0.02f,
                                top, 0.62f);
            font->DrawText(name.c_str(), x + 0.06f, top, list->start - 0.06f, kRowStep, hovered ? kHover : kBlack,
                           kAlignLeft, kAlignCentre, kTextNoShadow, 1.0f);
        } else if (page == 14) {
            DrawBagFrame(ledger.GetCargoBag(id), 0, x, top, 1.0f);
        }
        for (size_t c = 0; c < list->columns.size(); ++c) {
            const int32_t column = list->firstSortColumn + int32_t(c);
            std::string text = CellText(page, id, column, shownYear);
            // CellText has no text for the train name column, so the name fetched above fills it.
            if (page == 10 && column == 0)
                text = name;
            if (page == 14 && column == 0)
                text = CellText(page, id, 0, shownYear);
            const int32_t align = (page == 12 || page == 15) && column == 0 ? kAlignLeft : kAlignRight;
            // Makes room for the cargo icon. The width shrinks by the same 0.03, so the
            // right-aligned name still ends at the column edge.
            const float cellX = starts[c] + (page == 14 && column == 0 ? 0.03f : 0.0f);
            const float cellWidth = list->columns[c].width - (page == 14 && column == 0 ? 0.03f : 0.0f);
            if (page == 2) {
                constexpr int32_t kCellHelps[4] = {1243, 1243, 1244, 1245};
                // The link id carries both column and company: company 3 in the second column is
                // 16753. The bases lie 50 apart, so the ranges stay distinct for company ids below
                // 50.
                constexpr int32_t kCellLinks[4] = {16700, 16750, 16800, 16850};
                DrawLinkText(&ledger, font, text.c_str(), cellX, top, cellWidth, kRowStep, align, kAlignCentre,
                             kTextNoShadow, CompanyText(kCellHelps[c], name).c_str(), kCellLinks[c] + id, kBlack,
                             kHover);
            } else {
                font->DrawText(text.c_str(), cellX, top, cellWidth, kRowStep, kBlack, align, kAlignCentre,
                               kTextNoShadow, 1.0f);
            }
        }
        // Company rows carry their help on their links. The other pages, apart from cargo, set it
        // on the row control, along with the record id as its user value.
        if (page != 2 && page != 14) {
            const std::string help = CompanyText(page == 7 ? 1201 : page == 15 ? 1278 : 1267, name);
            ledger.SendControl(kCommandSetHelpText, LedgerWindow::kFirstRow + i, reinterpret_cast<intptr_t>(help.c_str()),
                               0, 0);
            ledger.SendControl(kCommandSetUserValue, LedgerWindow::kFirstRow + i, id, 0, 0);
        }
    }
    // Moves the ids out, so this has to follow the last use of `order`. It holds the whole list,
    // not just the visible rows.
    ledger.SetRowIds(std::move(order));
}
