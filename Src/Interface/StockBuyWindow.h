#pragma once
// The stock market panel of the game window's mode 11: the active players' portraits with one
// player's portfolio, a row per active company with its share price, the shown player's holding
// and its value, and for the local player links that buy or sell a block of shares. A company
// opens into a detail view with its share chart. Single play trades at once; a multiplayer game
// asks the host and trades when the stamped reply comes.

#include "Engine/UI/Window.h"

#include <cstdint>
#include <string>

class Font;
class ImageBag;
struct Player;

class StockBuyWindow : public Window {
public:
    static constexpr int32_t kMode = 11;
    static constexpr int32_t kCompanyList = 15002;
    static constexpr int32_t kDetailGroup = 15003;
    static constexpr int32_t kPortfolio = 15007;
    static constexpr int32_t kDetailPanel = 15008;
    static constexpr int32_t kCloseDetail = 15009;
    static constexpr int32_t kPreviousCompany = 15010;
    static constexpr int32_t kNextCompany = 15011;
    static constexpr int32_t kDetailHover = 15012;
    static constexpr int32_t kFirstToggle = 15021;
    static constexpr int32_t kFirstPortraitLink = 15100;
    static constexpr int32_t kFirstCell = 15200;
    static constexpr int32_t kFirstBuyLink = 15500;
    static constexpr int32_t kFirstSellLink = 15600;
    static constexpr int32_t kFirstSelectLink = 15700;
    static constexpr int32_t kFirstValueLink = 15900;
    static constexpr int32_t kSummaryLinkBase = 15950;
    static constexpr int32_t kLastMadeLink = 15999;

    StockBuyWindow();
    ~StockBuyWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // Lists every active company again.
    void Refresh();
    // The company at the index among the active companies becomes the selected one (-1 none).
    static void SelectCompany(int32_t index);
    static int32_t GetSelectedIndex();
    static StockBuyWindow* GetOpen();
    // The index among the active players whose portfolio shows.
    static int32_t GetShownPlayerIndex();
    static Player* GetShownPlayer();
    // The blocks the last drawn row offered for the company id (1000 for ids without a slot).
    static int32_t GetBuyBlock(int32_t companyId);
    static int32_t GetSellBlock(int32_t companyId);
    // The margin and short-sale questions are asked again, as in a new run of the program.
    static void ForgetWarnings();
    // The buy and sell links' sums, as a row draws them (the blocks are stored on the way).
    static void UpdateTradeBlocks(int32_t companyId);

    const ImageBag* GetPortraitBag() const { return mPortraitBag; }
    const ImageBag* GetLogoBag() const { return mLogoBag; }
    const ImageBag* GetFrameBag() const { return mFrameBag; }
    Font* GetFont(int32_t number) const;

private:
    void PressBuy(int32_t companyId, bool shift, bool ctrl);
    void PressSell(int32_t companyId, bool shift, bool ctrl);
    void PressPortrait(int32_t index, bool ctrl);

    const ImageBag* mFrameBag = nullptr;
    const ImageBag* mPortraitBag = nullptr;
    const ImageBag* mLogoBag = nullptr;
    Font* mFonts[3] = {}; // fonts 1, 2, 3
};

// The block a press trades: the stored block with Ctrl (at most 25,000), at most 5,000 with Shift,
// exactly 1,000 without either.
int32_t StockTradeBlock(int32_t storedBlock, bool shift, bool ctrl);
// A holding as the company rows show it: in millions (with text 642) from 1,000,000 shares.
std::string FormatHolding(int32_t holding);

void SetStockBuyPlayer(int32_t index);
void ClearStockBuyRows();
// The replies to a buy or a sell request: every machine trades the same block.
void ApplyBuySharesMessage(int32_t playerId, int32_t companyId);
void ApplySellSharesMessage(int32_t playerId, int32_t companyId);
