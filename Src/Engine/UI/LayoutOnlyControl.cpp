/*
 * Builds a control from the common part of a layout record and frees the text it was handed.
 */
#include "Engine/UI/LayoutOnlyControl.h"

#include "Engine/Core/Memory.h"

#include <cstring>

LayoutOnlyControl::LayoutOnlyControl(const uint8_t* bytes, char* ownText) : Control(nullptr), mOwnText(ownText)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    InitFromRecord(ControlRecordFromFile(common));
}

LayoutOnlyControl::~LayoutOnlyControl()
{
    FreeAndNull(mOwnText);
}
