#pragma once
// One of count positions along a horizontal or vertical track: a thumb that is dragged, a track
// on which a press jumps or pages, and two arrow buttons of its own that step by one. It is also
// the list box's scroll bar, which it tells of every change of position.

#include "Engine/UI/Control.h"

class Button;
class Slider;

enum : uint32_t {
    kStyleNoArrows = 0x8,         // no arrow buttons, and no upper bound on the active range
    kStyleTrackAlwaysJumps = 0x100000,
};

using SliderCallback = void (*)(Slider* slider, int32_t position);

#pragma pack(push, 1)
// The slider's own fields, bytes 95..226 of its record (offsets relative to the slider).
struct SSliderFields {
    int32_t count;
    int32_t pageStep;
    int32_t horizontal;
    int32_t reversed;
    int32_t arrowKeys;
    int32_t silent;
    int32_t noTrackFrame;
    int32_t moveSound;
    int32_t arrowPressSound;
    int32_t arrowReleaseSound;
    int32_t arrow1Up, arrow1Down, arrow2Up, arrow2Down;
    int32_t thumbFrame;
    int32_t trackFrame;
    float thumbX, trackStartY, trackEndY;
    float thumbY, trackStartX, trackEndX;
    float trackFrameX, trackFrameY;
    float arrow1X, arrow1Y;
    float arrow2X, arrow2Y;
    uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(kControlCommonSize + sizeof(SSliderFields) == 227);
static_assert(kControlCommonSize + offsetof(SSliderFields, arrow1Up) == 135);
static_assert(kControlCommonSize + offsetof(SSliderFields, thumbX) == 159);
static_assert(kControlCommonSize + offsetof(SSliderFields, trackFrameX) == 183);
static_assert(kControlCommonSize + offsetof(SSliderFields, arrow2Y) == 203);

struct SliderTemplate {
    ControlTemplate base;
    SSliderFields fields = {};
};

class Slider : public Control {
public:
    explicit Slider(const uint8_t* record);
    explicit Slider(const SliderTemplate& source);
    ~Slider() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void Draw() override;

    void SetPosition(int32_t position, int32_t playSound, int32_t notifyIfSame);
    void SetCount(int32_t count);
    int32_t HandleMouse(UIEvent& event);

    int32_t GetPosition() const { return mPosition; }
    int32_t GetCount() const { return fields.count; }
    bool IsDragging() const { return mDragging != 0; }
    float GetTrackLength() const { return mTrackLength; }
    // Where the thumb is drawn (screen fractions).
    void GetThumbPosition(float& x, float& y) const;
    Button* GetArrow(int32_t n) const { return n == 1 ? mArrow1 : mArrow2; }

    SSliderFields fields = {};

private:
    void Bound();
    void MakeArrows();
    void RemoveArrow(Button*& arrow, uint16_t& id);
    void PositionFromPointer(const UIEvent& event);

    int32_t mPosition = 0;
    float mThumbWidth = 0, mThumbHeight = 0;
    float mTrackLength = 0;
    int32_t mDragging = 0;
    uint16_t mArrow1Id = 0, mArrow2Id = 0;
    Button* mArrow1 = nullptr;
    Button* mArrow2 = nullptr;
    SliderCallback mChangeCallback = nullptr;
};
