#pragma once
// A pressable image with a caption: drawn from its bag's up and down frames, with up to four hot
// keys, its own press and release sounds, toggle and stay-down behaviour, and a press loop that
// follows the mouse until the release.

#include "Engine/UI/Control.h"

enum : uint32_t {
    kStyleSilentButton = 0x400,
};

class Button : public Control {
public:
    // The 165-byte record of a layout and the caption of its keyed block (taken over).
    Button(const uint8_t* record, char* caption);
    explicit Button(const ButtonTemplate& source);
    ~Button() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void Draw() override;
    int32_t Press(UIEvent& event);
    int32_t Click(UIEvent& event);

    const SButtonFields& GetFields() const { return fields; }
    const char* GetCaption() const { return mCaption; }
    // The box the caption is drawn in (screen fractions).
    void GetCaptionBox(float& x, float& y, float& width, float& height) const;

    SButtonFields fields = {};

private:
    bool IsHotKey(intptr_t key) const;
    int32_t RunPressLoop(UIEvent& event);

    char* mCaption = nullptr;
    uint8_t mWasDown = 0;
};
