// The ".lco" file: an int32 version, then the fields below in this order; from version 2005 on it
// ends with the chug and whistle sound (91 bytes), before with two 31-byte blocks (145 bytes).
#include "Economy/LocomotiveType.h"

#include "Engine/Core/DebugLog.h"

namespace {

// Reads one locomotive file into a LocomotiveType. The version read first decides which entries of
// the field table apply, so one table serves both the older and newer layouts. After the read,
// values used as table indexes are range-checked: bad class values refuse the file, while bad
// sound numbers are replaced by 0.
constexpr int32_t kSoundVersion = 2005;

// The table order is the byte order in the file, so moving an entry shifts everything read after
// it. The two sound numbers start at 2005 and the old blocks end at 2004, so a file holds one form
// or the other.
const VersionedField kLocomotiveFileFields[] = {
    VERSIONED_TEXT(LocomotiveType, name, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, topSpeed, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, weightFigure, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, weightDivisor, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, unused46, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, unused50, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, accelerationClass, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, comfortClass, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, reliabilityIndex, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, baseValue, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, powerKind, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, upkeepFigure, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, operatingCost, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, regionFlags, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, unused82, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, chugSound, kSoundVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, whistleSound, kSoundVersion, kLaterVersions),
    VERSIONED_FIELD(LocomotiveType, oldSoundBlocks, kEveryVersion, kSoundVersion - 1),
};
constexpr VersionedLayout kLocomotiveFileLayout = MakeVersionedLayout(kLocomotiveFileFields, sizeof(LocomotiveType));

// A value outside 0..count - 1 is out of the table it indexes.
bool Indexes(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

} // namespace

TypeFileResult ReadLocomotiveTypeFile(const char* path, LocomotiveType& type)
{
    TypeFileStream file(path, 0);
    if (!file.IsOpen())
        return TypeFileResult::kNotOpened;
    // The version must be read first because it selects the fields of the record; the || skips the
    // record when even the version is missing.
    if (!file.ReadVersion(type.version) || !file.ReadRecord(kLocomotiveFileLayout, type.version, &type)) {
        RefuseTypeFile(path, "shorter than its version's record", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    // From here on the record is already filled, so a caller that gets kRefused must not use its
    // contents.
    if (!Indexes(type.powerKind, kPowerKindCount)) {
        RefuseTypeFile(path, "power kind outside 0..2", type.powerKind);
        return TypeFileResult::kRefused;
    }
    if (!Indexes(type.comfortClass, kComfortClassCount)) {
        RefuseTypeFile(path, "comfort class outside 0..3", type.comfortClass);
        return TypeFileResult::kRefused;
    }
    if (!Indexes(type.accelerationClass, kAccelerationClassCount)) {
        RefuseTypeFile(path, "acceleration class outside 0..11", type.accelerationClass);
        return TypeFileResult::kRefused;
    }
    // Sound 0 stands in for a number outside the table, so a wrong sound does not cost the whole
    // locomotive.
    if (!Indexes(type.chugSound, kChugSoundCount))
        type.chugSound = 0;
    if (!Indexes(type.whistleSound, kWhistleSoundCount))
        type.whistleSound = 0;
    // The 0.01 keeps a figure stored just under a whole number from dropping one: 2.995 gives 3,
    // while 2.5 still gives 2.
    type.upkeepRating = TruncateToInt(type.upkeepFigure + 0.01f);
    return TypeFileResult::kRead;
}
