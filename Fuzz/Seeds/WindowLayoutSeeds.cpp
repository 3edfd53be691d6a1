// Seeds of the window layout reader: layouts of every control type written by the tests' layout
// writer, and the damaged forms the tests use.
#include "Seeds/Seeds.h"

#include "Support/WindowLayoutWriter.h"

#include <cstring>

namespace {

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

WindowLayoutFile EveryType()
{
    WindowLayoutFile layout;
    layout.header.width = 0.5f;
    layout.header.height = 0.4f;
    layout.header.movable = 1;
    LayoutControl& button = layout.Add(kControlButton, 100, 0.01f, 0.02f, 0.1f, 0.05f);
    button.helpText = "Press";
    button.ownText = "Caption";
    button.As<SButtonFields>().hotKeys[0] = 'A';
    layout.Add(kControlImage, 200, 0.0f, 0.0f, 0.5f, 0.4f).As<SImageFields>().panelKind = 6;
    // The remaining types share one loop: the type number makes each id different, and its
    // remainder by 3 spreads the controls over layers 0 to 2.
    for (const uint16_t type : {kControlEditField, kControlListBox, kControlTextLink, kControlCheckBox,
                                kControlSlider, kControlMovie, kControlMapOverview}) {
        LayoutControl& other = layout.Add(type, uint16_t(300 + type), 0.1f, 0.1f, 0.1f, 0.1f);
        other.ownText = "Text";
        other.record.layer = int8_t(type % 3);
    }
    return layout;
}

} // namespace

SeedSet WindowLayoutFileSeeds()
{
    const std::vector<uint8_t> every = EveryType().Bytes();
    // Works on a new copy of the full layout each time, so damages do not add up. Nothing checks
    // the offset: four bytes must remain from there on.
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = every;
        std::memcpy(&bytes[at], &value, 4);
        return Text(bytes);
    };
    // The first control comes after the 4-byte begin tag, the window header and 4 more bytes. The
    // damaged seeds count from here, with the type at 4 and the length at 12, so a change to the
    // header's size is followed by itself, but a change to the control record is not.
    const size_t firstControl = 4 + sizeof(SWindowHeader) + 4;
    return {
        {"empty-window", Text(WindowLayoutFile().Bytes())},
        {"every-type", Text(every)},
        {"damaged-begin-tag", withInt(0, 1999)},
        {"damaged-type", withInt(firstControl + 4, 3)},
        {"damaged-length", withInt(firstControl + 12, 1 << 30)},
        {"damaged-cut", Text(std::vector<uint8_t>(every.begin(), every.begin() + long(every.size() / 2)))},
    };
}
