#pragma once
// The building detail panel ("BuildingDetail.win", the game window's mode 10): one building, the
// mode's argument, with what it produces and consumes, its yearly figures or what it offers the
// city, the stations it serves, and the current company's purchase, sale and improvement of it.
// In single play a deal is done at once; in a multiplayer game it goes to the host as request 49,
// 51 or 53 and the panel waits (busy cursor) for the stamped perform.

#include "Engine/UI/Window.h"

#include <cstdint>

class Font;
class ImageBag;
struct Building;

class BuildingDetailWindow : public Window {
public:
    static constexpr int32_t kMode = 10;
    static constexpr int32_t kViewGroupA = 48403;
    static constexpr int32_t kViewGroupB = 48404;
    static constexpr int32_t kShowViewA = 48405;
    static constexpr int32_t kShowViewB = 48406;
    static constexpr int32_t kPanelAreaA = 48407;
    static constexpr int32_t kPanelAreaB = 48408;
    static constexpr int32_t kBuy = 48409;
    static constexpr int32_t kSell = 48410;
    static constexpr int32_t kInvest = 48411;
    static constexpr int32_t kClose = 48412;
    static constexpr int32_t kProductionView = 48413;
    static constexpr int32_t kProductionViewB = 48414;
    static constexpr int32_t kFirstStationIcon = 48420;
    static constexpr int32_t kStationIconCount = 10;
    static constexpr int32_t kEditorNumber = 48430;
    static constexpr int32_t kFirstProductionControl = 48450;
    static constexpr int32_t kFirstCargoIcon = 48500;
    static constexpr int32_t kLastProductionControl = 48549;
    static constexpr uint32_t kButtonRefreshMs = 750;
    // A deal may leave the company that much below zero cash.
    static constexpr double kCashMargin = 500.0;

    BuildingDetailWindow();
    ~BuildingDetailWindow() override;

    int32_t HandleEvent(UIEvent& event) override;
    // The panel anew for the shown building (nothing when it no longer exists).
    void Refresh();
    // The buy, sell, invest and editor buttons by the rules of the moment.
    void RefreshButtons();

    // The open panel, or null.
    static BuildingDetailWindow* GetOpen();
    // The game window's mode argument and its building (null when it no longer exists).
    static int32_t GetShownBuildingId();
    static Building* GetShownBuilding();
    // The next (+1) or previous (-1) building of the shown one's owner that is no station building.
    static void StepBuilding(int32_t direction);
    // The production view is switched on (kept across openings).
    static bool IsProductionViewOn();

    // The performs of requests 49, 51 and 53 (and the single-play deals): the company's
    // investment in, sale of or purchase of the building for the amount; the open panel shows it.
    static void ApplyBuildingInvestment(int32_t playerId, int32_t companyId, int32_t buildingId, int32_t amount);
    static void ApplyBuildingSale(int32_t playerId, int32_t companyId, int32_t buildingId, int32_t amount);
    static void ApplyBuildingPurchase(int32_t playerId, int32_t companyId, int32_t buildingId, int32_t amount);

    // ---- The rules, each on its own.
    // The kind 0..22 of a building class's internal name (the last match counts, 0 none).
    static int32_t KindOfClassName(const char* name);
    // The year columns the income table shows (1..4, the fourth the total) for a building of that
    // build year in the current year.
    static int32_t IncomeYearColumns(int32_t currentYear, int32_t buildYear);
    // A price the company can pay: at most its cash plus the margin.
    static bool IsAffordable(double price, double cash);
    // What a sale brings: half of what was invested.
    static double SalePrice(const Building& building);
    // The improvement's cost for the current company and player.
    static double ImprovementCost(const Building& building);
    // The editor number typed in: a whole number within 0..255, else the current one.
    static int32_t ParseEditorNumber(const char* text, int32_t current);

    Font* GetFont(int32_t index) const { return mFonts[index]; }
    const ImageBag* GetLogoBag() const { return mLogoBag; }
    const ImageBag* GetStationIconBag() const { return mStationIcons; }

private:
    void Buy(Building& building);
    void Sell(Building& building);
    void Invest(Building& building);
    void EditNumber(Building& building);
    void AddStationIcons(Building& building);
    void OpenStation(int32_t stationId);

    uint32_t mLastButtonRefreshMs = 0;
    ImageBag* mLogoBag = nullptr;
    ImageBag* mStationIcons = nullptr;
    Font* mFonts[4] = {}; // by font number 1..3
    int32_t mStationIds[kStationIconCount] = {};
};
