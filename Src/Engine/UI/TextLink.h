#pragma once
// An invisible, clickable rectangle laid over a piece of text that a window draws with
// DrawLinkText: the text is drawn in a link colour, turns to a hover colour while the pointer rests
// on it, and a press on it produces 202 with the link's id.

#include "Engine/UI/Control.h"

class Font;

// Flag of DrawLinkText: the link covers the whole given box instead of the text.
constexpr int32_t kLinkWholeBox = 0x20;

using LinkClickCallback = void (*)(int32_t firstValue, int32_t secondValue);

#pragma pack(push, 1)
// The text link's own fields, bytes 95..138 of its record.
struct STextLinkFields {
    int32_t reserved0;
    int32_t reserved1;
    int16_t reserved2;
    uint16_t targetId;
    uint16_t firstValue;
    uint16_t secondValue;
    int16_t hotKeys[4];
    uint8_t reserved3[20];
};
#pragma pack(pop)
static_assert(kControlCommonSize + sizeof(STextLinkFields) == 139);
static_assert(kControlCommonSize + offsetof(STextLinkFields, targetId) == 105);
static_assert(kControlCommonSize + offsetof(STextLinkFields, hotKeys) == 111);

struct TextLinkTemplate {
    ControlTemplate base;
    STextLinkFields fields = {};
};

class TextLink : public Control {
public:
    explicit TextLink(const uint8_t* record);
    explicit TextLink(const TextLinkTemplate& source);

    int32_t HandleEvent(UIEvent& event) override;
    void OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover) override;
    void OnMouseLeave() override;
    void Draw() override;

    int32_t GetHoverStart() const { return mHoverStart; }

    STextLinkFields fields = {};

private:
    int32_t mHoverStart = 0;
    LinkClickCallback mClickCallback = nullptr;
};

// The id of the link under the pointer (-1: none).
extern int32_t giHighlightedLink;

// Draws the text in the colour (the hover colour while its link is highlighted; 0 gives the
// defaults) and, once per link id, adds a text link over it to the window.
void DrawLinkText(Window* window, Font* font, const char* text, float x, float y, float width, float height,
                  int32_t horizontal, int32_t vertical, int32_t flags, const char* helpText, int32_t linkId,
                  uint32_t colour, uint32_t hoverColour);
// The same with one colour for both states.
void DrawLinkTextOneColour(Window* window, Font* font, const char* text, float x, float y, float width, float height,
                           int32_t horizontal, int32_t vertical, int32_t flags, const char* helpText, int32_t linkId,
                           uint32_t colour);
// No link is highlighted any more.
void ResetLinkHighlight();
