/*
 * Saves a flat and a painted ground and assembles older layouts of the same block, then damages
 * them. Form captures what the ground writes, while PerCellBlock puts the oldest layout together
 * by hand. The two-byte form and most damaged ones are cut from the painted block at computed
 * offsets, which hold only for its 33 by 33 size.
 */
#include "Seeds/Seeds.h"

#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <cstring>

namespace {

std::string Form(Ground& ground)
{
    return WrittenThroughStream([&](int32_t slot) { ground.SaveBlock(slot, nullptr, 200); });
}

void AppendInt(std::string& bytes, int32_t value)
{
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}

// The older per-cell layout of a 32 × 32 map: 1,024 entries per array, one-byte records.
std::string PerCellBlock()
{
    constexpr int32_t kCount = 32 * 32;
    std::string b;
    // Six integers make the 24-byte head, with the two sizes at bytes 8 and 12; the size edits in
    // the seed list use the same places.
    for (int32_t value : {11001, 3002, 32, 32, 11002, 11003})
        AppendInt(b, value);
    for (int32_t n = 0; n < kCount; ++n) {
        const float h = float(n % 33) * 4.0f;
        b.append(reinterpret_cast<const char*>(&h), 4);
    }
    // From here each tag announces the array behind it, so tags and arrays must keep this order
    // and each array its 1,024 entries.
    AppendInt(b, 11501);
    b.append(kCount, '\2');
    AppendInt(b, 11502);
    b.append(kCount, '\1');
    AppendInt(b, 11593);
    b.append(kCount, char(0x81));
    for (int32_t tag : {11594, 11506}) AppendInt(b, tag);
    b.append(kCount, '\0');
    AppendInt(b, 11507);
    b.append(kCount, '\0');
    AppendInt(b, 11004);
    b.append(kCount, '\0');
    AppendInt(b, 11005);
    b.append(4, '\0');
    AppendInt(b, 11006);
    AppendInt(b, 11010);
    return b;
}

} // namespace

SeedSet GroundBlockLoadSeeds()
{
    World world;
    Ground ground;
    ground.Create(17, 17, nullptr);
    const std::string flat = Form(ground);

    ground.Create(33, 33, nullptr);
    float* heights = ground.GetHeightField()[0];
    // Height is column times row times 0.5: column 10 in row 4 gets 20. The first row and column
    // stay at 0.
    for (int32_t v = 0; v < 34 * 34; ++v)
        heights[v] = float((v % 34) * (v / 34)) * 0.5f;
    // These 40 vertices run from column 32 of row 2 to column 3 of row 4, so the water wraps over
    // row ends.
    for (int32_t v = 100; v < 140; ++v) {
        heights[v] = 0.0f;
        ground.GetGroundTypeMap()[v] = 0;
        ground.GetVertexRecords()[v].SetWaterCode(GroundVertexInfo::kWater);
    }
    ground.GetVertexRecords()[300].SetWaterCode(GroundVertexInfo::kRiver);
    ground.GetLodBiasMap()[300] = 196;
    // Comes after all direct edits of heights, types and water, and before the trees are added.
    ground.Build(1);
    ground.AddTrees(3, 4, 7, 3);
    ground.AddTrees(20, 18, 12, 6);
    const std::string painted = Form(ground);

    // Offsets in the painted form: the record format tag after the heights and two byte layers;
    // the first presence byte after the records and the three byte layers with their tags.
    const size_t records = 24 + 1156 * 4 + 4 + 1156 + 4 + 1156;
    // For this size records is 6968 and trees 13928; a change to the layout or the 33 by 33 ground
    // moves both.
    const size_t trees = records + 4 + 1156 * 3 + 4 + 4 + 1156 + 4 + 1156 + 4 + 1156 + 4;
    std::string twoByteRecords = painted.substr(0, records + 4);
    // Keeps the first two bytes of each three-byte record, which shortens the array from 3,468 to
    // 2,312 bytes.
    for (int32_t v = 0; v < 1156; ++v)
        twoByteRecords += painted.substr(records + 4 + size_t(v) * 3, 2);
    // Appends everything behind the original records, then changes the format tag to match the
    // shorter ones.
    twoByteRecords = WithInt(twoByteRecords + painted.substr(records + 4 + 1156 * 3), records, 11600);
    std::string presenceTwo = painted;
    presenceTwo[trees] = 2;
    // The large head claims 1,024 for one size but ends after its 24 bytes, so none of the
    // announced heights follow.
    return {
        {"flat-17", flat},
        {"painted-33", painted},
        {"two-byte-records-33", twoByteRecords},
        {"per-cell-32", PerCellBlock()},
        {"damaged-truncated", Truncated(painted, painted.size() - 300)},
        {"damaged-size", WithInt(painted, 8, 1025)},
        {"damaged-large-head", Truncated(WithInt(flat, 12, 1024), 24)},
        {"damaged-record-format", WithInt(painted, records, 11602)},
        {"damaged-presence", presenceTwo},
    };
}
