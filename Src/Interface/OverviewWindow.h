#pragma once
// The overview panel ("Overview.win", the game window's mode 9): five pages that colour the world
// by one theme each: where a cargo is produced, the grades of the track, the traffic on it,
// everything a company owns, and how well buildings earn. Pages 0 and 3 list cargos and companies;
// hovering a row with Shift or Ctrl held previews it, a press chooses it. The page and each page's
// choice are kept across openings of the panel.

#include "Engine/UI/Window.h"

#include <cstdint>

class OverviewWindow : public Window {
public:
    static constexpr int32_t kMode = 9;
    static constexpr int32_t kPageCount = 5;
    static constexpr int32_t kCargoPage = 0, kGradePage = 1, kTrafficPage = 2, kCompanyPage = 3, kEarningsPage = 4;
    static constexpr int32_t kFirstPageButton = 37001; // 37001..37005: pages 0..4
    static constexpr int32_t kGradeLegend = 37007, kTrafficLegend = 37006, kEarningsLegend = 37008;
    static constexpr int32_t kCargoName = 37100, kCargoInfo = 37300, kCargoIcon = 37500;
    static constexpr int32_t kCompanyLogo = 37700, kCompanyName = 37750, kCompanyInfo = 37800;
    static constexpr int32_t kFirstRowId = 37100, kLastRowId = 37849;
    static constexpr int32_t kMaxCompanyRows = 12;
    static constexpr int32_t kAnyCargo = 0;

    OverviewWindow();
    ~OverviewWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // Shows the page with the selection (-1: the page's remembered one); nothing when both are
    // unchanged.
    void SetPage(int32_t page, int32_t selection);
    int32_t GetPage() const { return mPage; }
    int32_t GetSelection() const { return mSelection; }
    int32_t GetPendingRow() const;

    // The open panel, or null.
    static OverviewWindow* GetOpen();
    // The page the next panel opens on (the game window's mode 9 with an argument).
    static void RememberPage(int32_t page);
    static int32_t GetRememberedPage();
    static int32_t GetRememberedSelection(int32_t page);
    // The cargo page of that cargo (0: any cargo): the open panel turns to it, or the game window
    // opens the panel on it.
    static void ShowCargoPage(int32_t cargo);
    // The hover callback of the rows' info boxes.
    static void OnRowHover(int32_t id, int32_t alreadyHovered, int32_t entering, float x, float y, int32_t item,
                           int32_t column);

private:
    void BuildRows();
    void BuildCargoRows();
    void BuildCompanyRows();
    void RemoveThemes();
    void ApplyTheme();
    // The page's theme for a selection other than the chosen one (a preview).
    void PreviewSelection(int32_t selection);
    void ShowCompanyThemes(int32_t company);
    void PreviewKeyEvent(bool down);
    void SetRowColour(int32_t selection, uint32_t colour);
    int32_t SelectionOfControl(int32_t id) const;

    int32_t mPage = -1;
    int32_t mSelection = -1;
    int32_t mLastTrafficMinute = 0;
    int32_t mHoveredInfo = 0;
};
