#include "Seeds/Seeds.h"

#include "Engine/Core/FlexArray.h"

namespace {

// The first byte picks the target's layout: 0 fixed 8-byte records with orders 1 to 3, 1 fixed
// 4-byte records without orders, 2 fixed 12-byte slots read from 4-byte records with order 1,
// 3 variable records with orders 1 and 2.
std::string Form(uint8_t layout, flexarray& collection)
{
    return std::string(1, char(layout)) + WrittenThroughStream([&](int32_t slot) { collection.Save(slot, 0); });
}

} // namespace

SeedSet FlexArrayLoadSeeds()
{
    flexarray ordered(1, 8, 4, 4, 1, 1, 1);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t record[2] = {i, i * 100};
        ordered.AddRecord(record, 8, 50 - i * 10, i % 2);
    }
    ordered.RemoveRecord(2);
    const std::string orderedForm = Form(0, ordered);

    flexarray plain(1, 4, 4, 4, 0, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        plain.AddRecord(&i, 4, 0, 0);

    flexarray older(1, 4, 4, 4, 1, 0, 0);
    for (int32_t i = 0; i < 3; ++i)
        older.AddRecord(&i, 4, 0, 0);

    flexarray variable(0, 6, 4, 4, 1, 1, 0);
    const std::string lengths[] = {"", "hello", std::string(300, 'v')};
    for (const std::string& data : lengths)
        variable.AddRecord(data.data(), int32_t(data.size()), int32_t(data.size()), 0);

    flexarray cleared(1, 8, 4, 4, 1, 1, 1);
    cleared.AddRecord(nullptr, 8, 0, 0);
    cleared.ClearAll();

    // Offsets in the ordered form (after the layout byte): the header's capacity, order 1's head,
    // and the next link of id 1 in order 1.
    const size_t capacity = 1 + 16;
    const size_t order1Head = 1 + 28 + 12 + 4;
    const size_t order1Next = 1 + 28 + 12 + 12 + 12 + 8;
    return {
        {"fixed-with-orders", orderedForm},
        {"fixed-without-orders", Form(1, plain)},
        {"older-shorter-records", Form(2, older)},
        {"variable-records", Form(3, variable)},
        {"cleared", Form(0, cleared)},
        {"damaged-huge-capacity", WithInt(orderedForm, capacity, 0x7FFFFFFF)},
        {"damaged-head", WithInt(orderedForm, order1Head, 0)},
        {"damaged-link", WithInt(orderedForm, order1Next, 1)},
        {"damaged-truncated", Truncated(orderedForm, orderedForm.size() - 3)},
    };
}
