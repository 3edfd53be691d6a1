#pragma once
// The track-laying panel ("TrackLay.win", the game window's mode 12): hovering over the 3D view
// marks the track end a drag would start from, a drag shows the provisional run that follows the
// pointer, and the release lays it after a cost check (in multiplayer it asks the host). A
// bulldoze sub-mode clears a small circle under the pointer. The panel holds no track of its own:
// the run, the drag and the undo history are the track database's laying state.

#include "Engine/UI/Window.h"
#include "Rail/TrackLayingState.h"

#include <cstdint>
#include <vector>

struct STrackRequest;

class TrackLayWindow : public Window {
public:
    static constexpr int32_t kMode = 12;
    static constexpr int32_t kSingle = 1, kDouble = 4, kBulldoze = 64;
    static constexpr int32_t kUndoButton = 39000;
    static constexpr int32_t kElectrifiedButton = 39001, kOverpassButton = 39002, kElectrifyAllButton = 39003;
    static constexpr int32_t kBridgeLevelButton = 39004, kCuttingLevelButton = 39005;
    static constexpr int32_t kSingleButton = 39006, kDoubleButton = 39007, kBulldozeButton = 39008;
    static constexpr int32_t kElectrifiedText = 39021, kOverpassText = 39022;
    static constexpr int32_t kBridgeLevelText = 39024, kCuttingLevelText = 39025;
    static constexpr int32_t kEarlyBridgeGroup = 39018, kBridgeGroup = 39019, kHiddenBridgeGroup = 39020;
    static constexpr int32_t kLateGroup = 39026, kAllowance = 39027;
    static constexpr int32_t kMultiplayerGroup = 39028, kNetSingleButton = 39029, kNetDoubleButton = 39030;
    // The always-pressable copies of the single-play sub-mode buttons.
    static constexpr int32_t kSinglePlayGroup = 39031;
    // The pick radius at a point times this is the hover's search radius.
    static constexpr float kPickRadiusFactor = 1.1946f;

    TrackLayWindow();
    ~TrackLayWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // The hover or the provisional run at the last pick point.
    void Preview(bool overView, bool overOtherControl);
    // The price, or the clearing during a drag, of the bulldoze circle at the pointer.
    void BulldozePreview();
    void RefreshOptions();
    void CancelDrag();
    void RemovePreview();
    // The drag's current piece takes its tint again.
    void RefreshDragMarkers();
    // The bounds (whole cells) of the company's provisional pieces; their number (none: the area
    // is left as it was).
    int32_t GetProvisionalBounds(int32_t companyId, int32_t& minX, int32_t& maxX, int32_t& minY, int32_t& maxY) const;
    void ShowEraControls();
    bool IsDragging() const;
    // Around a save or a lock-step synchronisation: nothing provisional stays in the track, and
    // the drag comes back afterwards.
    void SuspendPreview();
    void ResumePreview();
    // The host answered this machine's build request (or refused it): the panel is usable again.
    void EndAwaitingReply();
    bool IsAwaitingReply() const { return mAwaitingReply != 0; }
    int32_t GetHoveredPiece() const { return mHoveredPiece; }
    // The control the pointer last moved over (2006 the 3D view, 0 none).
    int32_t GetLastControl() const { return mLastControl; }

    // The sub-mode (1, 4 or 64), kept across openings of the panel.
    static int32_t GetSubMode();
    static void SetSubMode(int32_t mode);
    // The bridge type (3, 1 or 0) a stored value stands for in that year.
    static int32_t NormaliseBridgeType(int32_t stored, int32_t year);
    // The open panel, or null.
    static TrackLayWindow* GetOpen();
    // The request message 20 carries for the laying state's drag to the end point.
    static void FillBuildRequest(STrackRequest& request, int32_t companyId, float endX, float endY);

private:
    int32_t OnPress(UIEvent& event);
    int32_t OnClick(UIEvent& event);
    int32_t OnRelease();
    int32_t Repreview(int32_t control);
    void StartDrag();
    // The piece the drag started from, made again at the drag's start point.
    void RemakeDragPiece(int32_t companyId);
    void EndDrag();
    void ForgetHover();
    void CheckCostAndLay();
    void LayRun(int32_t companyId);
    void SendBuildRequest();
    void Electrify();
    // The track builder's options from the settings and the session.
    void ApplyLayingOptions();
    // The controls of a group shown and enabled, or hidden and disabled.
    void ShowGroup(int32_t group, bool shown);

    int32_t mHoveredPiece = -1;
    uint8_t mHoveredState = 0;
    uint8_t mBulldozeDrag = 0;
    int32_t mLastControl = 0;
    uint8_t mLeftView = 0;
    int32_t mAwaitingReply = 0;
    int32_t mSuspendDepth = 0;
    int32_t mSavedDrag = 0;
    int32_t mSavedPiece = -1;
    float mSavedStartX = 0.0f, mSavedStartY = 0.0f;
    int32_t mSavedOpenSerial = -1, mSavedCommitMark = 0;
    uint8_t mSavedStyle = 0;
    std::vector<TrackUndoEntry> mSavedUndo;
    float mStartPickScale = 1.0f;
};
