// The ".bty" file: an int32 version, the 207-byte head, the occupancy grid of width x depth cells
// of r x r samples, then from version 1001 on the tail, whose size factor moved with the versions:
// right after the two integers in 1001 and 1002, after the attachment points in 1003, after the
// crop name from 1004 on.
#include "Economy/BuildingType.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"

#include <array>
#include <cstring>

namespace {

// These versions are where the tail changes shape; a file below 1001 has no tail fields.
constexpr int32_t kTailVersion = 1001;
constexpr int32_t kPointsVersion = 1003;
constexpr int32_t kCropVersion = 1004;

// A cell side of 48 samples holds 4 sub-cells of 4 micro-samples, which leaves 3 samples for each.
constexpr int32_t kSamplesPerMicro = 3; // a micro-sample covers 3 x 3 samples
// Two samples share a byte, so a cell takes 48 x 48 / 2 = 1152 bytes.
constexpr int32_t kCellGridBytes = kOccupancyResolution * kOccupancyResolution / 2;

// Attachment y of the two station kinds whose building stands on its own.
constexpr int16_t kServiceTowerAttachY = 129;
constexpr int16_t kMaintenanceAttachY = 157;

// Listed in file order, which must not change. With the version read before them the fields make 4
// + 6 x 30 + 3 + 4 x 4 + 2 x 2 = 207 bytes. The file is packed, while the record has a padding
// byte after resolution, so the head cannot be read as one block.
const VersionedField kTypeHeadFields[] = {
    VERSIONED_TEXT(BuildingType, typeName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingType, className, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingType, modelName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingType, unused94, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingType, secondName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(BuildingType, unused154, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, width, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, depth, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, resolution, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, unused187, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, unused191, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, regionMask, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, unused199, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, attachX, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(BuildingType, attachY, kEveryVersion, kLaterVersions),
};
constexpr VersionedLayout kTypeHeadLayout = MakeVersionedLayout(kTypeHeadFields, sizeof(BuildingType));

// The tail; the file stores the attachment points interleaved ({enabled, x, y} per point), the
// record keeps them as three arrays.
constexpr size_t kTailFieldCount = 3 + 3 * kBuildingAttachPoints + 4;

// Lists the tail in file order. The size factor appears three times with version ranges that do
// not overlap, so one version reads it from one place only. The number of entries must match
// kTailFieldCount: 2 + 1 + 36 + 4 = 43.
constexpr std::array<VersionedField, kTailFieldCount> MakeTailFields()
{
    std::array<VersionedField, kTailFieldCount> fields{};
    size_t n = 0;
    fields[n++] = VERSIONED_FIELD(BuildingType, unusedTail, kTailVersion, kLaterVersions);
    fields[n++] = VERSIONED_FIELD(BuildingType, notInPlacementList, kTailVersion, kLaterVersions);
    // The last version of a range is included, so this entry serves 1001 and 1002.
    fields[n++] = VERSIONED_FIELD(BuildingType, sizeFactor, kTailVersion, kPointsVersion - 1);
    for (uint32_t i = 0; i < uint32_t(kBuildingAttachPoints); ++i) {
        fields[n++] = {"attachEnabled", uint32_t(offsetof(BuildingType, attachEnabled)) + i, 1, kPointsVersion,
                       kLaterVersions, false};
        // The coordinates are two bytes wide, hence 2 * i: point 3 lies 6 bytes into its array.
        fields[n++] = {"attachPointX", uint32_t(offsetof(BuildingType, attachPointX)) + 2 * i, 2, kPointsVersion,
                       kLaterVersions, false};
        fields[n++] = {"attachPointY", uint32_t(offsetof(BuildingType, attachPointY)) + 2 * i, 2, kPointsVersion,
                       kLaterVersions, false};
    }
    fields[n++] = VERSIONED_FIELD(BuildingType, sizeFactor, kPointsVersion, kCropVersion - 1);
    fields[n++] = VERSIONED_TEXT(BuildingType, cropName, kCropVersion, kLaterVersions);
    fields[n++] = VERSIONED_FIELD(BuildingType, sizeFactor, kCropVersion, kLaterVersions);
    fields[n++] = VERSIONED_FIELD(BuildingType, reservedTail, kTailVersion, kLaterVersions);
    return fields;
}
constexpr std::array<VersionedField, kTailFieldCount> kTypeTailFields = MakeTailFields();
constexpr VersionedLayout kTypeTailLayout(kTypeTailFields.data(), kTypeTailFields.size(), sizeof(BuildingType));

// The kind (1..4) of a sample, 0 for an empty one.
int32_t SampleKind(const uint8_t* cell, int32_t row, int32_t column)
{
    // Row 1, column 3 gives index 51, which is the low nibble of byte 25. Values above 4 count as
    // empty.
    const int32_t index = row * kOccupancyResolution + column;
    const uint8_t byte = cell[index / 2];
    const int32_t value = index % 2 == 0 ? byte >> 4 : byte & 0x0F;
    return value >= 1 && value <= kOccupancyKinds ? value : 0;
}

} // namespace

// Shrinks each block of 3 x 3 samples to one bit per kind, so a cell becomes 256 bits, or 32
// bytes, in each bitmap. The record must not own bitmaps on entry, because their pointers are
// overwritten without being freed.
bool DecodeOccupancyGrid(BuildingType& type, const uint8_t* grid, int32_t size)
{
    const int32_t cells = int32_t(type.width) * int32_t(type.depth);
    if (!grid || cells <= 0 || size != cells * kCellGridBytes)
        return false;
    const int32_t bitmapBytes = type.BitmapBytes();
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind) {
        type.bitmaps[kind] = static_cast<uint8_t*>(AllocateMemory(bitmapBytes));
        if (!type.bitmaps[kind]) {
            // Releasing covers all four pointers, so those not reached yet must be null, as they
            // are in a zeroed record.
            type.ReleaseBitmaps();
            return false;
        }
        std::memset(type.bitmaps[kind], 0, size_t(bitmapBytes));
        type.present[kind] = 0;
    }
    for (int32_t cell = 0; cell < cells; ++cell) {
        const uint8_t* samples = grid + cell * kCellGridBytes;
        for (int32_t subRow = 0; subRow < 4; ++subRow) {
            for (int32_t subColumn = 0; subColumn < 4; ++subColumn) {
                // Each sub-cell takes two bytes: cell 2, sub-row 1, sub-column 3 starts at 2 x 32
                // + 7 x 2 = 78.
                const int32_t subCellByte = cell * kBitmapBytesPerCell + (subRow * 4 + subColumn) * 2;
                for (int32_t micro = 0; micro < 16; ++micro) {
                    // For sub-row 1, sub-column 3 and micro 6 the block starts at row 3 x (4 + 1)
                    // = 15 and column 3 x (12 + 2) = 42. The largest start is 45, so a block ends
                    // at sample 47 and stays inside its cell.
                    const int32_t top = kSamplesPerMicro * (4 * subRow + micro / 4);
                    const int32_t left = kSamplesPerMicro * (4 * subColumn + micro % 4);
                    uint8_t found = 0;
                    for (int32_t dy = 0; dy < kSamplesPerMicro; ++dy) {
                        for (int32_t dx = 0; dx < kSamplesPerMicro; ++dx) {
                            // One sample is enough to set the bit of its kind, so partly covered
                            // blocks count as covered, and a block with mixed kinds is marked in
                            // several bitmaps.
                            if (const int32_t kind = SampleKind(samples, top + dy, left + dx))
                                found |= uint8_t(1 << (kind - 1));
                        }
                    }
                    // Most significant bit first: micro-rows 0 and 1 in the first byte, 2 and 3 in the second.
                    const uint8_t bit = uint8_t(0x80 >> (micro % 8));
                    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind) {
                        if (found & (1 << kind)) {
                            type.bitmaps[kind][subCellByte + micro / 8] |= bit;
                            type.present[kind] = 1;
                        }
                    }
                }
            }
        }
    }
    // Only after the last cell is it known which kinds occur; the others give up their empty
    // bitmap, and null then stands for absent.
    for (int32_t kind = 0; kind < kOccupancyKinds; ++kind) {
        if (!type.present[kind])
            FreeAndNull(type.bitmaps[kind]);
    }
    return true;
}

// The version picks the fields, and the head gives the grid's size, so the reading order is fixed.
// Decoding comes last: an earlier refusal has at most the temporary grid to free, and a failed
// decode leaves no bitmaps behind.
TypeFileResult BuildingType::ReadFile(const char* path)
{
    TypeFileStream file(path, 0);
    if (!file.IsOpen())
        return TypeFileResult::kNotOpened;
    if (!file.ReadVersion(version) || !file.ReadRecord(kTypeHeadLayout, version, this)) {
        RefuseTypeFile(path, "shorter than its head", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // Only whole cells of 48 x 48 samples tile the bitmaps; other sizes would read outside the grid.
    if (width < 1 || width > kBuildingMaxSide || depth < 1 || depth > kBuildingMaxSide) {
        // Reports the width if it is out of range, otherwise the depth: 9 x 0 cells logs 9.
        RefuseTypeFile(path, "side outside 1..7 cells", width < 1 || width > kBuildingMaxSide ? width : depth);
        return TypeFileResult::kRefused;
    }
    if (resolution != kOccupancyResolution) {
        RefuseTypeFile(path, "grid resolution other than 48", resolution);
        return TypeFileResult::kRefused;
    }
    // A building of 3 x 2 cells needs 6912 bytes; the side limit keeps this at 49 x 1152 = 56448
    // at most.
    const int32_t gridBytes = int32_t(width) * int32_t(depth) * kCellGridBytes;
    auto* grid = static_cast<uint8_t*>(AllocateMemory(gridBytes));
    if (!grid || !file.Read(grid, gridBytes)) {
        FreeAndNull(grid);
        RefuseTypeFile(path, "shorter than its grid", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    if (!file.ReadRecord(kTypeTailLayout, version, this)) {
        FreeAndNull(grid);
        RefuseTypeFile(path, "shorter than its tail", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // Older files have no size factor, and theirs stays 0 from the zeroed record.
    if (version >= kTailVersion && sizeFactor == 0)
        sizeFactor = 1;
    // For these two type names the fixed value replaces the attachment y read from the head.
    if (CompareTextIgnoringCase(typeName, "ServiceTower") == 0)
        attachY = kServiceTowerAttachY;
    else if (CompareTextIgnoringCase(typeName, "Maintenance") == 0)
        attachY = kMaintenanceAttachY;
    const bool decoded = DecodeOccupancyGrid(*this, grid, gridBytes);
    FreeAndNull(grid);
    if (!decoded) {
        RefuseTypeFile(path, "grid cannot be decoded", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // Not stored in the file; the zeroed record would otherwise leave a scale of 0.
    modelScale = 1.0f;
    return TypeFileResult::kRead;
}

// The presence flags are left as they were; only the memory and the pointers go.
void BuildingType::ReleaseBitmaps()
{
    for (uint8_t*& bitmap : bitmaps)
        FreeAndNull(bitmap);
}

// Until this runs, both records point to the same memory, and releasing one would leave the other
// with dangling pointers. Width and depth must already be set, since they give the size.
void BuildingType::DuplicateBitmaps()
{
    const int32_t bytes = BitmapBytes();
    for (uint8_t*& bitmap : bitmaps) {
        if (!bitmap)
            continue;
        auto* copy = static_cast<uint8_t*>(AllocateMemory(bytes));
        if (copy)
            std::memcpy(copy, bitmap, size_t(bytes));
        // The old bitmap is not freed because the source record still owns it. If the allocation
        // failed, the pointer becomes null and is not left shared.
        bitmap = copy;
    }
}
