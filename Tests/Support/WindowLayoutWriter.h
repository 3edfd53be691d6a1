#pragma once
// Builds window layout files (".win") for tests, seeds and the generated content: the header and
// a list of controls, each with its keyed blocks and record, written as the game reads them.

#include "Engine/UI/LayoutRecords.h"

#include <cstdint>
#include <string>
#include <vector>

struct LayoutControl {
    ControlRecord record;
    std::string helpText;       // empty: none
    std::string imageBagName;   // empty: none
    std::string ownText;        // caption, edit text or label; empty: none
    std::vector<uint8_t> fields; // the type's own bytes (record size - 95), zero when left empty

    // The type's own fields as a struct of its record.
    template <typename Fields>
    Fields& As()
    {
        fields.resize(sizeof(Fields), 0);
        return *reinterpret_cast<Fields*>(fields.data());
    }
};

struct WindowLayoutFile {
    SWindowHeader header = {};
    std::vector<LayoutControl> controls;

    WindowLayoutFile();
    // A control of the type with that id and rectangle, appended; the reference stays valid until
    // the next one is added.
    LayoutControl& Add(uint16_t type, uint16_t id, float x, float y, float width, float height);
    std::vector<uint8_t> Bytes() const;
};
