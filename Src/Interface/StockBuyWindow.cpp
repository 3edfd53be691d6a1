/*
 * Shows the share trading panel and carries out the trades made in it. Draw callbacks paint the
 * company rows, one player's portfolio and the selected company's summary, and while painting they
 * make link controls whose ids are a base plus a company id or a player position. HandleEvent
 * subtracts the base again and passes the press on to buying, selling, selecting or switching
 * player. The choices sit in file-scope variables because the callbacks are plain functions that
 * reach the window through gOpen. When rows or figures change, the made links are removed so that
 * the next draw makes them with fresh texts. In multiplayer a press only sends a request, and the
 * trade happens when the matching Apply function is called.
 */
#include "Interface/StockBuyWindow.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TextLink.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BagFrame.h"
#include "Interface/CompanyRequests.h"
#include "Interface/StockSummary.h"
#include "Interface/Tutorial.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "World/GameSession.h"
#include "World/ShareTrades.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using W = StockBuyWindow;

constexpr const char* kLayout = "StockBuy.win";
constexpr int32_t kShownBits = 3;
// The block arrays are indexed by company id, so they get as many slots as there are holdings. Ids
// outside that range fall back to the small block.
constexpr int32_t kBlockSlots = kHoldingSlots;
constexpr int32_t kSmallBlock = 1000, kMiddleBlock = 5000, kLargeBlock = 25000;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kNegative = 0xFFFF5F5Fu;
// Seven starts bound six columns: price, holding, value, buy, sell and select. Column n runs from
// entry n to entry n + 1, so the last entry is only the right edge of the select column.
constexpr float kColumnStarts[] = {0.0f, 0.076f, 0.122f, 0.198f, 0.242f, 0.291f, 0.343f};

// Kept for the run: the selected company, the detail chart's toggles and the two first-time questions.
StockBuyWindow* gOpen = nullptr;
// A position in the player database, not a player id. Each opening of the window sets it back to
// the local player.
int32_t gShownPlayer = 0;
// A position in the company list, not a company id; -1 means that none is selected.
int32_t gSelected = -1;
// The largest block offered per company id, written while the rows are drawn and read when a link
// is pressed. Both arrays hold zeros until the constructor calls ResetBlocks.
int32_t gBuyBlocks[kBlockSlots];
int32_t gSellBlocks[kBlockSlots];
uint8_t gToggles[kStockSeriesCount] = {1, 0, 0, 0, 0, 0};
bool gMarginWarned = false;
bool gShortWarned = false;

int32_t ActiveCompanyCount()
{
    return gpdCompanyDB ? gpdCompanyDB->CountCompanies() : 0;
}

Player* LocalPlayer()
{
    return gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
}

bool IsLocal(const Player* player)
{
    return player && player->id == LocalPlayerId();
}

void ResetBlocks()
{
    std::fill(std::begin(gBuyBlocks), std::end(gBuyBlocks), kSmallBlock);
    std::fill(std::begin(gSellBlocks), std::end(gSellBlocks), kSmallBlock);
}

std::string Joined(const std::string& first, int32_t appended)
{
    return appended ? first + " " + GetText(appended) : first;
}

// The buy link's caption and help for the player, and the block it offers; caption 0 without a link.
struct TradeOffer {
    int32_t caption = 0;
    std::string help;
    int32_t block = kSmallBlock;
};

// Tries a purchase with the margin flag at 0 first and at 1 only if that fails, then looks for a
// larger block with the same flag. A larger block therefore never turns a cash offer into a margin
// one: if 1000 shares pass with 0 but 5000 pass only with 1, the offer stays at 1000. Multiplayer
// offers stay at the small block.
TradeOffer BuyOffer(Player& player, const Company& company)
{
    TradeOffer offer;
    int32_t margin;
    if (player.CanBuyShares(company.id, 0, kSmallBlock)) {
        margin = 0;
        offer.caption = 647;
        offer.help = CompanyText(3863, company.name);
    } else if (player.CanBuyShares(company.id, 1, kSmallBlock)) {
        margin = 1;
        offer.caption = 645;
        offer.help = CompanyText(3862, company.name);
    } else {
        return offer;
    }
    if (!IsMultiplayerGame()) {
        if (player.CanBuyShares(company.id, margin, kLargeBlock)) {
            offer.block = kLargeBlock;
            offer.help = Joined(offer.help, 3891);
        } else if (player.CanBuyShares(company.id, margin, kMiddleBlock)) {
            offer.block = kMiddleBlock;
            offer.help = Joined(offer.help, 3892);
        }
    }
    return offer;
}

// Without a positive holding the link is a short sale and appears only if CanSellShares allows the
// small block. With a holding it is an ordinary sale and the block follows from the size of the
// holding.
TradeOffer SellOffer(Player& player, const Company& company)
{
    TradeOffer offer;
    const int32_t holding = player.GetHolding(company.id);
    const bool single = !IsMultiplayerGame();
    if (holding <= 0) {
        if (!player.CanSellShares(company.id, 1, kSmallBlock, 0))
            return offer;
        offer.caption = 651;
        offer.help = CompanyText(3865, company.name);
        if (single && player.CanSellShares(company.id, 1, kLargeBlock, 0)) {
            offer.block = kLargeBlock;
            offer.help = Joined(offer.help, 3895);
        } else if (single && player.CanSellShares(company.id, 1, kMiddleBlock, 0)) {
            offer.block = kMiddleBlock;
            offer.help = Joined(offer.help, 3896);
        }
        return offer;
    }
    offer.caption = 649;
    offer.help = CompanyText(3864, company.name);
    // The comparison is strict, so a larger block is offered only if shares remain after it. A
    // holding of exactly 25000 fails here, passes the next test and gets 5000; 25001 gets 25000.
    if (single && holding > kLargeBlock) {
        offer.block = kLargeBlock;
        offer.help = Joined(offer.help, 3893);
    } else if (single && holding > kMiddleBlock) {
        offer.block = kMiddleBlock;
        offer.help = Joined(offer.help, 3894);
    }
    return offer;
}

const char* Caption(int32_t text)
{
    return text == 647 && giInterfaceLanguage == 4 ? "+" : GetText(text);
}

// Picks one of three texts: the local player is chairman, someone else is, or nobody is. With
// named set, the company's name fills the first place and the chairman's the second; otherwise
// only the chairman's name is passed. A chairman id of 0 counts as nobody.
std::string ChairmanHelp(const Company& company, int32_t local, int32_t other, int32_t none, bool named)
{
    const Player* chairman = gpdPlayerDB && company.chairman ? gpdPlayerDB->GetPlayer(company.chairman) : nullptr;
    if (!chairman)
        return named ? CompanyText(none, company.name) : GetText(none);
    return CompanyText(IsLocal(chairman) ? local : other, named ? company.name : chairman->name,
                       named ? chairman->name : std::string());
}

std::string MoneyText(double value)
{
    // The size is judged without the sign, so a large debt switches to format 12 at the same 100
    // million as a large fortune.
    return Amount(std::fabs(value) >= 100000000.0 ? 12 : 11, value);
}

// Called by the list for a row; the second argument is the company id that Refresh stored with the
// row. It shows the holdings of the shown player, who need not be the local one.
void DrawCompanyRowCells(int32_t, int32_t companyId, float x, float y, float width, float height, int32_t)
{
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    Player* shown = W::GetShownPlayer();
    if (!gOpen || !company || !company->active || !shown)
        return;
    Font* font = gOpen->GetFont(giInterfaceLanguage == 0 ? 2 : 1);
    DrawBagFrame(gOpen->GetLogoBag(), company->logo, x, y, 0.55f);
    const float cellsX = x + 0.05f;
    // The columns' places are fractions of a row 0.343 wide, stretched to the row's width.
    const float stretch = std::max(0.0f, width - 0.05f) / kColumnStarts[6];
    // With a row 0.736 wide, 0.686 is left beside the logo and the stretch is 2. Column 3 then
    // starts 0.396 after cellsX and is (0.242 - 0.198) * 2 = 0.088 wide.
    auto cell = [&](int32_t column, float& left, float& cellWidth) {
        left = cellsX + kColumnStarts[column] * stretch;
        cellWidth = (kColumnStarts[column + 1] - kColumnStarts[column]) * stretch;
    };
    const int32_t holding = shown->GetHolding(company->id);
    const double price = company->GetSharePrice();
    const std::string texts[3] = {Amount(9, price), FormatHolding(holding), MoneyText(holding * price)};
    const std::string helps[3] = {CompanyText(2771, company->name) + " " +
                                      ChairmanHelp(*company, 3597, 3598, 3599, false),
                                  CompanyText(2772, company->name), CompanyText(2773, company->name)};
    for (int32_t column = 0; column < 3; ++column) {
        float left, cellWidth;
        cell(column, left, cellWidth);
        const uint32_t colour = column == 2 && holding < 0 ? kNegative : kWhite;
        // Each text column has its own band of 100 ids, so company 7 in the value column gets
        // kFirstCell + 207. Company ids must stay below 100 or the bands would overlap.
        DrawLinkText(gOpen, font, texts[column].c_str(), left, y, cellWidth, height, kAlignRight, kAlignCentre,
                     kLinkWholeBox, helps[column].c_str(), W::kFirstCell + 100 * column + company->id, colour, colour);
    }
    // Trade links appear only while the local player's own portfolio is shown, since a press
    // always trades for the local player.
    if (IsLocal(shown)) {
        // Stores the blocks in the same draw that writes them into the help texts, so that a later
        // press uses the amount the player was told.
        W::UpdateTradeBlocks(company->id);
        const TradeOffer offers[2] = {BuyOffer(*shown, *company), SellOffer(*shown, *company)};
        for (int32_t side = 0; side < 2; ++side) {
            if (!offers[side].caption)
                continue;
            float left, cellWidth;
            cell(3 + side, left, cellWidth);
            DrawLinkText(gOpen, font, Caption(offers[side].caption), left, y, cellWidth, height, kAlignCentre,
                         kAlignCentre, 0, offers[side].help.c_str(),
                         (side == 0 ? W::kFirstBuyLink : W::kFirstSellLink) + company->id, 0, 0);
        }
    }
    // The test against 0 matters because a lookup result of -1 would otherwise equal the
    // no-selection value and mark the row as selected.
    const bool selected = gpdCompanyDB->GetCompanyIndex(company->id) == gSelected && gSelected >= 0;
    float left, cellWidth;
    cell(5, left, cellWidth);
    const std::string selectHelp = selected ? std::string(GetText(654)) : CompanyText(656, company->name);
    DrawLinkText(gOpen, font, GetText(selected ? 653 : 655), left, y, cellWidth, height, kAlignCentre, kAlignCentre, 0,
                 selectHelp.c_str(), W::kFirstSelectLink + company->id, 0, 0);
}

// Links are made at the place a row had when it was drawn. Scrolling moves the rows, so the old
// links must go and the next draw makes them at the new places.
void RemoveRowControls(int32_t, int32_t)
{
    ResetLinkHighlight();
    if (gOpen)
        gOpen->RemoveControls(W::kFirstCell, W::kLastMadeLink, nullptr);
}

// Draws the players' portraits side by side in equal slots and, below them, four money figures of
// the shown player. The figures are read from the player at each draw.
void DrawPortfolio(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (!gOpen || !gpdPlayerDB)
        return;
    const int32_t count = gpdPlayerDB->CountPlayers();
    if (count <= 0)
        return;
    const float inner = width * 0.98f;
    const float slot = inner / float(count);
    // Up to five portraits keep their full size; beyond that they shrink with the count, so eight
    // players give 5 / 8 = 0.625.
    const float scale = count <= 5 ? 1.0f : 5.0f / float(count);
    const float portraitRow = std::min(0.09f, height * 0.45f);
    for (int32_t i = 0; i < count; ++i) {
        const Player* player = gpdPlayerDB->GetNthPlayer(i);
        if (!player)
            continue;
        const float left = x + width * 0.01f + slot * float(i);
        const ImageFrame* portrait = gOpen->GetPortraitBag() ? gOpen->GetPortraitBag()->GetFrame(player->creationValue)
                                                             : nullptr;
        const float pw = portrait ? portrait->GetWidth() * scale : 0.0f;
        const float ph = portrait ? portrait->GetHeight() * scale : 0.0f;
        const float px = left + 0.5f * (slot - pw), py = y + 0.5f * std::max(0.0f, portraitRow - ph);
        // The mark of the shown player is drawn before the portrait so that it lies behind it.
        if (const ImageFrame* mark = gOpen->GetFrameBag() ? gOpen->GetFrameBag()->GetFrame(76) : nullptr;
            mark && i == gShownPlayer)
            DrawBagFrame(gOpen->GetFrameBag(), 76, left + 0.5f * (slot - mark->GetWidth() * scale),
                         y + 0.5f * std::max(0.0f, portraitRow - mark->GetHeight() * scale), scale);
        DrawBagFrame(gOpen->GetPortraitBag(), player->creationValue, px, py, scale);
        const int32_t linkId = W::kFirstPortraitLink + i;
        // The link is made only when it is not there yet, which saves building the help text at
        // each draw. A changed help text therefore shows only after the link has been removed.
        if (!gOpen->FindControl(linkId)) {
            std::string help = CompanyText(631, player->name);
            if (IsLocal(player))
                help += std::string(" ") + GetText(632);
            else if (EconomySession::IsEditorMode())
                help += std::string(" ") + GetText(3080);
            DrawLinkText(gOpen, nullptr, "", left, y, slot, std::max(portraitRow, slot * 0.06f),
                         kAlignLeft, kAlignTop, kLinkWholeBox, help.c_str(), linkId, 0, 0);
        }
    }
    const Player* shown = W::GetShownPlayer();
    Font* labels = gOpen->GetFont(2);
    if (!shown || !labels)
        return;
    struct Row {
        int32_t label, help;
        double value;
    };
    const Row rows[4] = {{633, 637, shown->cash},
                         {634, 638, shown->GetStockValue(0)},
                         {635, 639, shown->GetNetWorth(0)},
                         {636, 640, shown->GetMarginNetWorth(0)}};
    // The 5.25 is three rows of height 1 plus the last label's box of 2.25, which leaves room for
    // a longer text. A panel 0.30 high keeps 0.09 for portraits, so a row is 0.21 / 5.25 = 0.04
    // high and the last box 0.09.
    const float rowHeight = std::max(0.02f, (height - portraitRow) / 5.25f);
    float top = y + portraitRow;
    for (int32_t r = 0; r < 4; ++r) {
        const float boxHeight = r == 3 ? rowHeight * 2.25f : rowHeight;
        labels->DrawText(GetText(rows[r].label), x + 0.01f, top, width * 0.5f, boxHeight, kWhite, kAlignLeft, kAlignTop,
                         0, 1.0f);
        const uint32_t colour = rows[r].value < 0.0 ? kNegative : kWhite;
        DrawLinkText(gOpen, labels, MoneyText(rows[r].value).c_str(), x + width * 0.5f, top, width * 0.49f, rowHeight,
                     kAlignRight, kAlignTop, 0, GetText(rows[r].help), W::kFirstValueLink + r, colour, colour);
        // The line under the second row sets cash and stock value apart from the net worth
        // figures.
        if (r == 1)
            DrawLine(kWhite, 0, x + 0.01f, top + rowHeight, x + width * 0.99f, top + rowHeight, 2.0f);
        top += rowHeight;
    }
}

Company* SelectedCompany()
{
    return gpdCompanyDB && gSelected >= 0 ? gpdCompanyDB->GetNthCompany(gSelected) : nullptr;
}

void DrawSelectedCompany(int32_t, int32_t, float x, float y, float, float, int32_t)
{
    if (Company* company = SelectedCompany(); company && gOpen)
        DrawCompanyStockSummary(gOpen, W::kSummaryLinkBase, x, y, 0, company->id, gOpen->GetPortraitBag(),
                                gOpen->GetLogoBag(), gToggles);
}

// Hovering over the detail panel puts the chairman text in the help line, this time with the
// company's name in it.
void OnDetailMove(int32_t, int32_t, int32_t, float, float, int32_t, int32_t)
{
    const Company* company = SelectedCompany();
    if (!company || !gptWindowManager)
        return;
    const std::string help = ChairmanHelp(*company, 3600, 3601, 3602, true);
    gptWindowManager->SetHelpText(help.c_str(), 1, 1);
}

void RebuildRows()
{
    ClearStockBuyRows();
}

// Asks a question once and returns whether the action may go on. The flag is set before the answer
// is known, so a refusal stops only that press and the next one goes ahead without a question.
bool Asked(bool& shown, int32_t text)
{
    if (shown)
        return true;
    shown = true;
    return ShowPanelDialog(GetText(text), 3) == kDialogButtonFirst;
}

} // namespace

// Turns the offered block into the amount for one press: 1000 without a key, up to 5000 with
// shift, up to 25000 with ctrl, and shift wins if both are held. A stored block of 25000 gives
// 1000, 5000 or 25000; a stored 1000 gives 1000 in all cases.
int32_t StockTradeBlock(int32_t storedBlock, bool shift, bool ctrl)
{
    if (shift)
        return std::min(storedBlock, kMiddleBlock);
    if (!ctrl)
        return kSmallBlock;
    return std::min(storedBlock, kLargeBlock);
}

// Holdings from a million up are shortened to millions followed by text 642, with one decimal
// below ten million and none from there on. 2500000 becomes 2.5 and 12300000 becomes 12. The size
// is tested without the sign but printed with it, so a short holding of -1500000 shows as -1.5.
std::string FormatHolding(int32_t holding)
{
    const double magnitude = std::fabs(double(holding));
    if (magnitude < 1000000.0)
        return Amount(2, holding);
    char number[32];
    std::snprintf(number, sizeof number, magnitude >= 10000000.0 ? "%3.0f" : "%3.1f", double(holding) / 1000000.0);
    return std::string(number) + GetText(642);
}

StockBuyWindow* StockBuyWindow::GetOpen()
{
    return gOpen;
}

int32_t StockBuyWindow::GetSelectedIndex()
{
    return gSelected;
}

int32_t StockBuyWindow::GetShownPlayerIndex()
{
    return gShownPlayer;
}

Player* StockBuyWindow::GetShownPlayer()
{
    return gpdPlayerDB ? gpdPlayerDB->GetNthPlayer(gShownPlayer) : nullptr;
}

// Makes both the margin and the short sale question appear again at the next such trade.
void StockBuyWindow::ForgetWarnings()
{
    gMarginWarned = gShortWarned = false;
}

int32_t StockBuyWindow::GetBuyBlock(int32_t companyId)
{
    return companyId >= 0 && companyId < kBlockSlots ? gBuyBlocks[companyId] : kSmallBlock;
}

int32_t StockBuyWindow::GetSellBlock(int32_t companyId)
{
    return companyId >= 0 && companyId < kBlockSlots ? gSellBlocks[companyId] : kSmallBlock;
}

// Works from the shown player, not the local one, so it gives the right blocks for a press only
// while the two are the same. The row drawing checks that before it calls.
void StockBuyWindow::UpdateTradeBlocks(int32_t companyId)
{
    Player* player = GetShownPlayer();
    const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (!player || !company || companyId < 0 || companyId >= kBlockSlots)
        return;
    gBuyBlocks[companyId] = BuyOffer(*player, *company).block;
    gSellBlocks[companyId] = SellOffer(*player, *company).block;
}

Font* StockBuyWindow::GetFont(int32_t number) const
{
    return number >= 1 && number <= 3 ? mFonts[number - 1] : nullptr;
}

StockBuyWindow::StockBuyWindow() : Window(kLayout)
{
    // Must come first: SelectCompany and the draw callbacks do nothing to the window until gOpen
    // is set.
    gOpen = this;
    const int32_t local = gpdPlayerDB ? gpdPlayerDB->GetPlayerIndex(LocalPlayerId()) : 0;
    gShownPlayer = local;
    ResetBlocks();
    if (gptPackSystem) {
        mFrameBag = gptPackSystem->GetImageBag("GameWindow.imb");
        mPortraitBag = gptPackSystem->GetImageBag("Portrait.imb");
        mLogoBag = gptPackSystem->GetImageBag("CompanyLogo.imb");
        for (int32_t n = 0; n < 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(n + 1);
    }
    LoadLayoutIfPresent(0.0f, 0.0f, kLayout);
    SendControl(kImageSetDrawCallback, kPortfolio, reinterpret_cast<intptr_t>(&DrawPortfolio), 0, 0);
    SendControl(kImageSetDrawCallback, kDetailPanel, reinterpret_cast<intptr_t>(&DrawSelectedCompany), 0, 0);
    SendControl(kCommandSetMoveCallback, kDetailHover, reinterpret_cast<intptr_t>(&OnDetailMove), 0, 0);
    // The toggles outlive the window, so the new check boxes have to be set from them.
    for (int32_t n = 0; n < kStockSeriesCount; ++n)
        SendControl(kCheckBoxSetChecked, kFirstToggle + n, gToggles[n], 0, 0);
    if (gSelected >= ActiveCompanyCount())
        gSelected = -1;
    SelectCompany(gSelected);
    Refresh();
}

StockBuyWindow::~StockBuyWindow()
{
    // Gives back the bags and fonts that the constructor took from the pack system; entries that
    // were not found are null and are skipped.
    if (gptPackSystem) {
        for (const void* bag : {static_cast<const void*>(mFrameBag), static_cast<const void*>(mPortraitBag),
                                static_cast<const void*>(mLogoBag)})
            if (bag)
                gptPackSystem->ReleaseResource(bag);
        for (Font* font : mFonts)
            if (font)
                gptPackSystem->ReleaseResource(font);
    }
    RemoveControls(kFirstCell, kLastMadeLink, nullptr);
    // Cleared only if it still points to this window, so that destroying an older window does not
    // detach a newer one.
    if (gOpen == this)
        gOpen = nullptr;
}

void StockBuyWindow::Refresh()
{
    // Selecting the current index again drops the selection if the company list has become too
    // short for it.
    SelectCompany(gSelected);
    RemoveControls(kFirstCell, kLastMadeLink, nullptr);
    SendControl(kListRemoveAll, kCompanyList, 0, 0, 0);
    // The row text is empty because the draw callback paints the cells; what counts is the company
    // id stored with the row.
    for (int32_t n = 0; n < ActiveCompanyCount(); ++n)
        SendControl(kListAddText, kCompanyList, reinterpret_cast<intptr_t>(""), gpdCompanyDB->GetNthCompanyId(n), 0);
    SendControl(kListSetRowDrawCallback, kCompanyList, reinterpret_cast<intptr_t>(&DrawCompanyRowCells), 0, 0);
    SendControl(kListSetScrollCallback, kCompanyList, reinterpret_cast<intptr_t>(&RemoveRowControls), 0, 0);
}

// An index outside the list means no selection and hides the detail group. The choice is stored
// even without an open window, and the next opening picks it up. Links are removed because the
// select links of the old and new company change their caption.
void StockBuyWindow::SelectCompany(int32_t index)
{
    if (index >= ActiveCompanyCount() || index < 0)
        index = -1;
    gSelected = index;
    if (!gOpen)
        return;
    gOpen->SendControl(index >= 0 ? kCommandSetGroupBits : kCommandClearGroupBits, kDetailGroup, kShownBits, 0, 0);
    gOpen->RemoveControls(kFirstCell, kLastMadeLink, nullptr);
}

void StockBuyWindow::PressBuy(int32_t companyId, bool shift, bool ctrl)
{
    // During the tutorial a purchase goes through only for the local player's own company, and
    // only when the tutorial currently allows that id.
    if (IsTutorialActive() &&
        !(companyId == EconomySession::LocalCompanyId() && companyId == GetTutorialAllowedId())) {
        ShowPanelDialog(GetText(3587), kDialogOk, kTutorialDialogX);
        return;
    }
    Player* player = LocalPlayer();
    if (!player)
        return;
    // The warning concerns a purchase that is possible on margin only. If the small block can be
    // bought without it, no question is asked.
    const bool margin =
        !player->CanBuyShares(companyId, 0, kSmallBlock) && player->CanBuyShares(companyId, 1, kSmallBlock);
    if (margin && !Asked(gMarginWarned, 658))
        return;
    // The request names only the player and the company, not an amount, so shift and ctrl have no
    // effect here. The sound and the redrawing also wait for ApplyBuySharesMessage.
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageBuyShares, SPlayerCompany{player->id, companyId});
        return;
    }
    const int32_t block = StockTradeBlock(GetBuyBlock(companyId), shift, ctrl);
    PlayUiSound(54, 0.0f);
    BuyShareBlock(*player, companyId, block);
    RebuildRows();
}

void StockBuyWindow::PressSell(int32_t companyId, bool shift, bool ctrl)
{
    if (IsTutorialActive()) {
        ShowPanelDialog(GetText(3724), kDialogOk, kTutorialDialogX);
        return;
    }
    Player* player = LocalPlayer();
    if (!player)
        return;
    // Without a positive holding the sale is a short one, which needs the one-time question first.
    // The same holding test chose the link's caption in SellOffer.
    const bool shortSale = player->GetHolding(companyId) <= 0 && player->CanSellShares(companyId, 1, kSmallBlock, 0);
    if (shortSale && !Asked(gShortWarned, 659))
        return;
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageSellShares, SPlayerCompany{player->id, companyId});
        return;
    }
    const int32_t block = StockTradeBlock(GetSellBlock(companyId), shift, ctrl);
    PlayUiSound(55, 0.0f);
    player->SellShares(companyId, block);
    RebuildRows();
}

// Shows another player's portfolio. In the editor, with ctrl held, it also makes that player the
// one the user controls.
void StockBuyWindow::PressPortrait(int32_t index, bool ctrl)
{
    gShownPlayer = index;
    if (EconomySession::IsEditorMode() && ctrl && gptGameSession && gpdPlayerDB) {
        Player* old = LocalPlayer();
        Player* chosen = gpdPlayerDB->GetNthPlayer(index);
        if (chosen) {
            // The old player's flag is cleared before the new one's is set. If both are the same
            // player, the flag goes to 0 and back to 1; in the other order that player would end
            // up not human.
            if (old)
                old->human = 0;
            gptGameSession->SetCurrentPlayer(chosen->id);
            chosen->human = 1;
        }
    }
    RebuildRows();
}

// A pressed id is matched against bands of 100 and the base is subtracted, which leaves a company
// id for trade and select links and a position for portraits. Presses on the list itself are
// consumed; presses on other ids are passed on.
int32_t StockBuyWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    const bool shift = (event.flags & (kFlagLeftShift | kFlagRightShift)) != 0;
    const bool ctrl = (event.flags & kFlagCtrl) != 0;
    if (event.code == kEventControlPressed) {
        if (id >= kFirstBuyLink && id < kFirstBuyLink + 100) {
            PressBuy(id - kFirstBuyLink, shift, ctrl);
            return kEventConsumed;
        }
        if (id >= kFirstSellLink && id < kFirstSellLink + 100) {
            PressSell(id - kFirstSellLink, shift, ctrl);
            return kEventConsumed;
        }
        if (id >= kFirstSelectLink && id < kFirstSelectLink + 100) {
            // The link carries a company id, but the selection is a position in the list, so it is
            // converted before the two are compared.
            const int32_t position = gpdCompanyDB ? gpdCompanyDB->GetCompanyIndex(id - kFirstSelectLink) : -1;
            if (position != gSelected && gSelected < ActiveCompanyCount()) {
                PlayUiSound(26, 0.0f);
                SelectCompany(position);
            } else {
                // Pressing the link of the company already selected clears the selection and so
                // closes the detail panel.
                PlayUiSound(28, 0.0f);
                SelectCompany(-1);
            }
            return kEventConsumed;
        }
        if (id >= kFirstPortraitLink && id < kFirstPortraitLink + 100) {
            PressPortrait(id - kFirstPortraitLink, ctrl);
            return kEventConsumed;
        }
        if (id >= kFirstToggle && id < kFirstToggle + kStockSeriesCount) {
            // Storing the state is enough, because the summary is handed the toggles each time it
            // is drawn.
            if (const auto* box = dynamic_cast<const CheckBox*>(FindControl(id)))
                gToggles[id - kFirstToggle] = box->IsChecked() ? 1 : 0;
            return kEventConsumed;
        }
        return id == kCompanyList ? kEventConsumed : kEventPassOn;
    }
    if (event.code == kEventControlClicked) {
        const int32_t count = ActiveCompanyCount();
        switch (id) {
        case kCloseDetail: SelectCompany(-1); return kEventConsumed;
        case kPreviousCompany:
        case kNextCompany: {
            // In C++ the remainder of a negative number is negative, hence the added modulus: with
            // four companies, going back from 0 gives (-1 % 4 + 4) % 4 = 3. With no companies the
            // modulus is 1, which avoids a division by zero, and SelectCompany turns the resulting
            // 0 into -1.
            const int32_t modulus = count < 2 ? 1 : count;
            const int32_t step = id == kNextCompany ? 1 : -1;
            SelectCompany(((gSelected + step) % modulus + modulus) % modulus);
            return kEventConsumed;
        }
        default: break;
        }
    }
    return kEventPassOn;
}

// The made links hold the previous player's figures, so they are removed along with the change.
void SetStockBuyPlayer(int32_t index)
{
    gShownPlayer = index;
    ClearStockBuyRows();
}

// Keeps the list's rows and removes only their links, which is enough when figures change but the
// set of companies does not. The highlight is reset first so that it does not refer to a removed
// link.
void ClearStockBuyRows()
{
    if (!gOpen)
        return;
    ResetLinkHighlight();
    gOpen->RemoveControls(StockBuyWindow::kFirstCell, StockBuyWindow::kLastMadeLink, nullptr);
}

// Fills the list anew, as is needed when companies have been added or removed.
void RefreshStockBuyWindow()
{
    if (!gOpen)
        return;
    ResetLinkHighlight();
    gOpen->Refresh();
}

namespace {

// Carries out a trade that arrived as a message. It may belong to another player, so the sound and
// the cursor change are kept to the local player's trades, while the trade itself and the
// redrawing happen for each known player.
void ApplyTrade(int32_t playerId, int32_t companyId, bool buying)
{
    Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(playerId) : nullptr;
    if (!player)
        return;
    if (playerId == LocalPlayerId()) {
        PlayUiSound(buying ? 54 : 55, 0.0f);
        if (gptMouseCursor)
            gptMouseCursor->SetKind(1, 0, 0);
    }
    PerformShareTrade(*player, companyId, buying);
    ClearStockBuyRows();
    RefreshStockBuyWindow();
}

} // namespace

void ApplyBuySharesMessage(int32_t playerId, int32_t companyId)
{
    ApplyTrade(playerId, companyId, true);
}

void ApplySellSharesMessage(int32_t playerId, int32_t companyId)
{
    ApplyTrade(playerId, companyId, false);
}
