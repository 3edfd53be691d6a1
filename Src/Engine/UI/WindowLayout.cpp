// Reading a window layout file: the tags, the window header and the control list with each
// control's keyed blocks and record. Every tag, key and length is checked against the bytes there;
// a damaged file ends the program with a message naming it.
#include "Engine/UI/Window.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/LayoutControlSlot.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MovieControl.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/TextLink.h"

#include <cstring>
#include <vector>

// While this is empty, MakeControl builds a plain Control for a map overview.
LayoutControlMaker gpfnMakeMapOverviewControl = nullptr;

namespace {

// Set before the file is read and then overwritten by the header's own layer, so it lasts only
// when the layout is refused before its header.
constexpr int32_t kWindowLayer = 20;

// A cursor over the file's bytes; any read past the end fails it for good.
struct LayoutCursor {
    const uint8_t* bytes;
    int32_t size;
    int32_t position = 0;
    bool failed = false;

    // Copies count bytes and moves on, or leaves the destination untouched and marks the cursor as
    // failed. Since the mark is never taken back, a chain of reads can be checked once at its end.
    bool Read(void* destination, int32_t count)
    {
        // Comparing with the bytes left, instead of adding count to position, cannot overflow on a
        // huge count from a damaged file.
        if (failed || count < 0 || count > size - position) {
            failed = true;
            return false;
        }
        std::memcpy(destination, bytes + position, size_t(count));
        position += count;
        return true;
    }
    bool Int(int32_t& value) { return Read(&value, 4); }
    // Also false when an earlier read failed, even if that failure was not looked at.
    bool Expect(int32_t tag)
    {
        int32_t value = 0;
        if (!Int(value) || value != tag)
            failed = true;
        return !failed;
    }
    // A keyed block of that key: a string of n bytes (its terminating zero counted), always
    // terminated here; a length of 0 gives none.
    bool KeyedText(int32_t key, char** text)
    {
        *text = nullptr;
        int32_t length = 0;
        // The length is checked against the bytes left before memory is allocated, so a damaged
        // length cannot ask for more than the file holds.
        if (!Expect(key) || !Int(length) || length < 0 || length > size - position) {
            failed = true;
            return false;
        }
        // An empty block is a success with a null text, so callers must tell failure by the result
        // and not by the pointer.
        if (length == 0)
            return true;
        // The extra byte holds a zero even if the file's string lacks one: a block of 6 bytes
        // takes 7. The caller owns the copy.
        auto* copy = static_cast<char*>(AllocateMemory(length + 1));
        if (!copy) {
            failed = true;
            return false;
        }
        Read(copy, length);
        copy[length] = 0;
        *text = copy;
        return true;
    }
};

// FatalError may return, so callers must still leave the window empty and report failure.
void Refuse(const char* fileName)
{
    char message[512];
    FormatText(message, int32_t(sizeof message), GetText(85), fileName ? fileName : "");
    FatalError(message);
}

// Three types take ownText over. The other types that return from the switch ignore it, which
// relies on ControlOwnBlockKey giving a key to just those three, so that the text is null for the
// rest. A new type with a text block needs a change in both places.
Control* MakeControl(int32_t type, const uint8_t* record, char* ownText)
{
    switch (type) {
    case kControlButton:
        return CreateObject<Button>(record, ownText);
    case kControlImage:
        return CreateObject<ImageControl>(record);
    case kControlEditField:
        return CreateObject<EditField>(record, ownText);
    case kControlListBox:
        return CreateObject<ListBox>(record);
    case kControlSlider:
        return CreateObject<Slider>(record);
    case kControlTextLink:
        return CreateObject<TextLink>(record);
    case kControlCheckBox:
        return CreateObject<CheckBox>(record, ownText);
    case kControlMovie:
        return CreateObject<MovieControl>(record);
    default:
        break;
    }
    // Nothing below takes the text, so it is released here.
    FreeAndNull(ownText);
    if (type == kControlMapOverview && gpfnMakeMapOverviewControl)
        return gpfnMakeMapOverviewControl(record);
    SControlRecord common;
    std::memcpy(&common, record, sizeof common);
    Control* control = CreateObject<Control>(nullptr);
    if (control)
        control->InitFromRecord(ControlRecordFromFile(common));
    return control;
}

} // namespace

// The length of a control's whole record in the file, common part included: a text link has 95
// common bytes and 44 of its own, 139 in all. A wrong number would shift every read after that
// record. 0 means the type is unknown, and ReadLayout then refuses the file.
int32_t ControlRecordSize(int32_t typeCode)
{
    switch (typeCode) {
    case kControlButton: return 165;
    case kControlEditField: return 145;
    case kControlImage: return 137;
    case kControlListBox: return 303;
    case kControlTextLink: return 139;
    case kControlCheckBox: return 161;
    case kControlSlider: return 227;
    case kControlMovie: return 135;
    case kControlMapOverview: return 96;
    default: return 0;
    }
}

// The key of the extra text block that follows the record of some types; 0 means the file has no
// such block, and ReadLayout goes straight on to the end tag.
int32_t ControlOwnBlockKey(int32_t typeCode)
{
    switch (typeCode) {
    case kControlButton: return kLayoutKeyCaption;
    case kControlEditField: return kLayoutKeyEditText;
    case kControlCheckBox: return kLayoutKeyCheckLabel;
    default: return 0;
    }
}

namespace {

// The fields the file's control record and the native one share, copied one by one: the packed
// record is never used in place.
template <typename From, typename To>
void CopyControlFields(const From& in, To& out)
{
    // Serves both directions, so a field added here must exist in both records. One that is left
    // out keeps its default on loading and is written as 0.
    out.id = in.id;
    out.type = in.type;
    out.layer = in.layer;
    out.group = in.group;
    out.x = in.x;
    out.y = in.y;
    out.width = in.width;
    out.height = in.height;
    out.hitX = in.hitX;
    out.hitY = in.hitY;
    out.hitWidth = in.hitWidth;
    out.hitHeight = in.hitHeight;
    out.alignH = in.alignH;
    out.alignV = in.alignV;
    out.pressSound = in.pressSound;
    out.releaseSound = in.releaseSound;
    out.hoverSound = in.hoverSound;
    out.leaveSound = in.leaveSound;
    out.style = in.style;
    out.font = in.font;
    out.colour = in.colour;
    out.hoverColour = in.hoverColour;
    out.helpTextNumber = in.helpTextNumber;
    out.layerBreak = in.layerBreak;
    out.userValue = in.userValue;
}

} // namespace

ControlRecord ControlRecordFromFile(const SControlRecord& in)
{
    ControlRecord out;
    CopyControlFields(in, out);
    return out;
}

SControlRecord ControlRecordToFile(const ControlRecord& in)
{
    // Zeroed first, so that bytes the copy does not set have a fixed value in the file.
    SControlRecord out = {};
    CopyControlFields(in, out);
    return out;
}

void Window::LoadLayout(float x, float y, const char* fileName)
{
    std::vector<uint8_t> bytes;
    if (gptPackSystem) {
        // A missing file or a short read ends the program in the pack system.
        const int32_t id = PackSystem::HashName(fileName);
        if (!gptPackSystem->Contains(id, 1))
            return;
        {
            const int32_t size = gptPackSystem->GetEntrySize(id);
            bytes.resize(size_t(size > 0 ? size : 0));
            gptPackSystem->PushPosition();
            gptPackSystem->OpenEntry(id, 0);
            const int32_t got = size > 0 ? gptPackSystem->Read(bytes.data(), size) : 0;
            gptPackSystem->PopPosition();
            // Cut to what was really read, so that a short read runs into the end of the bytes
            // instead of being parsed as zeros.
            bytes.resize(size_t(got > 0 ? got : 0));
        }
    }
    // Without a pack system the buffer is empty, and ReadLayout refuses it like a damaged file.
    ReadLayout(bytes.data(), int32_t(bytes.size()), x, y, fileName);
}

bool Window::LoadLayoutIfPresent(float x, float y, const char* fileName)
{
    // Asks first because LoadLayout treats a missing file as fatal.
    if (!gptPackSystem || !gptPackSystem->HasFile(fileName, 0, nullptr))
        return false;
    LoadLayout(x, y, fileName);
    return true;
}

void Window::LoadLayoutCentred(const char* fileName)
{
    LoadLayout(0.0f, 0.0f, fileName);
    // Possible only after loading, which sets the design size: a window 0.6 wide gets x = (1 -
    // 0.6) * 0.5 = 0.2.
    header.x = (1.0f - designWidth) * 0.5f;
    header.y = (1.0f - designHeight) * 0.5f;
}

// Clears the window, then reads the begin tag, the header and the controls tag, and then one
// control after another until the list end tag. That tag is the only way to success; running out
// of bytes, even neatly between two controls, refuses the file.
bool Window::ReadLayout(const uint8_t* bytes, int32_t size, float x, float y, const char* fileName)
{
    RemoveAllControls();
    // The name may be the window's own (a window loading the layout it is named after).
    char name[sizeof layoutName];
    CopyTextBounded(name, fileName ? fileName : "", int32_t(sizeof name) - 1);
    std::memcpy(layoutName, name, sizeof layoutName);
    fileName = layoutName;
    // The links to neighbouring windows are dropped without telling those neighbours, so a window
    // must not be in a window list while it loads. It also comes out hidden, disabled and not
    // modal.
    above = below = nullptr;
    visible = enabled = 0;
    header = {};
    header.layer = kWindowLayer;
    modal = 0;

    LayoutCursor in{bytes, bytes ? size : 0};
    if (!in.Expect(kLayoutTagBegin) || !in.Read(&header, int32_t(sizeof header)) ||
        !in.Expect(kLayoutTagControls)) {
        Refuse(fileName);
        return false;
    }
    // The caller's position replaces the one in the file, while the size stays as read and is kept
    // as the design size that SetRect hands to the controls.
    header.x = x;
    header.y = y;
    designWidth = header.width;
    designHeight = header.height;

    std::vector<uint8_t> record;
    for (;;) {
        int32_t tag = 0, type = 0;
        if (!in.Int(tag))
            break;
        if (tag == kLayoutTagListEnd)
            return true;
        if (!in.Int(type))
            break;
        const int32_t recordSize = ControlRecordSize(type);
        // The length of an unknown type's record is not known, so it cannot be skipped and the
        // whole file is refused.
        if (recordSize == 0) {
            in.failed = true;
            break;
        }
        char* helpText = nullptr;
        char* bagName = nullptr;
        char* ownText = nullptr;
        record.assign(size_t(recordSize), 0);
        // The order is that of the file: help text, image bag name, record, then the type's own
        // text if it has one, then the end tag. The first failure stops the chain.
        bool good = in.KeyedText(kLayoutKeyHelpText, &helpText) && in.KeyedText(kLayoutKeyImageBag, &bagName) &&
                    in.Read(record.data(), recordSize);
        const int32_t ownKey = ControlOwnBlockKey(type);
        if (good && ownKey)
            good = in.KeyedText(ownKey, &ownText);
        good = good && in.Expect(kLayoutTagControlEnd);
        if (!good) {
            // No control exists yet to own the texts, so they are released here.
            FreeAndNull(helpText);
            FreeAndNull(bagName);
            FreeAndNull(ownText);
            break;
        }
        // The class is that of the code before the record; the record says the same.
        const uint16_t code = uint16_t(type);
        std::memcpy(record.data() + offsetof(SControlRecord, type), &code, sizeof code);
        Control* control = MakeControl(type, record.data(), ownText);
        if (!control) {
            FreeAndNull(helpText);
            FreeAndNull(bagName);
            break;
        }
        // The control takes both texts over, and it does so before AddControl, so they are in
        // place when it is attached to the window.
        control->TakeLayoutTexts(helpText, bagName);
        AddControl(control);
    }
    // A refused layout leaves no half of its controls behind.
    RemoveAllControls();
    Refuse(fileName);
    return false;
}
