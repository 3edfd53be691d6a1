// The overview panel over a small building world: the page and selection it remembers across
// openings, the cargo rows of the current year, the overlay of the chosen cargo, and the Ctrl
// preview that returns to the chosen cargo when Ctrl is let go.
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/BuildingClassDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/OverviewWindow.h"
#include "Platform/Window/Window.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "Support/TestWindows.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The value GetOverlayModeShown gives while the panel shows its cargo page.
constexpr int32_t kCargoOverlay = 3;

class OverviewWindowTest : public ::testing::Test {
protected:
    // The game setup is the fixture's own member, so the global pointer is set before the session
    // is built and cleared only after the session has gone. The date is set before the two
    // refreshes, so that they work out what is available for 1860. RememberPage(0) is needed
    // because the remembered page is static and would carry over from the test before.
    void SetUp() override
    {
        setup.Reset();
        gptGameSetup = &setup;
        session = std::make_unique<SessionFixture>(BuildingWorldOptions());
        session->Session().MarkIndustryClassesAvailable();
        session->SetDate(1860, 1, 1);
        gptBuildingClassDB->RefreshAllClasses();
        gpdCargoTypeDB->RefreshAvailability();
        CreateUiGlobals();
        OverviewWindow::RememberPage(0);
    }
    // The panel closes first, while the window globals and the session still exist. A test that
    // has closed its own panel comes through Close a second time here.
    void TearDown() override
    {
        Close();
        DestroyUiGlobals();
        session.reset();
        gptGameSetup = nullptr;
    }
    void Open() { panel = ShowTestWindow<OverviewWindow>(); }
    void Close() { CloseTestWindow(panel); }
    int32_t Press(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlPressed, id, 0, 0, 0);
        return panel->HandleEvent(event);
    }
    void Idle()
    {
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        panel->HandleEvent(idle);
    }
    // Ctrl is told in two places: the input manager gets the key message first, so its key state
    // is up to date when the panel then handles the matching key event. The panel must consume
    // both the press and the release.
    void Ctrl(bool down)
    {
        PlatformEvent key;
        key.kind = down ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
        key.virtualKey = 17;
        key.scanCode = 29;
        gptInputManager->OnKeyMessage(key);
        UIEvent event = UIEvent::Make(down ? kEventKeyDown : kEventKeyUp, 0, 17, 0, 0);
        EXPECT_EQ(panel->HandleEvent(event), kEventConsumed);
    }
    // The available cargos' ids, and that of a cargo named so.
    std::vector<int32_t> AvailableCargos() const
    {
        // Gathers ids, not positions, in the order of the database, and passes over empty entries.
        // Tests add these ids to a control base to find a cargo's row.
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
            const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
            if (cargo && cargo->IsAvailable()) {
                const int32_t id = cargo->id;
                ids.push_back(id);
            }
        }
        return ids;
    }
    static int32_t OverlayCargo() { return gptGameMap->GetOverlayCargo(); }

    GameSetup setup;
    std::unique_ptr<SessionFixture> session;
    OverviewWindow* panel = nullptr;
};

TEST_F(OverviewWindowTest, ReopeningShowsThePageAndTheSelectionOfTheLastTime)
{
    const std::vector<int32_t> cargos = AvailableCargos();
    ASSERT_GE(cargos.size(), 2u);
    Open();
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kCargoPage);
    EXPECT_EQ(panel->GetSelection(), OverviewWindow::kAnyCargo);
    EXPECT_EQ(gptGameMap->GetOverlayModeShown(), kCargoOverlay);

    // A row's control id is kCargoName plus the cargo's id, so the cargo with id 4 answers to
    // kCargoName + 4. Page buttons are numbered in the same way from kFirstPageButton.
    EXPECT_EQ(Press(OverviewWindow::kCargoName + cargos[1]), kEventConsumed);
    EXPECT_EQ(panel->GetSelection(), cargos[1]);
    EXPECT_EQ(OverlayCargo(), cargos[1]);
    EXPECT_EQ(Press(OverviewWindow::kFirstPageButton + OverviewWindow::kTrafficPage), kEventConsumed);
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kTrafficPage);
    EXPECT_EQ(panel->FindControl(OverviewWindow::kCargoName + cargos[1]), nullptr) << "the cargo rows go";
    Close();

    // The first panel has been closed, so the page and the choice found now must have been kept
    // outside it.
    Open();
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kTrafficPage);
    // The bare kFirstPageButton is the button of page 0, the cargo page.
    Press(OverviewWindow::kFirstPageButton);
    EXPECT_EQ(panel->GetSelection(), cargos[1]) << "the cargo page keeps its choice";
    EXPECT_EQ(OverlayCargo(), cargos[1]);
    Close();
    EXPECT_NE(gptGameMap->GetOverlayModeShown(), kCargoOverlay) << "the overlay goes with the panel";
}

TEST_F(OverviewWindowTest, OnlyCargosAvailableThisYearHaveRows)
{
    Open();
    for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
        const int32_t id = cargo->id;
        // Two truth values are compared, so the check works both ways: an available cargo without
        // a row fails, and so does a row for a cargo that is not available.
        EXPECT_EQ(panel->FindControl(OverviewWindow::kCargoName + id) != nullptr, cargo->IsAvailable()) << cargo->name;
    }
    EXPECT_NE(panel->FindControl(OverviewWindow::kCargoName + OverviewWindow::kAnyCargo), nullptr) << "any cargo";
    // Only the chosen row's info box is shown.
    Press(OverviewWindow::kCargoName + OverviewWindow::kAnyCargo);
    // The bare kCargoInfo is the box of the any-cargo row. The other box is looked up and asked
    // for its visibility, so it must exist and be hidden, not be absent.
    EXPECT_TRUE(panel->FindControl(OverviewWindow::kCargoInfo)->IsVisible());
    EXPECT_FALSE(panel->FindControl(OverviewWindow::kCargoInfo + AvailableCargos()[0])->IsVisible());
}

TEST_F(OverviewWindowTest, HoldingCtrlOverARowPreviewsItsOverlayAndLettingGoRestoresTheChoice)
{
    const std::vector<int32_t> cargos = AvailableCargos();
    ASSERT_GE(cargos.size(), 2u);
    Open();
    Press(OverviewWindow::kCargoName + cargos[0]);
    ASSERT_EQ(OverlayCargo(), cargos[0]);

    Ctrl(true);
    // Hovering only notes the row as pending; the overlay changes at the next idle event, which is
    // why Idle follows before the overlay is checked. The handler is static and is given the info
    // box's control id, from which the cargo's id is worked out.
    OverviewWindow::OnRowHover(OverviewWindow::kCargoInfo + cargos[1], 0, 1, 0.0f, 0.0f, 0, 0);
    EXPECT_EQ(panel->GetPendingRow(), cargos[1]);
    Idle();
    EXPECT_EQ(OverlayCargo(), cargos[1]) << "the preview";
    EXPECT_EQ(panel->GetSelection(), cargos[0]) << "a preview chooses nothing";
    // No Idle is sent after this, so the key-up event by itself must put the overlay back.
    Ctrl(false);
    EXPECT_EQ(OverlayCargo(), cargos[0]) << "back to the chosen cargo";
    EXPECT_EQ(panel->GetSelection(), cargos[0]);
}

TEST_F(OverviewWindowTest, TheGameWindowsArgumentNamesThePage)
{
    // No panel is open yet, so this call can only set the remembered page and selection, which the
    // next opening would take up. RememberPage then replaces the page before Open.
    OverviewWindow::ShowCargoPage(AvailableCargos()[0]);
    EXPECT_EQ(OverviewWindow::GetRememberedPage(), OverviewWindow::kCargoPage);
    EXPECT_EQ(OverviewWindow::GetRememberedSelection(OverviewWindow::kCargoPage), AvailableCargos()[0]);
    OverviewWindow::RememberPage(OverviewWindow::kGradePage);
    Open();
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kGradePage);
    // An open panel is told its page by a refresh event, whose argument is the page number, and
    // changes without being reopened.
    UIEvent refresh = UIEvent::Make(kEventRefreshPanel, 0, OverviewWindow::kEarningsPage, 0, 0);
    panel->HandleEvent(refresh);
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kEarningsPage);
    // With the panel open the same call takes effect at once, on the page shown as well as on the
    // map's overlay.
    OverviewWindow::ShowCargoPage(AvailableCargos()[1]);
    EXPECT_EQ(panel->GetPage(), OverviewWindow::kCargoPage);
    EXPECT_EQ(OverlayCargo(), AvailableCargos()[1]);
}

} // namespace
