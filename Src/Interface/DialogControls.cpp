/*
 * Fills a message dialog with controls. Each builder fills a template around the record from
 * PlacedRecord, creates the control from it and hands it to the dialog's AddControl; a control
 * that could not be created is left out. A null dialog makes the builders do nothing. A slider
 * takes two controls, the bevelled track image first and then the slider that lies over it.
 * SetDialogLabel finds a label again through the id it was added with.
 */
#include "Interface/DialogControls.h"

#include "Engine/Core/Memory.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"

namespace {

constexpr int32_t kSliderThumbFrame = 4;
constexpr float kSliderThumbHeight = 24.0f / 768.0f;
constexpr uint32_t kSliderTrackColour = 0xFF102030u;

// A slider's track: a bevelled strip under it.
void AddSliderTrack(MessageDialog* dialog, float x, float y, float width, float height)
{
    ImageTemplate track;
    track.base.record = PlacedRecord(0, kControlImage, x, y, width, height);
    // The track is only a backdrop for the slider, so it takes neither input nor hover.
    track.base.record.style = kStyleNoInput | kStyleNoHover;
    track.fields.panelKind = 6;
    track.fields.panelColour = kSliderTrackColour;
    if (auto* control = CreateObject<ImageControl>(track))
        dialog->AddControl(control);
}

} // namespace

ControlRecord PlacedRecord(int32_t id, int32_t type, float x, float y, float width, float height)
{
    // Starts from all zeros, so a caller sets only the style or layer it needs. The id and type
    // are narrowed to 16 bits: an id of 65537 would be stored as 1.
    ControlRecord r{};
    r.id = uint16_t(id);
    r.type = uint16_t(type);
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

void AddDialogLabel(MessageDialog* dialog, int32_t id, const char* text, float x, float y, float width, float height)
{
    if (!dialog)
        return;
    // Unlike AddDialogEditField, this leaves the template's editable and maxLength fields at their
    // defaults.
    EditTemplate label;
    label.base.record = PlacedRecord(id, kControlEditField, x, y, width, height);
    label.text = text;
    if (auto* control = CreateObject<EditField>(label))
        dialog->AddControl(control);
}

void SetDialogLabel(MessageDialog* dialog, int32_t id, const char* text)
{
    // A null dialog, an unknown id and a control of another class all end as null here, and the
    // call then does nothing.
    if (auto* label = dialog ? dynamic_cast<EditField*>(dialog->FindControl(id)) : nullptr)
        label->SetText(text);
}

Slider* AddDialogSlider(MessageDialog* dialog, int32_t id, const char* bag, int32_t count, float x, float y,
                        float width)
{
    if (!dialog)
        return nullptr;
    // The right arrow's left edge, measured from x. With a width of 0.25 it is 0.234375, and the
    // strip between the arrows is 0.21875 wide. The width must exceed two arrows (0.03125) for any
    // track to remain.
    const float trackEnd = width - kDialogSliderArrowWidth;
    AddSliderTrack(dialog, x + kDialogSliderArrowWidth, y, trackEnd - kDialogSliderArrowWidth,
                   kDialogSliderArrowHeight);
    SliderTemplate slider;
    slider.base.record = PlacedRecord(id, kControlSlider, x, y, 0.0f, 0.0f);
    slider.base.record.layer = 1;
    slider.base.record.style = kStyleHitAnywhere;
    slider.base.imageBagName = bag;
    SSliderFields& f = slider.fields;
    // A count of 0 or less becomes 1, so the slider has at least one position.
    f.count = count < 1 ? 1 : count;
    f.pageStep = 1;
    f.horizontal = 1;
    f.arrowKeys = 1;
    f.noTrackFrame = 1;
    f.arrow1Up = 0, f.arrow1Down = 1, f.arrow2Up = 2, f.arrow2Down = 3;
    f.trackFrame = 0; // sizes the slider to the arrows' height; no frame is drawn
    f.thumbFrame = kSliderThumbFrame;
    // These offsets count from the slider's own left edge, not the dialog's: the thumb's range
    // starts where the left arrow ends and stops where the right one begins.
    f.trackFrameX = f.trackStartX = kDialogSliderArrowWidth;
    f.trackEndX = f.arrow2X = trackEnd;
    // Centres the taller thumb on the arrows: (16 - 24) / 2 is -4 rows of 768, so it stands out
    // four rows above and below them.
    f.thumbY = (kDialogSliderArrowHeight - kSliderThumbHeight) / 2.0f;
    auto* control = CreateObject<Slider>(slider);
    if (control)
        dialog->AddControl(control);
    // Null when the slider could not be created, so a caller must check before using it.
    return control;
}

void AddDialogButton(MessageDialog* dialog, int32_t id, const char* bag, int32_t up, int32_t down, float x, float y,
                     float width, float height)
{
    if (!dialog)
        return;
    ButtonTemplate button;
    button.base.record = PlacedRecord(id, kControlButton, x, y, width, height);
    button.base.imageBagName = bag;
    button.fields.upFrame = int16_t(up);
    button.fields.downFrame = int16_t(down);
    if (auto* control = CreateObject<Button>(button))
        dialog->AddControl(control);
}

void AddDialogImage(MessageDialog* dialog, int32_t id, const char* bag, int32_t frame, float x, float y, float width,
                    float height)
{
    if (!dialog)
        return;
    ImageTemplate image;
    image.base.record = PlacedRecord(id, kControlImage, x, y, width, height);
    image.base.record.style = kStyleNoHover;
    image.base.imageBagName = bag;
    image.fields.frame = int16_t(frame);
    if (auto* control = CreateObject<ImageControl>(image))
        dialog->AddControl(control);
}

void AddDialogEditField(MessageDialog* dialog, int32_t id, const char* text, int32_t maxLength, float x, float y,
                        float width, float height)
{
    if (!dialog)
        return;
    EditTemplate field;
    field.base.record = PlacedRecord(id, kControlEditField, x, y, width, height);
    field.fields.editable = 1;
    field.fields.maxLength = maxLength;
    field.text = text;
    if (auto* control = CreateObject<EditField>(field))
        dialog->AddControl(control);
}
