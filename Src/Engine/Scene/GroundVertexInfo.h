#pragma once
// The 3-byte vertex record of the terrain: water code, river flow direction and speed class, wet
// ground and river-strip shaping flags, and a few bits kept for the world map. Bits 0-15 are the
// little-endian word of bytes 0 and 1.

#include <cstdint>

#pragma pack(push, 1)
struct GroundVertexInfo {
    uint8_t bytes[3];

    // Water codes of bits 0-2.
    enum : uint8_t {
        kLand = 0,
        kWater = 1,
        kRiver = 2,
        kLevelWater = 3,
        kWaterWithRiver = 4,
        kLevelWaterWithRiver = 5,
    };

    uint8_t GetWaterCode() const { return bytes[0] & 0x07; }
    void SetWaterCode(uint8_t code) { bytes[0] = uint8_t((bytes[0] & ~0x07) | (code & 0x07)); }
    // Water for codes 1, 3, 4, 5 (river alone is not); plain water 1, 4; river 2, 4, 5; level
    // water 3, 5.
    bool IsWater() const { return HasWaterCode(0x3A); }
    bool IsPlainWater() const { return HasWaterCode(0x12); }
    bool IsRiver() const { return HasWaterCode(0x34); }
    bool IsLevelWater() const { return HasWaterCode(0x28); }
    // River flow direction 0..7 in steps of a quarter of pi.
    uint8_t GetFlowDirection() const { return (bytes[0] >> 3) & 0x07; }
    void SetFlowDirection(uint8_t direction)
    {
        bytes[0] = uint8_t((bytes[0] & ~0x38) | ((direction & 0x07) << 3));
    }
    // River speed class 0..7 (bits 6-8).
    uint8_t GetSpeedClass() const { return uint8_t(((bytes[0] >> 6) & 0x03) | ((bytes[1] & 0x01) << 2)); }
    void SetSpeedClass(uint8_t speed)
    {
        bytes[0] = uint8_t((bytes[0] & 0x3F) | ((speed & 0x03) << 6));
        bytes[1] = uint8_t((bytes[1] & ~0x01) | ((speed >> 2) & 0x01));
    }
    // Bit 9: wet ground around rivers.
    uint8_t GetWetBit() const { return (bytes[1] >> 1) & 0x01; }
    void SetWetBit(uint8_t on) { bytes[1] = uint8_t((bytes[1] & ~0x02) | ((on & 1) << 1)); }
    // Bits 10 and 11: river strip shaping (longer front, longer back).
    uint8_t GetLongFrontBit() const { return (bytes[1] >> 2) & 0x01; }
    uint8_t GetLongBackBit() const { return (bytes[1] >> 3) & 0x01; }
    // Byte 2: auxiliary code 0..15 for the world map, calm water (bit 4), steep (bit 5).
    uint8_t GetAuxCode() const { return bytes[2] & 0x0F; }
    uint8_t GetCalmBit() const { return (bytes[2] >> 4) & 0x01; }
    uint8_t GetSteepBit() const { return (bytes[2] >> 5) & 0x01; }
    void SetSteepBit(uint8_t on) { bytes[2] = uint8_t((bytes[2] & ~0x20) | ((on & 1) << 5)); }

private:
    // Bit n of `codes` stands for water code n.
    bool HasWaterCode(uint8_t codes) const { return (codes >> GetWaterCode()) & 1; }
};
#pragma pack(pop)

static_assert(sizeof(GroundVertexInfo) == 3);
