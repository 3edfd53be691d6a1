/*
 * Puts a window description into the byte order of a layout file: a begin tag, the header, then
 * the control list between its own tags. Bytes does the assembly with the small append helpers,
 * and it only reads the description, so it can be called again after more controls are added.
 */
#include "Support/WindowLayoutWriter.h"

#include <algorithm>
#include <cstring>

namespace {

void Append(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    const size_t at = out.size();
    out.resize(at + count);
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (count)
        std::memcpy(out.data() + at, bytes, count);
}

void Int(std::vector<uint8_t>& out, int32_t value)
{
    Append(out, &value, 4);
}

// The length includes the closing zero: "OK" is written as the key, 3 and three bytes. An empty
// text is the key and a 0.
void Keyed(std::vector<uint8_t>& out, int32_t key, const std::string& text)
{
    Int(out, key);
    if (text.empty()) {
        Int(out, 0);
        return;
    }
    Int(out, int32_t(text.size() + 1));
    Append(out, text.c_str(), text.size() + 1);
}

} // namespace

WindowLayoutFile::WindowLayoutFile()
{
    header.width = 1.0f;
    header.height = 1.0f;
    header.layer = 10;
}

LayoutControl& WindowLayoutFile::Add(uint16_t type, uint16_t id, float x, float y, float width, float height)
{
    LayoutControl control;
    control.record.type = type;
    control.record.id = id;
    control.record.x = x;
    control.record.y = y;
    control.record.width = width;
    control.record.height = height;
    controls.push_back(control);
    return controls.back();
}

std::vector<uint8_t> WindowLayoutFile::Bytes() const
{
    std::vector<uint8_t> out;
    Int(out, kLayoutTagBegin);
    Append(out, &header, sizeof header);
    Int(out, kLayoutTagControls);
    for (const LayoutControl& control : controls) {
        const int32_t type = control.record.type;
        Int(out, kLayoutTagControlBegin);
        Int(out, type);
        Keyed(out, kLayoutKeyHelpText, control.helpText);
        Keyed(out, kLayoutKeyImageBag, control.imageBagName);
        const SControlRecord common = ControlRecordToFile(control.record);
        Append(out, &common, sizeof common);
        // The subtraction runs only for records larger than the common part, so the size cannot
        // wrap around.
        std::vector<uint8_t> own(size_t(ControlRecordSize(type) > kControlCommonSize ? ControlRecordSize(type) - kControlCommonSize : 0), 0);
        // Extra field bytes are cut off and absent ones stay zero, which keeps the record at its
        // type's size.
        if (!control.fields.empty())
            std::memcpy(own.data(), control.fields.data(), std::min(own.size(), control.fields.size()));
        Append(out, own.data(), own.size());
        // A type whose key is 0 has no such block, and its ownText is not written.
        if (const int32_t key = ControlOwnBlockKey(type))
            Keyed(out, key, control.ownText);
        Int(out, kLayoutTagControlEnd);
    }
    Int(out, kLayoutTagListEnd);
    return out;
}
