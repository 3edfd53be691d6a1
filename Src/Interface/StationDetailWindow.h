#pragma once
// The station detail panel ("StationDetail.win", the game window's mode 5): one station, the
// mode's argument. A train station shows its name and year, the add-ons near it, the money its
// cargo earned and a grid of every cargo there with its level and price; hovering a cargo shows
// its flow on the world map and in the cargo-flow graph, a press locks it. Other station
// buildings show their yearly visits. The panel renames the station and enlarges it.

#include "Engine/UI/Window.h"

#include <cstdint>

class Font;
class ImageBag;
struct Station;

class StationDetailWindow : public Window {
public:
    static constexpr int32_t kMode = 5;
    static constexpr int32_t kLayoutA = 46003;
    static constexpr int32_t kLayoutB = 46004;
    static constexpr int32_t kShowLayoutA = 46005;
    static constexpr int32_t kShowLayoutB = 46006;
    static constexpr int32_t kAreaA = 46007;
    static constexpr int32_t kAreaB = 46008;
    static constexpr int32_t kCloseA = 46009;
    static constexpr int32_t kCloseB = 46010;
    static constexpr int32_t kSmallLabel = 46011;
    static constexpr int32_t kMediumLabel = 46012;
    static constexpr int32_t kToMediumFromSmall = 46013;
    static constexpr int32_t kToLargeFromSmall = 46014;
    static constexpr int32_t kToLargeFromMedium = 46015;
    static constexpr int32_t kRename = 46016;
    static constexpr int32_t kReceivedLink = 46070;
    static constexpr int32_t kShippedLink = 46071;
    static constexpr int32_t kEditorFlag = 46072;
    static constexpr int32_t kFirstNearbyCount = 46080;
    static constexpr int32_t kFirstNearbyIcon = 46090;
    static constexpr int32_t kFirstCargoIcon = 46100;
    static constexpr int32_t kFirstCargoButton = 46300;
    static constexpr int32_t kLastDynamic = 46499;
    static constexpr int32_t kNameLength = 60;
    static constexpr int32_t kGridColumns = 5;

    StationDetailWindow();
    ~StationDetailWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // The open panel, or null; the shown station (null when it no longer exists).
    static StationDetailWindow* GetOpen();
    static Station* GetShownStation();
    // The hovered and the locked cargo (0 none).
    static int32_t GetHoveredCargo();
    static int32_t GetLockedCargo();
    // The next (+1) or previous (-1) station of the same kind and owner (wrapping).
    static void StepDetailStation(int32_t direction);
    // The shown station belongs to the current company; the message that it does not.
    static bool IsDetailStationOwn();
    static void ShowNotOwnStationMessage();

    // The flow of the cargo on the map and in the graph, or none.
    void ShowStationCargo(int32_t cargo);
    void HideStationCargo();
    // The dynamic controls go (they are made again at the next drawing).
    void RemoveStationDetailControls();
    // The enlarge buttons by the station's size.
    void SetSizeButtons();
    // The cargo's hover entered (1) or left (0) with the pointer and mouse buttons of the event.
    void HoverCargo(int32_t cargo, int32_t entered, const UIEvent& event);
    // A press on a cargo's button: lock, unlock or change the locked cargo.
    void PressCargo(int32_t cargo, uint32_t flags);
    // The idle tick: a pending cargo becomes the locked one; a vanished station closes the panel.
    void Idle();

    // The rows of the cargo grid for that many cargos (one more than the filled ones).
    static int32_t GridRows(int32_t cargoCount);
    // The buttons the size shows (0 small, 1 medium, 2 large).
    static bool SizeShows(int32_t size, int32_t buttonId);
    // A typed name cut to the station name's length; an empty one keeps the old name.
    static void RenameStation(Station& station, const char* typed);

    bool AreControlsBuilt() const { return mBuilt; }
    int32_t GetPendingCargo() const { return mPending; }
    void MarkBuilt() { mBuilt = true; }
    Font* GetFont(int32_t number) const { return mFonts[number]; }
    const ImageBag* GetDetailBag() const { return mDetailBag; }

private:
    void Enlarge(int32_t buttonId);
    void Rename();
    void LatchCargo(int32_t cargo, bool latched);

    ImageBag* mLogoBag = nullptr;
    ImageBag* mDetailBag = nullptr;
    Font* mFonts[4] = {};
    int32_t mPending = -1;
    bool mOverlayInUse = false;
    bool mBuilt = false;
};
