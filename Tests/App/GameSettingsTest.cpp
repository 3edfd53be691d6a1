/*
 * Checks the settings block through its raw layout: the tests fill a zeroed block with the
 * defaults of one kind, then read integers and single bytes at fixed byte offsets. Moving or
 * resizing a field therefore breaks them even when its value is right. Two further tests cover the
 * clamping of out-of-range fields and the bounds of access by offset.
 */
#include "App/GameSettings.h"

#include <gtest/gtest.h>

namespace {

GameSettings DefaultsOf(int32_t kind)
{
    // Zeroing first gives every byte the fill leaves alone a known value, which the zero-tail
    // check and the whole-block memcmp rely on.
    GameSettings s{};
    FillGameSettingsDefaults(s, kind);
    return s;
}

TEST(GameSettingsTest, NormalDefaultsAtTheirOffsets)
{
    const GameSettings s = DefaultsOf(0);
    const std::pair<int32_t, int32_t> ints[] = {
        {0, 0},   {32, 0},  {36, 1},  {48, 0},   {56, 0},   {128, 1},  {132, 3},  {136, 0},  {144, 2},
        {148, 1}, {164, 9}, {168, 9}, {172, 9},  {176, 1},  {196, 1},  {204, 2},  {208, 2},  {212, 1},
        {224, 0}, {252, 0}, {260, 1}, {264, 2},  {323, 0},  {327, 0},  {331, 3},  {339, 0},  {355, 0},
        {367, 0}, {375, 1}, {379, 2}, {447, 1},  {455, 12}, {463, 2},  {467, 1},  {483, 1},  {507, 1},
        {523, 1}, {543, 0}, {583, 0}, {587, 2},  {591, 1},  {600, 0},  {669, 1},
    };
    for (auto [offset, value] : ints)
        EXPECT_EQ(s.GetInt(offset), value) << "offset " << offset;
    // Groups take one byte each from offset 284, so group 18 is byte 302; the two lists together
    // cover 0 to 18.
    const int32_t shown[] = {0, 1, 2, 4, 5, 10, 11, 14, 15, 16, 17, 18};
    const int32_t hidden[] = {3, 6, 7, 8, 9, 12, 13};
    for (int32_t group : shown)
        EXPECT_EQ(s.Bytes()[284 + group], 1) << "group " << group;
    for (int32_t group : hidden)
        EXPECT_EQ(s.Bytes()[284 + group], 0) << "group " << group;
    EXPECT_EQ(s.Bytes()[383], 0) << "empty player name";
    // ASSERT stops at the first stray byte instead of reporting up to 492 failures.
    for (int32_t offset = 673; offset < 1165; ++offset)
        ASSERT_EQ(s.Bytes()[offset], 0) << "offset " << offset;
}

TEST(GameSettingsTest, DeveloperKindsDiffer)
{
    struct Case {
        int32_t offset;
        int32_t kind1, kind2;
    };
    // A row may differ from the normal defaults for one kind only: offset 32 stays 0 for kind 1
    // and becomes 1 for kind 2.
    const Case cases[] = {
        {32, 0, 1},  {56, 1, 1},  {132, 0, 0}, {136, 1, 1}, {140, 1, 1}, {216, 0, 1}, {224, 1, 1},
        {252, 1, 1}, {256, 1, 1}, {260, 1, 0}, {264, 1, 0}, {280, 1, 1}, {339, 1, 1}, {343, 1, 1},
        {347, 0, 0}, {351, 1, 1}, {355, 1, 1}, {367, 1, 1}, {379, 2, 0}, {479, 1, 1}, {507, 0, 0},
        {523, 0, 0}, {543, 1, 1}, {583, 1, 1}, {600, 1, 1},
    };
    const GameSettings one = DefaultsOf(1);
    const GameSettings two = DefaultsOf(2);
    for (const Case& c : cases) {
        EXPECT_EQ(one.GetInt(c.offset), c.kind1) << "offset " << c.offset;
        EXPECT_EQ(two.GetInt(c.offset), c.kind2) << "offset " << c.offset;
    }
    for (int32_t group : {3, 6, 7, 9, 12, 13})
        EXPECT_EQ(one.Bytes()[284 + group], 1) << "group " << group;
    EXPECT_EQ(one.Bytes()[284 + 8], 0);

    // Any other kind gets only the common defaults.
    const GameSettings other = DefaultsOf(7);
    const GameSettings normal = DefaultsOf(0);
    EXPECT_EQ(std::memcmp(&other, &normal, sizeof other), 0);
}

TEST(GameSettingsTest, ClampingKeepsIndicesInTheirTablesAndEndsTheName)
{
    GameSettings s = DefaultsOf(0);
    // Limits depend on the channel: -5 becomes -1 in channel 0 but -3 becomes 0 in channel 3, and
    // 9 survives in channel 9 but drops to 4 and 3 in channels 10 and 11.
    const int32_t levels[kDetailChannelCount] = {-5, -1, 40, -3, 21, 5, 6, 7, 8, 9, 9, 9, 99, 13, 14, 15, -7};
    for (int32_t i = 0; i < kDetailChannelCount; ++i)
        s.detailLevels[i] = levels[i];
    s.cameraSpeeds[1] = 25;
    s.cameraSpeeds[2] = -2;
    s.cameraMode = 7;
    s.lastFreeCameraMode = 0;
    s.autosaveInterval = 6;
    s.frozenHour = 24;
    std::memset(s.playerName, 'x', sizeof s.playerName);
    ClampGameSettings(s);

    const int32_t expected[kDetailChannelCount] = {-1, -1, 20, 0, 20, 5, 6, 7, 8, 9, 4, 3, 20, 13, 14, 15, 0};
    for (int32_t i = 0; i < kDetailChannelCount; ++i)
        EXPECT_EQ(+s.detailLevels[i], expected[i]) << "channel " << i;
    EXPECT_EQ(+s.cameraSpeeds[0], 9);
    EXPECT_EQ(+s.cameraSpeeds[1], 19);
    EXPECT_EQ(+s.cameraSpeeds[2], 0);
    EXPECT_EQ(+s.cameraMode, 4);
    // Here the lower bound is 3, so 0 is raised.
    EXPECT_EQ(+s.lastFreeCameraMode, 3);
    EXPECT_EQ(+s.autosaveInterval, 5);
    EXPECT_EQ(+s.frozenHour, 23);
    EXPECT_EQ(std::strlen(s.playerName), 63u);
}

TEST(GameSettingsTest, OffsetAccessStaysInsideTheBlock)
{
    GameSettings s{};
    s.SetInt(1161, 0x01020304);
    EXPECT_EQ(s.GetInt(1161), 0x01020304);
    s.SetInt(1162, 5);
    s.SetInt(-1, 5);
    // A four-byte read at 1162 would pass the end at 1165. Bytes 1162 to 1164 are nonzero by now,
    // so 0 shows the read was refused.
    EXPECT_EQ(s.GetInt(1162), 0);
    EXPECT_EQ(s.GetInt(-4), 0);
    EXPECT_EQ(s.GetInt(1161), 0x01020304);
}

} // namespace
