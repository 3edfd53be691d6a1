/*
 * Turns a list of control descriptions into the bytes of a window layout. Controls fill a grid row
 * by row in list order, and the kind of each picks which extra fields are set. Kinds without a
 * branch, such as images, keep just the shared placement, group and layer.
 */
#include "CellLayout.h"

#include "Engine/UI/CheckBox.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Support/WindowLayoutWriter.h"

std::vector<uint8_t> CellLayoutBytes(const std::vector<CellControl>& controls, float width, int32_t columns)
{
    WindowLayoutFile layout;
    layout.header.width = width;
    layout.header.height = 1.0f;
    layout.header.layer = 20;
    int32_t cell = 0;
    for (const CellControl& placed : controls) {
        // Cells are 0.05 apart, so with 3 columns the fifth control (cell 4) sits at 0.05, 0.05.
        // The column count must not be 0, as it divides here.
        const float x = float(cell % columns) * 0.05f, y = float(cell / columns) * 0.05f;
        ++cell;
        // A list grows with its rows: 30 give 0.032. Above 48 it passes 0.05 and reaches into the
        // cell below.
        const float height = placed.kind == kCellList ? 0.001f * float(placed.extra) + 0.002f : 0.04f;
        LayoutControl& control = layout.Add(placed.kind, uint16_t(placed.id), x, y, 0.045f, height);
        control.record.group = uint16_t(placed.group);
        control.record.layer = 1;
        if (placed.kind == kCellEdit) {
            control.As<SEditFields>().editable = 1;
            control.As<SEditFields>().maxLength = 3000;
            if (placed.token)
                control.record.style = kStyleTokenMode;
            control.ownText = " ";
        } else if (placed.kind == kCellButton) {
            control.ownText = "B";
            control.record.style = kStyleHitAnywhere;
        } else if (placed.kind == kCellList) {
            SListBoxFields& fields = control.As<SListBoxFields>();
            fields.rows = placed.extra;
            fields.rowAreaWidth = 0.04f;
            // Must match the per-row factor in the height above, or the rows no longer fit the
            // list.
            fields.rowHeight = 0.001f;
        } else if (placed.kind == kCellCheck) {
            control.As<SCheckBoxFields>().radioGroup = placed.extra;
            control.ownText = " ";
        } else if (placed.kind == kCellSlider) {
            SSliderFields& fields = control.As<SSliderFields>();
            fields.count = placed.extra;
            fields.horizontal = 1;
            // The track ends at the control's full width.
            fields.trackEndX = 0.045f;
            control.record.style = 0x8;
        }
    }
    return layout.Bytes();
}
