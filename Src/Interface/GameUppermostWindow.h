#pragma once
// The top overlay of the in-game screen ("GameUppermost.win", gptGameUppermostWindow): ten
// invisible areas along the screen's edges that scroll the camera while the pointer rests on them
// (in full screen, with edge scrolling on), the camera-view buttons and the stop-following button
// shown while the camera follows an object. The application opens it with the in-game screen and
// closes it with the screen.

#include "Engine/UI/Window.h"

#include <cstdint>

class GameUppermostWindow : public Window {
public:
    static constexpr int32_t kFirstEdge = 31000; // 31000..31009
    static constexpr int32_t kEdgeCount = 10;
    static constexpr int32_t kStopFollowing = 31010;
    static constexpr int32_t kViewButton = 31011;
    static constexpr int32_t kGameViewButton = 31012;

    GameUppermostWindow();

    static void Open();
    static void Close();
    static bool IsOpen();

    // The edge areas shown in full screen with edge scrolling on; the view button's help text.
    void Refresh();
    // A camera drag with a mouse button started or ended: the hovered edge area stops scrolling
    // until the pointer leaves it.
    void SuppressEdgeHover();
    // The stop-following button shown or hidden.
    void ShowStopFollowing(bool on);
    int32_t HandleEvent(UIEvent& event) override;
    // The idle tick's scroll at `now` ms.
    void EdgeScroll(int32_t now);
    int32_t GetSuppressedArea() const { return mSuppressed; }

    // The hover callback of the edge areas: their mouse cursors.
    static void OnEdgeHover(int32_t id, int32_t alreadyHovered, int32_t entering, float x, float y, int32_t item,
                            int32_t column);

private:
    uint16_t mSuppressed = 0;
    int32_t mLastScroll[kEdgeCount] = {};
};

extern GameUppermostWindow* gptGameUppermostWindow;

// The scroll direction (dx, dz) of an edge area (31008 acts as 31004, 31009 as 31006); false for
// any other id.
bool GetEdgeScrollDirection(int32_t id, int32_t& dx, int32_t& dz);
// The factor of the edge-scroll setting n: 0.1 x (n + 1).
float EdgeScrollFactor(int32_t setting);
