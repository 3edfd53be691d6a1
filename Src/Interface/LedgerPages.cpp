// The ledger's page painter: the common header, the cover, the company overview, the three
// finance tables, the shareholders' page, a player's page and the scenario's goals. The list
// pages are in LedgerLists.cpp.
#include "Interface/LedgerPages.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TextLink.h"
#include "Interface/BagFrame.h"
#include "Interface/CompanyRequests.h"
#include "Interface/LedgerWindow.h"
#include "Interface/StockSummary.h"
#include "World/EventDB.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kLinkColour = 0xFF605E18u, kLinkHover = 0xFF908E38u;
// Height of one text line, used for table rows, label lines and page links alike, so changing it
// moves everything below on each page.
constexpr float kRow = 0.026f;

// Null unless the ledger's shown id is above zero and names an active company. Each company page
// tests this result and paints a message instead of its content when it is null.
Company* ShownCompany(const LedgerWindow& ledger)
{
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(ledger.GetShownCompany()) : nullptr;
    return company && company->active && ledger.GetShownCompany() > 0 ? company : nullptr;
}


// The text is top-aligned in its box, so two calls with the same box, one left- and one
// right-aligned, put a label and its value on one line.
void Text(Font& font, const std::string& text, float x, float y, float width, float height, int32_t horizontal,
          int32_t flags = 0)
{
    font.DrawText(text.c_str(), x, y, width, height, kBlack, horizontal, kAlignTop, flags | kTextNoShadow, 1.0f);
}

// The id comes back to LedgerWindow::HandlePress when the link is pressed, so a new link needs a
// matching branch there.
void PageLink(LedgerWindow& ledger, const std::string& text, const std::string& help, int32_t id, float x, float y,
              float width)
{
    DrawLinkText(&ledger, ledger.GetFont(), text.c_str(), x, y, width, kRow, kAlignLeft, kAlignTop, kTextNoShadow,
                 help.c_str(), id, kLinkColour, kLinkHover);
}

// Paints the title and its ornaments on every page. The company logo and the header link's data
// are added only where the page information asks for them and a company is shown.
void DrawHeader(LedgerWindow& ledger, const LedgerPageInfo& info, float x, float y, float width)
{
    Font& font = *ledger.GetFont();
    Text(font, GetText(info.title), x, y, width, 0.05f, kAlignCentre);
    DrawBagFrame(ledger.GetExtraBag(), 12, x + 0.12f, y - 0.008f, 1.0f, 0x2FFFFFFFu);
    DrawBagFrame(ledger.GetExtraBag(), 13, x + width - 0.1775f, y - 0.008f, 1.0f, 0x2FFFFFFFu);
    if (info.companyHeader)
        if (const Company* company = ShownCompany(ledger)) {
            const ImageFrame* logo = ledger.GetLogoBag() ? ledger.GetLogoBag()->GetFrame(company->logo) : nullptr;
            // The logo is drawn at scale 0.5, so half its width is taken off. Its right edge then
            // ends 0.005 to the left of x + 0.12, where the rule under the header begins.
            if (logo)
                DrawBagFrame(ledger.GetLogoBag(), company->logo, x + 0.12f - logo->GetWidth() * 0.5f - 0.005f, y, 0.5f);
            const std::string help = CompanyText(1202, company->name);
            // The header link is a control of the window, so its help text and company id are sent
            // again at each draw and follow a change of the shown company.
            ledger.SendControl(kCommandSetHelpText, LedgerWindow::kHeaderLink, reinterpret_cast<intptr_t>(help.c_str()),
                               0, 0);
            ledger.SendControl(kCommandSetUserValue, LedgerWindow::kHeaderLink, company->id, 0, 0);
        }
    DrawLine(0x1F000000u, 0, x + 0.12f, y + 0.038f, x + width - 0.12f, y + 0.038f, 2.0f);
}

// Picks one of three texts in a fixed order: a founding restriction wins, then a local player who
// has already founded a company, then the general text, which also serves when there is no local
// player.
void MissingCompany(LedgerWindow& ledger, float x, float y, float width)
{
    const Player* local = gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
    const int32_t text = Player::IsFoundingRestricted() ? 3888 : local && local->companiesFounded > 0 ? 3043 : 1210;
    Font& font = *ledger.GetFont();
    font.DrawText(GetText(text), x + 0.05f, y + 0.1f, width - 0.1f, 0.2f, kBlack, kAlignCentre, kAlignTop,
                  kTextNoShadow, 1.0f);
}

// Wrapped paragraph; the y below it.
float Paragraph(Font& font, const std::string& text, float x, float y, float width)
{
    int32_t lines = 0;
    const float height = font.MeasureTextHeight(text.c_str(), width, &lines);
    font.DrawText(text.c_str(), x, y, width, height + 0.01f, kBlack, kAlignLeft, kAlignTop, kTextNoShadow, 1.0f);
    // The step is measured from the text and not from the box, so the next paragraph starts 0.0083
    // below this one however many lines it wrapped to.
    return y + height + 0.0083f;
}

// Lays the page out from the top down. The variable top moves past the five figures and each
// paragraph, so an optional paragraph pushes down whatever follows it.
void DrawOverview(LedgerWindow& ledger, float x, float y, float width)
{
    Company* company = ShownCompany(ledger);
    // Sent at each draw, before the early return, so the two arrows also go off when there is no
    // company. The unary plus turns each id into a plain integer value for the list.
    for (int32_t id : {+LedgerWindow::kPreviousCompanyB, +LedgerWindow::kNextCompanyB})
        ledger.SendControl(company ? kCommandSetState : kCommandClearState, id, 2, 0, 0);
    if (!company) {
        MissingCompany(ledger, x, y, width);
        return;
    }
    Font& font = *ledger.GetFont();
    DrawBagFrame(ledger.GetLogoBag(), company->logo, x + 0.04f, y + 0.01f, 1.3f);
    if (company->id == EconomySession::LocalCompanyId())
        PageLink(ledger, GetText(1941), GetText(3044), 16313, x + 0.04f, y + 0.075f, 0.15f);
    const int32_t year = ledger.GetShownYear();
    const double units = company->GetStatistic(kStatUnitDistance, year);
    // The order must match the label texts 1211 to 1215 used in the loop below. The fourth value
    // divides revenue by the distance, with a divisor of at least 1: 5000 over 2000 gives 2.5,
    // while 5000 over 0 stays 5000 and does not divide by zero.
    const std::string values[5] = {
        Amount(11, company->GetStatistic(kStatRevenue, year)), Amount(11, company->GetStatistic(kStatNetProfit, year)),
        Amount(1, units), Amount(9, company->GetStatistic(kStatRevenue, year) / (units < 1.0 ? 1.0 : units)),
        CompanyText(1216, Amount(1, company->GetStatistic(kStatTripSpeed, year)))};
    float top = y + 0.01f;
    for (int32_t row = 0; row < 5; ++row) {
        Text(font, std::string(GetText(1211 + row)) + ":", x + 0.25f, top, width - 0.29f, kRow, kAlignLeft);
        Text(font, values[row], x + 0.25f, top, width - 0.29f, kRow, kAlignRight);
        top += kRow;
    }
    top += 0.02f;
    const Player* chairman = company->GetChairman();
    const bool local = chairman && chairman->id == LocalPlayerId();
    const float textX = x + 0.04f, textWidth = width - 0.08f;
    if (chairman) {
        // A chairman who holds all the shares gets a text without a level. Otherwise the level
        // picks the title, counted from text 3030. Each case has one text for the local player and
        // one that names the chairman.
        if (chairman->OwnsAllShares(company->id))
            top = Paragraph(font, local ? CompanyText(3046) : CompanyText(3047, chairman->name), textX, top, textWidth);
        else
            top = Paragraph(font, CompanyText(local ? 3048 : 3049, GetText(3030 + company->GetChairmanLevel()),
                                              chairman->name),
                            textX, top, textWidth);
        // The sign of the change picks the text: for the local player 3050 for a cut, 3052 for no
        // change and 3051 for a rise, and three higher for anyone else.
        const int32_t d = company->salary - company->lastYearSalary;
        const int32_t text = d < 0 ? (local ? 3050 : 3053) : d == 0 ? (local ? 3052 : 3055) : (local ? 3051 : 3054);
        // The first amount is the size of the change, or the whole salary if nothing changed. A
        // salary of 90000 after 100000 gives d = -10000 and the amounts 10000 and 90000.
        top = Paragraph(font,
                        CompanyText(text, Amount(9, d == 0 ? company->salary : std::abs(d)), Amount(9, company->salary),
                                    chairman->name),
                        textX, top, textWidth);
        // Just the latest bonus is compared, so the paragraph appears when the ledger shows the
        // very year in which that bonus was given.
        if (company->lastBonusYear == year)
            top = Paragraph(font, CompanyText(local ? 3056 : 3057, Amount(9, company->lastBonusAmount), chairman->name),
                            textX, top, textWidth);
    } else {
        top = Paragraph(font, CompanyText(3045), textX, top, textWidth);
    }
    // The clamp keeps the text id within 2662 to 2666. Without a game setup the first of them is
    // used.
    const int32_t difficulty = gptGameSetup ? std::clamp(gptGameSetup->GetDifficulty(), 0, 4) : 0;
    Text(font, CompanyText(1218, GetText(2662 + difficulty)), x, y + 0.52f, width, kRow, kAlignCentre);

    // The links stand at a fixed height unless the paragraphs reach further down, in which case
    // they start below the last one.
    float linkY = std::max(y + 0.2745f, top);
    struct Link {
        int32_t text, help, id;
        float gap;
    };
    const std::string name = company->name;
    // The gap is added above a link, so the fourth link of each column stands a little apart from
    // the first three. The ids are those listed in HandlePress.
    const Link left[4] = {{1220, 1219, 16301, 0.0f}, {1222, 1221, 16302, 0.0f}, {1224, 1223, 16303, 0.0f},
                          {1226, 1225, 16304, 0.0167f}};
    const Link right[4] = {{1228, 1227, 16305, 0.0f}, {1230, 1229, 16306, 0.0f}, {1232, 1231, 16309, 0.0f},
                           {1233, 1234, 16307, 0.0167f}};
    for (int32_t column = 0; column < 2; ++column) {
        float rowY = linkY;
        for (int32_t n = 0; n < 4; ++n) {
            const Link& link = column == 0 ? left[n] : right[n];
            // Scenario flag 0 takes away the link to page 6. It is the last of its column, so
            // skipping its gap and step moves no other link.
            if (column == 0 && n == 3 && EconomySession::ScenarioFlag(0))
                continue;
            rowY += link.gap;
            PageLink(ledger, GetText(link.text), CompanyText(link.help, name), link.id,
                     x + (column == 0 ? 0.1125f : 0.3875f), rowY, 0.1875f);
            rowY += 0.0385f;
        }
    }
}

} // namespace

// The names lie in one run of text ids, except that 13, 34 and 38 have theirs elsewhere. The
// offset therefore drops by one after each of them: 12 gives 2604, 14 gives 2605, 33 gives 2624
// and 35 gives 2625. The limits must be tested in rising order.
int32_t LedgerStatisticName(int32_t statistic)
{
    if (statistic <= 0)
        return 3;
    if (statistic <= 12)
        return 2592 + statistic;
    if (statistic == 13)
        return 1237;
    if (statistic <= 33)
        return 2591 + statistic;
    if (statistic == 34)
        return 2367;
    if (statistic <= 37)
        return 2590 + statistic;
    if (statistic == 38)
        return 1215;
    if (statistic <= 56)
        return 2589 + statistic;
    return 3;
}

// The tables are built once and live until the program ends, so the returned reference stays
// valid. Their order is the order on the page.
const std::vector<LedgerFinanceRow>& LedgerFinanceRows(int32_t page)
{
    static const std::vector<LedgerFinanceRow> kIncome = {
        {1, 0, false, true, 3, 11, 1301},     {2, 0, false, true, 3, 11, 1302},
        {3, 0, false, true, 3, 11, 1303},     {4, 0.005f, true, true, 3, 11, 2847},
        {44, 0.025f, false, true, 3, 11, 1305}, {5, 0, false, true, 3, 11, 1306},
        {6, 0, false, true, 3, 11, 1307},     {7, 0, false, true, 3, 11, 1308},
        {8, 0, false, true, 3, 11, 1309},     {9, 0, false, true, 3, 11, 2815},
        {10, 0, false, true, 3, 11, 1311},    {11, 0, false, true, 3, 11, 1312},
        {12, 0.005f, true, true, 3, 11, 1313}, {45, 0.025f, false, true, 3, 11, 1314},
        {43, 0, false, true, 3, 11, 1315}};
    static const std::vector<LedgerFinanceRow> kBalance = {
        {-1, 0, false, true, 1336, 11, 0},   {13, 0, false, true, 3, 11, 2816}, {14, 0, false, true, 3, 11, 1317},
        {15, 0, false, true, 3, 11, 1318},  {16, 0, false, true, 3, 11, 1319}, {17, 0.025f, false, true, 3, 11, 1320},
        {-1, 0, false, true, 1337, 11, 0},  {18, 0, false, true, 3, 11, 2817}, {49, 0, false, true, 3, 11, 1322}};
    // Statistics 36, 50 and 37 have no lifetime value, so their last column shows a placeholder
    // text instead of a number.
    static const std::vector<LedgerFinanceRow> kStatistics = {
        {22, 0.01f, false, true, 3, 1, 1323}, {23, 0, false, true, 3, 1, 1324},
        {44, 0, false, true, 3, 11, 1325},    {52, 0.01f, false, true, 3, 9, 1326},
        {1, 0, false, true, 3, 11, 1327},     {54, 0.01f, false, true, 3, 9, 1328},
        {2, 0, false, true, 3, 11, 1329},     {56, 0.01f, false, true, 3, 9, 1330},
        {36, 0, false, false, 3, 1, 1331},    {50, 0.01f, false, false, 3, 11, 1332},
        {37, 0, false, false, 3, 1, 1333},    {19, 0, false, true, 3, 1, 1334},
        {20, 0, false, true, 3, 1, 1335}};
    static const std::vector<LedgerFinanceRow> kNone;
    return page == 3 ? kIncome : page == 4 ? kBalance : page == 5 ? kStatistics : kNone;
}

// Paints a grid in which row 0 holds the years and column 0 the labels. Each cell is a link
// control of its own, so that the row's help text appears over the values as well as the label.
void DrawLedgerFinanceTable(LedgerWindow& ledger, int32_t page, float x, float y)
{
    Company* company = ShownCompany(ledger);
    Font& font = *ledger.GetFont();
    if (!company) {
        font.DrawText(GetText(1210), x, y + 0.1f, 0.55f, 0.1f, kBlack, kAlignCentre, kAlignTop, kTextNoShadow, 1.0f);
        return;
    }
    // Page 4 has no lifetime column, which leaves room for wider labels and years.
    const bool balance = page == 4;
    const float labelWidth = balance ? 0.2f : 0.17f, yearWidth = balance ? 0.123f : 0.103f;
    const int32_t shown = ledger.GetShownYear();
    const int32_t columns = LedgerFinanceColumns(page, shown, company->foundingDate.year);
    const float left = x + 0.004f + (giInterfaceLanguage >= 2 && giInterfaceLanguage <= 4 ? 0.0125f : 0.0f);
    const std::vector<LedgerFinanceRow>& rows = LedgerFinanceRows(page);
    // Languages 2 to 4 shift the labels alone, because the year columns are measured from x and
    // not from left. On page 3 column 1 starts at x + 0.174 and column 2 at x + 0.277.
    auto columnX = [&](int32_t k) { return k == 0 ? left : x + 0.004f + labelWidth + float(k - 1) * yearWidth; };
    float top = y + 0.009f;
    for (size_t j = 0; j <= rows.size(); ++j) {
        const LedgerFinanceRow* row = j == 0 ? nullptr : &rows[j - 1];
        for (int32_t k = 0; k < columns; ++k) {
            const bool lifetime = !balance && k == columns - 1;
            // The newest year comes first: with 1900 shown, column 1 is 1900 and column 2 is 1899.
            // In the lifetime column this number is not used.
            const int32_t year = shown - k + 1;
            const float cellX = columnX(k), cellWidth = k == 0 ? labelWidth : yearWidth;
            std::string text;
            int32_t horizontal = kAlignRight;
            int32_t flags = kTextNoShadow;
            if (!row) {
                if (k == 0)
                    continue;
                text = lifetime ? GetText(611) : Amount(8, year);
            } else if (k == 0) {
                text = GetText(row->label != 3 ? row->label : LedgerStatisticName(row->statistic));
                horizontal = row->statistic < 0 ? kAlignCentre : kAlignLeft;
            } else if (row->statistic < 0) {
                // A heading has a label but no figures, and its statistic of -1 must not reach
                // GetStatistic.
                continue;
            } else if (lifetime && !row->lifetime) {
                text = giInterfaceLanguage == 1 ? "-" : GetText(228);
            } else {
                const double value = company->GetStatistic(row->statistic, lifetime ? kYearLifetime : year);
                text = Amount(row->style, value);
                if (row->underline)
                    flags |= kTextUnderlineBlack;
            }
            std::string help;
            if (row && row->help) {
                // The help texts of statistics 9 and 13 quote the company's overdraft and deposit
                // rates, so they are filled in here and not taken as they stand.
                help = (row->statistic == 9 || row->statistic == 13)
                           ? CompanyText(row->help, Amount(5, company->GetOverdraftRate()),
                                         Amount(5, company->GetDepositRate()))
                           : std::string(GetText(row->help));
            }
            // Each column has 20 ids, so row 3 of column 2 is 17143. A table can hold at most 19
            // rows under the year line before its ids run into the next column.
            const int32_t id = 17100 + 20 * k + int32_t(j);
            DrawLinkTextOneColour(&ledger, &font, text.c_str(), cellX, top, cellWidth, kRow, horizontal, kAlignTop,
                                  flags, help.c_str(), id, kBlack);
        }
        // Added once the whole row is done, which keeps all its columns on one level.
        top += kRow + (row ? row->extraSpace : 0.0f);
    }
}

// Called by the content control's draw callback, so it runs at each draw and reads the page afresh
// from the window. The painters below use the font without testing it, which is why a missing font
// ends the draw here.
void DrawLedgerPage(LedgerWindow& ledger, float x, float y, float width, float height)
{
    Font* font = ledger.GetFont();
    if (!font)
        return;
    const int32_t page = ledger.GetPage();
    const LedgerPageInfo* info = GetLedgerPageInfo(page);
    if (!info) {
        font->DrawText(GetText(1203), x, y, width, height, kBlack, kAlignCentre, kAlignCentre, kTextNoShadow, 1.0f);
        return;
    }
    DrawHeader(ledger, *info, x, y, width);
    // The header's rule lies at y + 0.038, so the content begins 0.005 below it.
    const float top = y + 0.043f;
    switch (page) {
    case 1: DrawOverview(ledger, x, top, width); break;
    case 3:
    case 4:
    case 5: DrawLedgerFinanceTable(ledger, page, x, top); break;
    case 6:
        if (const Company* company = ShownCompany(ledger))
            DrawCompanyStockSummary(&ledger, 16600, x, top, 1, company->id, ledger.GetPortraitBag(),
                                    ledger.GetLogoBag(), LedgerWindow::GetChartToggles());
        else
            font->DrawText(GetText(1299), x, top + 0.1f, width, 0.1f, kBlack, kAlignCentre, kAlignTop, kTextNoShadow,
                           1.0f);
        break;
    case 8: DrawLedgerPlayerPage(ledger, x, top, width); break;
    case 9: {
        // The event writes its text into this buffer. It starts empty, so the paragraph is blank
        // if there is no event database, and the last byte is set to zero afterwards so that the
        // text always ends.
        char text[1001] = "";
        if (gpdEventDB)
            gpdEventDB->FireTrigger(9, text, 1000);
        text[1000] = 0;
        Paragraph(*font, text, x + 0.04f, top + 0.01f, width - 0.08f);
        PageLink(ledger, GetText(1772), GetText(1773), 16314, x + width - 0.2f, y + height - 0.05f, 0.18f);
        break;
    }
    case 2:
    case 7:
    case 10:
    case 12:
    case 14:
    case 15: DrawLedgerList(ledger, x, top, width); break;
    // Any other page that has page information gets the header alone.
    default: break;
    }
}

// Paints the portrait, the wealth figures, the profile and the shares held by the shown player. A
// missing or inactive player gets a message instead.
void DrawLedgerPlayerPage(LedgerWindow& ledger, float x, float y, float width)
{
    Font& font = *ledger.GetFont();
    const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(ledger.GetShownPlayer()) : nullptr;
    if (!player || !player->active) {
        font.DrawText(GetText(1210), x, y + 0.1f, width, 0.1f, kBlack, kAlignCentre, kAlignTop, kTextNoShadow, 1.0f);
        return;
    }
    DrawBagFrame(ledger.GetLargePortrait(player->creationValue), 0, x + 0.033f, y + 0.01f, 0.73f);
    Text(font, player->name, x + 0.15f, y + 0.01f, 0.3f, kRow, kAlignLeft);
    // The edit link is offered to the local player alone, on that player's own page.
    if (player->id == LocalPlayerId())
        PageLink(ledger, GetText(1941), GetText(3029), 16312, x + 0.033f, y + 0.12f, 0.1f);
    const double stock = player->GetWealthPart(1);
    // The third figure is the sum of the first two: cash of 300 and stock of 200 give 500. The
    // second is underlined in the loop to mark the addition.
    const double rows[4] = {player->cash, stock, player->cash + stock, player->GetMarginNetWorth(0)};
    constexpr int32_t kLabels[4] = {633, 1204, 1205, 636};
    float top = y + 0.01f + kRow;
    for (int32_t r = 0; r < 4; ++r) {
        Text(font, GetText(kLabels[r]), x + 0.15f, top, 0.26875f, kRow, kAlignLeft);
        Text(font, Amount(11, rows[r]), x + 0.15f, top, 0.26875f, kRow, kAlignRight, r == 1 ? kTextUnderlineBlack : 0);
        top += kRow + (r == 1 ? 0.003f : r == 2 ? 0.013f : 0.0f);
    }
    // With the present sizes the four rows end at y + 0.156, so the profile starts at y + 0.16.
    top = std::max(top, y + 0.16f);
    font.DrawText(player->profile, x + 0.04f, top, 0.55f, 0.15f, kBlack, kAlignLeft, kAlignTop, kTextNoShadow, 1.0f);
    // The profile keeps its full 0.15 even when it is short, so the list of holdings starts at a
    // fixed height.
    top += 0.15f;
    Text(font, GetText(1206), x, top, width, kRow, kAlignCentre, kTextUnderlineBlack);
    top += kRow;
    bool any = false;
    const int32_t currentYear = EconomySession::CurrentYear();
    // Goes by position and not by company id. Without a company database the loop does not run and
    // the text for no holdings appears.
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->CountCompanies(); ++n) {
        Company* company = gpdCompanyDB->GetNthCompany(n);
        const int32_t holding = company ? player->GetHolding(company->id) : 0;
        if (!holding)
            continue;
        any = true;
        // HandlePress reads ids 16500 to 16549 as company ids 0 to 49 and opens that company's
        // overview.
        DrawLinkText(&ledger, &font, company->name, x + 0.04f, top, 0.22f, kRow, kAlignLeft, kAlignTop, kTextNoShadow,
                     CompanyText(1201, company->name).c_str(), 16500 + company->id, kBlack, 0xFF6D6B6Eu);
        Text(font, CompanyText(1207, Amount(1, holding)), x + 0.27f, top, 0.14f, kRow, kAlignRight);
        // Valued at the share price of the current year, whatever year the ledger shows: 200
        // shares at 45 give 9000.
        Text(font, CompanyText(1208, Amount(11, holding * company->GetStatistic(kStatSharePrice, currentYear))),
             x + 0.41f, top, 0.16f, kRow, kAlignRight);
        top += kRow;
    }
    if (!any)
        Text(font, GetText(1209), x, top, width, kRow, kAlignCentre);
}
