#pragma once
// The placing panel ("StationPlace.win", the game window's mode 6): the player chooses a station
// of three sizes, a service tower, a maintenance facility or another building type from a list
// (in the map editor and sandbox games also a map label or a city), a ghost of it follows the
// pointer over the 3D view, snaps to track, turns, shows whether it may stand there and what it
// costs, and a press builds it (in multiplayer: asks the host).

#include "Engine/UI/Window.h"

#include <cstdint>

class ImageBag;

class StationPlaceWindow : public Window {
public:
    static constexpr int32_t kMode = 6;
    static constexpr int32_t kFirstKindButton = 27004; // 27004..27009: kinds 0..5
    static constexpr int32_t kOtherKind = 5;
    static constexpr int32_t kTypeName = 27010, kPrice = 27011, kIcon = 27012;
    static constexpr int32_t kSnapButton = 27013, kFreeButton = 27014, kDial = 27015;
    static constexpr int32_t kPreviousStyle = 27016, kNextStyle = 27017, kStyleText = 27020;
    static constexpr int32_t kListGroupA = 27080, kListGroupB = 27081;
    static constexpr int32_t kListB = 27103, kListA = 27107, kShowListA = 27104, kShowListB = 27105;
    static constexpr int32_t kLabelType = -18, kCityType = -19;
    static constexpr int32_t kAutomaticStyle = -1;
    // The money a company may be short of the price and still build.
    static constexpr double kCashMargin = 500.0;

    StationPlaceWindow();
    ~StationPlaceWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // The ghost follows the pointer; 0 when the pointer is over the 3D view.
    int32_t Place(const UIEvent* event);
    void SetKind(int32_t kind);
    void RefreshKindControls();
    void ShowTypeInfo(int32_t type);
    void ShowCost();
    void UpdateStyle(bool force);
    void SetHeading(float angle, bool asBase);
    void RotateByMouse(float pointerX, float pointerY);
    // n sixteenths of half a turn added to the heading.
    void RotateByStep(int32_t n);
    // The best spot near (x, y) where the type meets track, with its heading; unchanged when none.
    void AutoAlign(float& x, float& y, float& heading);
    // Whether the ghost may stand at the point; the reason or the placing text.
    bool CheckPlacement(float x, float y, char* text, int32_t capacity);
    void RemoveGhosts();
    void SuspendPreview();
    void ResumePreview();
    void SetAwaitingReply(int32_t flag);
    bool IsAwaitingReply() const { return mAwaitingReply != 0; }

    int32_t GetType() const { return mType; }
    int32_t GetGhostBuilding() const { return mGhostBuilding; }
    int32_t GetGhostLabel() const { return mGhostLabel; }
    int32_t GetGhostCity() const { return mGhostCity; }

    // The process-wide choices, kept across openings of the panel.
    static int32_t GetKind();
    static void SetChosenKind(int32_t kind);
    static int32_t GetChosenStyle();
    static void SetChosenStyle(int32_t style);
    static float GetHeading();
    // The style after `style` in the cycle -1, 0, 3, 4, 5 (step +1 or -1).
    static int32_t StepStyle(int32_t style, int32_t step);
    // The price of the building type at a map point for the local company, 0 for no type.
    static double PriceOf(int32_t type, float x, float y);
    static StationPlaceWindow* GetOpen();

private:
    int32_t OnPress(UIEvent& event);
    int32_t OnClick(UIEvent& event);
    int32_t PlaceAtPointer();
    void FillLists();
    void ShowCoverage();
    int32_t GhostStation() const;
    void HideGhosts();
    // A text typed into the named record: at most 40 characters, the default kept when empty.
    void AskName(int32_t prompt, char* target, int32_t capacity, int32_t defaultText);

    int32_t mGhostBuilding = -1;
    int32_t mGhostLabel = -1;
    int32_t mGhostCity = -1;
    int32_t mType = -1;
    int32_t mRotating = 0;
    int32_t mAwaitingReply = 0;
    uint32_t mLastGhostSweepMs = 0;
    ImageBag* mBag = nullptr;
};
