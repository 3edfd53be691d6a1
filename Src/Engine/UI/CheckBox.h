#pragma once
// A check box or, with a radio group, a radio button: an image frame for each state and a label.

#include "Engine/UI/Control.h"

enum : uint32_t {
    kStyleCheckGlow = 0x1, // frame and label brighter while hovered
};

#pragma pack(push, 1)
// The check box's own fields, bytes 95..160 of its record.
struct SCheckBoxFields {
    float boxX, boxY;
    int32_t uncheckedFrame;
    int32_t checkedFrame;
    uint32_t labelSlot; // 0 in a file
    uint16_t labelTextNumber;
    float labelX, labelY, labelWidth, labelHeight;
    int32_t radioGroup;
    int32_t checked;
    float checkedLabelX, checkedLabelY;
    uint32_t checkedLabelColour;
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(kControlCommonSize + sizeof(SCheckBoxFields) == 161);
static_assert(kControlCommonSize + offsetof(SCheckBoxFields, labelTextNumber) == 115);
static_assert(kControlCommonSize + offsetof(SCheckBoxFields, radioGroup) == 133);
static_assert(kControlCommonSize + offsetof(SCheckBoxFields, checkedLabelColour) == 149);

struct CheckBoxTemplate {
    ControlTemplate base;
    SCheckBoxFields fields = {}; // labelSlot is not read
    const char* label = nullptr;
};

class CheckBox : public Control {
public:
    // The 161-byte record of a layout and the label of its keyed block (taken over).
    CheckBox(const uint8_t* record, char* label);
    explicit CheckBox(const CheckBoxTemplate& source);
    ~CheckBox() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void Draw() override;

    bool IsChecked() const { return fields.checked != 0; }
    const char* GetLabel() const { return mLabel ? mLabel : ""; }
    // The label's box as drawn: at its offset, cut to the window's right and bottom edges.
    void GetLabelBox(float& x, float& y, float& width, float& height) const;

    SCheckBoxFields fields = {};

private:
    char* mLabel = nullptr;
};
