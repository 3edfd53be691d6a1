#pragma once
// The records of a window layout file (".win") as they lie in the file, packed without alignment,
// and the native forms the window and its controls keep. The file's slots for the help text, the
// image bag name, the caption and the parent control are never read as pointers: the strings come
// from their keyed blocks, the parent is set in code.

#include <cstddef>
#include <cstdint>

class Control;

// Tags and keys of the layout file.
enum : int32_t {
    kLayoutTagBegin = 2000,
    kLayoutTagControls = 2001,
    kLayoutTagControlEnd = 2003,
    kLayoutTagListEnd = 2004,
    kLayoutTagControlBegin = 2002, // what our layouts write before a control; any value but 2004 is read
    kLayoutKeyHelpText = 3000,
    kLayoutKeyImageBag = 3001,
    kLayoutKeyCaption = 3002,
    kLayoutKeyEditText = 3003,
    kLayoutKeyCheckLabel = 3009,
};

// Control type codes.
enum : uint16_t {
    kControlButton = 1,
    kControlEditField = 2,
    kControlImage = 4,
    kControlListBox = 8,
    kControlTextLink = 16,
    kControlCheckBox = 32,
    kControlSlider = 64,
    kControlMovie = 128,
    kControlMapOverview = 4096,
};

constexpr int32_t kControlCommonSize = 95;

// The record size of a type code; 0 for a code no control type has.
int32_t ControlRecordSize(int32_t typeCode);
// The key of the type's own keyed block; 0 when it has none.
int32_t ControlOwnBlockKey(int32_t typeCode);

#pragma pack(push, 1)
struct SWindowHeader {
    uint8_t reserved0;
    float x;
    float y;
    float width;
    float height;
    int32_t movable;
    int32_t reserved1;
    int32_t opaque;
    int32_t layer;
    uint8_t reserved2[16];
};
static_assert(sizeof(SWindowHeader) == 49);
static_assert(offsetof(SWindowHeader, movable) == 17);
static_assert(offsetof(SWindowHeader, layer) == 29);

struct SControlRecord {
    uint16_t id;
    uint16_t type;
    int8_t layer;
    uint16_t group;
    float x, y, width, height;
    float hitX, hitY, hitWidth, hitHeight;
    uint8_t alignH, alignV;
    uint8_t pressSound, releaseSound, hoverSound, leaveSound;
    uint8_t reserved0[2];
    uint32_t style;
    uint8_t font;
    uint32_t colour;
    uint32_t hoverColour;
    uint16_t helpTextNumber;
    uint8_t layerBreak;
    uint32_t helpTextSlot;  // 0 in a file
    uint32_t imageBagSlot;  // 0 in a file
    uint32_t parentSlot;    // 0 in a file
    int32_t userValue;
    uint8_t reserved1[16];
};
static_assert(sizeof(SControlRecord) == kControlCommonSize);
static_assert(offsetof(SControlRecord, x) == 7);
static_assert(offsetof(SControlRecord, hitX) == 23);
static_assert(offsetof(SControlRecord, alignH) == 39);
static_assert(offsetof(SControlRecord, style) == 47);
static_assert(offsetof(SControlRecord, font) == 51);
static_assert(offsetof(SControlRecord, helpTextNumber) == 60);
static_assert(offsetof(SControlRecord, helpTextSlot) == 63);
static_assert(offsetof(SControlRecord, userValue) == 75);

// The button's own fields, bytes 95..164 of its record.
struct SButtonFields {
    int16_t upFrame;
    int16_t downFrame;
    int16_t reserved0[2];
    int16_t hotKeys[4];
    float captionX, captionY, captionWidth, captionHeight;
    uint8_t toggle;
    uint8_t stayDown;
    float downShiftY;
    float downShiftX;
    uint8_t pressSound;
    uint8_t releaseSound;
    uint32_t captionSlot; // 0 in a file
    uint16_t captionTextNumber;
    uint8_t reserved1[20];
};
static_assert(kControlCommonSize + sizeof(SButtonFields) == 165);
static_assert(kControlCommonSize + offsetof(SButtonFields, toggle) == 127);
static_assert(kControlCommonSize + offsetof(SButtonFields, pressSound) == 137);
static_assert(kControlCommonSize + offsetof(SButtonFields, captionTextNumber) == 143);

// The image control's own fields, bytes 95..136 of its record.
struct SImageFields {
    int16_t frame;
    int32_t panelKind;
    int32_t reserved0;
    uint32_t panelColour;
    int16_t hotKeys[4];
    int32_t bevel;
    uint8_t reserved1[16];
};
static_assert(kControlCommonSize + sizeof(SImageFields) == 137);
static_assert(kControlCommonSize + offsetof(SImageFields, hotKeys) == 109);
static_assert(kControlCommonSize + offsetof(SImageFields, bevel) == 117);
#pragma pack(pop)

// The common record as a control keeps it (the file's slots are not part of it).
struct ControlRecord {
    uint16_t id = 0;
    uint16_t type = 0;
    int8_t layer = 0;
    uint16_t group = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float hitX = 0, hitY = 0, hitWidth = 0, hitHeight = 0;
    uint8_t alignH = 0, alignV = 0;
    uint8_t pressSound = 0, releaseSound = 0, hoverSound = 0, leaveSound = 0;
    uint32_t style = 0;
    uint8_t font = 0;
    uint32_t colour = 0;
    uint32_t hoverColour = 0;
    uint16_t helpTextNumber = 0;
    uint8_t layerBreak = 0;
    int32_t userValue = 0;
};

// The native common record of a packed one: field by field, the slots left out.
ControlRecord ControlRecordFromFile(const SControlRecord& record);
// The packed record of a native one, slots zero (the layout writers use it).
SControlRecord ControlRecordToFile(const ControlRecord& record);

// A control built in code: its record and the texts it copies.
struct ControlTemplate {
    ControlRecord record;
    const char* helpText = nullptr;
    const char* imageBagName = nullptr;
    Control* parent = nullptr;
};

struct ButtonTemplate {
    ControlTemplate base;
    SButtonFields fields = {};  // captionSlot is not read
    const char* caption = nullptr;
};

struct ImageTemplate {
    ControlTemplate base;
    SImageFields fields = {};
};
