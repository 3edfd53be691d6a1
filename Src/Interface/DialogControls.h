#pragma once
// Controls that dialog builders add to the message dialog below its text: a line of text, a
// horizontal slider on its bevelled track, a button with an image bag's frames, and an image.

#include "Engine/UI/LayoutRecords.h"

#include <cstdint>

class MessageDialog;
class Slider;

// The sliders' pieces in their image bag (sizes in 768 screen rows): the arrows (frames 0 to 3,
// 16 square), the thumb (frame 4, 24 tall).
constexpr float kDialogSliderArrowWidth = 16.0f / 1024.0f;
constexpr float kDialogSliderArrowHeight = 16.0f / 768.0f;

// The record of a control of that id and type at the place (relative to its window), all else 0.
ControlRecord PlacedRecord(int32_t id, int32_t type, float x, float y, float width, float height);

// A line of text (an edit field that is not edited) with that id (0: none).
void AddDialogLabel(MessageDialog* dialog, int32_t id, const char* text, float x, float y, float width, float height);
// The label's text, when the dialog has that label.
void SetDialogLabel(MessageDialog* dialog, int32_t id, const char* text);
// A horizontal slider of `count` positions from x, `width` wide, its arrows and thumb from the bag,
// on a bevelled track; it stands at position 0.
Slider* AddDialogSlider(MessageDialog* dialog, int32_t id, const char* bag, int32_t count, float x, float y,
                        float width);
// A button showing the bag's frames `up` and `down`.
void AddDialogButton(MessageDialog* dialog, int32_t id, const char* bag, int32_t up, int32_t down, float x, float y,
                     float width, float height);
// An image control showing the bag's frame, scaled to its box.
void AddDialogImage(MessageDialog* dialog, int32_t id, const char* bag, int32_t frame, float x, float y, float width,
                    float height);
// An editable one-line field holding `text`, at most `maxLength` characters.
void AddDialogEditField(MessageDialog* dialog, int32_t id, const char* text, int32_t maxLength, float x, float y,
                        float width, float height);
