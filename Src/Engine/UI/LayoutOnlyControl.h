#pragma once
// Stand-in for the control types still to come (the map overview): read from a layout with their
// record and own text, they keep the common record and answer the common input and commands, but
// draw nothing and take none of their type's own commands.

#include "Engine/UI/Control.h"

class LayoutOnlyControl : public Control {
public:
    // The record read from a layout (its size is the type's); takes the heap text of the type's
    // own keyed block.
    LayoutOnlyControl(const uint8_t* record, char* ownText);
    ~LayoutOnlyControl() override;

    const char* GetOwnText() const { return mOwnText; }

private:
    char* mOwnText = nullptr;
};
