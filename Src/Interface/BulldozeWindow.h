#pragma once
// The bulldoze panel ("Bulldoze.win", the game window's mode 13): seven brush sizes, the price of
// clearing the circle around the pointer while it moves, and the clearing itself while the left
// button is dragged over the 3D view. The chosen size is kept for the rest of the run.

#include "Engine/UI/Window.h"

#include <cstdint>

class BulldozeWindow : public Window {
public:
    static constexpr int32_t kFirstSizeButton = 49001; // 49001..49007: sizes 0..6
    static constexpr int32_t kSizeCount = 7;

    BulldozeWindow();
    ~BulldozeWindow() override;

    int32_t HandleEvent(UIEvent& event) override;
    // The size n (0..6) and the ground marker's radius for it.
    void SetSize(int32_t n);
    // Only the current size's marked button is shown.
    void RefreshSizeButtons();
    int32_t GetSize() const { return mSize; }
    bool IsDragging() const { return mDragging != 0; }

    // The brush radius in cells of a size: its base radius + 0.5.
    static float BrushRadius(int32_t size);
    // The size the next panel opens with.
    static int32_t GetChosenSize();
    static void SetChosenSize(int32_t size);

private:
    // The price or the clearing at the pointer's map point; false when it is within 0.18 cells of
    // the last clearing of the drag (nothing done).
    bool DemolishAtPointer();

    int32_t mSize = 2;
    int32_t mDragging = 0;
};
