/*
 * Computes a table-driven CRC-32 over a zero-terminated string or a counted buffer; null or empty
 * input gives 0.
 */
#include "Engine/Core/Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // Runs one byte value through all eight shifts, so that Step needs a single lookup.
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

inline uint32_t Step(uint32_t crc, uint8_t byte)
{
    return kTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

} // namespace

uint32_t Crc32String(const char* text, int32_t fold)
{
    uint32_t crc = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p)
        crc = Step(crc, fold ? uint8_t(*p & 0xDF) : *p);
    return crc;
}

uint32_t Crc32Buffer(const void* data, int32_t length)
{
    // Starting from 0, leading zero bytes leave the result unchanged.
    uint32_t crc = 0;
    const auto* p = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; p && i < length; ++i)
        crc = Step(crc, p[i]);
    return crc;
}
