#pragma once
// The company detail panel ("CompanyDetail.win", the game window's mode 8): one company, the mode's
// argument, on four panes: overview, finance with its bonds, stock, and territories with their
// map. On the local player's own company it offers the finance actions; a player who does not
// chair the company may challenge its chairman. The pane is kept for the rest of the run; each
// visit of a pane starts on its first sub-view.

#include "Engine/UI/Window.h"

#include <cstdint>

class Font;
class ImageBag;
struct Company;

class CompanyDetailWindow : public Window {
public:
    static constexpr int32_t kMode = 8;
    static constexpr int32_t kOverviewTable = 38000;
    static constexpr int32_t kCompanyRow = 38001;
    static constexpr int32_t kFirstTab = 38002; // 38002..38005: overview, finance, stock, territory
    static constexpr int32_t kFirstPaneGroup = 38006;
    static constexpr int32_t kFinanceViewA = 38011;
    static constexpr int32_t kFinanceViewB = 38012;
    static constexpr int32_t kBondListA = 38013;
    static constexpr int32_t kBondListB = 38014;
    static constexpr int32_t kChairmanLine = 38015;
    static constexpr int32_t kChairmanPortrait = 38016;
    static constexpr int32_t kFinanceSummary = 38024;
    static constexpr int32_t kStockFigures = 38026;
    static constexpr int32_t kClose = 38027;
    static constexpr int32_t kTerritoryMap = 38028;
    static constexpr int32_t kTerritoryListA = 38029;
    static constexpr int32_t kTerritoryListB = 38030;
    static constexpr int32_t kTerritoryViewA = 38031;
    static constexpr int32_t kTerritoryViewB = 38032;
    static constexpr int32_t kShowTerritoryViewB = 38033;
    static constexpr int32_t kShowTerritoryViewA = 38034;
    static constexpr int32_t kDissolve = 38035;
    static constexpr int32_t kShowFinanceViewA = 38080;
    static constexpr int32_t kShowFinanceViewB = 38081;
    static constexpr int32_t kFirstOwnAction = 38100;
    static constexpr int32_t kBankruptcy = 38102;
    static constexpr int32_t kIssueBond = 38103;
    static constexpr int32_t kIssueShares = 38104;
    static constexpr int32_t kBuyBack = 38105;
    static constexpr int32_t kDividend = 38106;
    static constexpr int32_t kMerger = 38107;
    static constexpr int32_t kResign = 38108;
    static constexpr int32_t kFirstRepayB = 38120; // repay buttons of list 38014
    static constexpr int32_t kFirstRepayA = 38160; // repay buttons of list 38013
    static constexpr int32_t kLastOwnAction = 38199;
    static constexpr int32_t kTakeover = 38200;
    static constexpr int32_t kLastOtherAction = 38299;
    static constexpr int32_t kPaneCount = 4;

    CompanyDetailWindow();
    ~CompanyDetailWindow() override;

    int32_t HandleEvent(UIEvent& event) override;
    // The panes anew for the shown company (nothing without one).
    void RefreshPanes();

    // The open panel, or null.
    static CompanyDetailWindow* GetOpen();
    // The open panel's RefreshPanes.
    static void Refresh();
    // The game window's mode argument, and its company record in use (or null).
    static int32_t GetShownCompanyId();
    static Company* GetShownCompany();
    // The next (+1) or previous (-1) active company.
    static void StepCompany(int32_t direction);
    // The territory under the pointer: the world map highlights it and the help text names it.
    static void SetHoveredTerritory(int32_t territoryId);
    static int32_t GetHoveredTerritory();
    // The map control forgets its territory and draws itself anew.
    static void ForgetMapTerritory();
    static int32_t GetPane();
    static void SetPane(int32_t pane);

    // The columns of the overview table: labels, up to three years and the lifetime totals.
    static int32_t OverviewColumnCount(int32_t currentYear, int32_t foundingYear);

    const ImageBag* GetLogoBag() const { return mLogoBag; }
    const ImageBag* GetDetailBag() const { return mDetailBag; }
    Font* GetFont() const { return mFont; }

private:
    void ShowGroup(int32_t group, bool shown);
    void FillBondLists(Company& company);
    void FillTerritoryLists();
    void SetActionStates(Company& company);

    ImageBag* mLogoBag = nullptr;
    ImageBag* mDetailBag = nullptr;
    Font* mFont = nullptr;
};
