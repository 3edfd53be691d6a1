#pragma once
// The area painting tools of the map editor, one design over three tables: the region panel
// ("PaintRegion.win", mode 23) gives economy zones to one of 24 region cities, the territory panel
// ("PaintTerritory.win", mode 22) gives cells to one of 24 territories, and the sound panel
// ("PaintSound.win", mode 26) gives economy zones one of five ambient sound kinds. While a panel is
// open the world map shows its overlay, coloured by the value being painted. Each kind remembers
// its value and brush size for the run.

#include "Editor/EditorToolPanel.h"

#include <cstddef>
#include <cstdint>

enum class AreaKind : int32_t { kRegion, kTerritory, kSound };

struct AreaTable;

class PaintAreaWindow : public EditorToolPanel {
public:
    static constexpr int32_t kBrushSizes = 7;

    explicit PaintAreaWindow(AreaKind kind);
    ~PaintAreaWindow() override;

    int32_t HandleEvent(UIEvent& event) override;

    // Index 0-6 into the kind's radius table; stored and the marker resized.
    void SetBrushSize(int32_t index);
    // Marks the brush size and the value; the region panel names its cities and the territory
    // panel its territories with their figures.
    void UpdateButtons();

    int32_t GetBrushSize() const { return mBrushSize; }
    int32_t GetValue() const { return mValue; }
    AreaKind GetKind() const { return mKind; }

private:
    // Paints at the pointer and shows the change; passes the event on.
    int32_t Step();
    // The overlay of the kind with the current value: redrawn when it is shown, else set (and set
    // again for a new sound kind).
    void ShowOverlay(bool newValue);
    void NameRegionCities();
    void NameTerritories();
    // The label of the value's entry gets the name, white when the entry owns land, else grey;
    // its button the help text.
    void ShowEntry(int32_t value, const char* name, size_t nameCapacity, bool owns, const char* help);

    const AreaTable& mTable;
    AreaKind mKind;
    int32_t mBrushSize = 2;
    int32_t mValue = 1;
};
