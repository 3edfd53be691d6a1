/*
 * Builds byte sequences of different compressibility from fixed formulas and seeded generators.
 * The saved game and message bodies append whole pieces until they reach the asked size and then
 * cut off the surplus. The number and order of random draws are part of the result, so an added or
 * moved draw changes the bytes after it.
 */
#include "Support/PackBodies.h"

#include <array>
#include <random>
#include <string>

namespace {

const char* const kNames[] = {"Ashford Junction", "Coal Mine", "Bellhaven Station",
                              "Passenger Car", "Lumber Mill", "Grain Farm"};

// Lowest byte first whatever the machine: 0x4D000005 is stored as 05 00 00 4D.
void PutInt(PackBody& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

// Pads with at least one zero: the 9 characters of "Coal Mine" get 23 zeros, while a name of
// exactly 32 would get 32 more and take 64 bytes.
void PutName(PackBody& bytes, const std::string& name)
{
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), 32 - name.size() % 32, 0);
}

} // namespace

PackBody SavedGameBody(size_t size)
{
    std::mt19937 random(1234);
    PackBody bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const uint32_t pick = random() % 10;
        if (pick < 6) { // a record: ids, counters, coordinates
            for (int i = 0; i < 16; ++i) {
                const uint32_t value = (i % 4 == 0) ? random() % 50000 : random() % 300;
                bytes.insert(bytes.end(), {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), 0});
            }
        } else if (pick < 8) { // unused slots and reserved fields
            bytes.insert(bytes.end(), 32 + random() % 600, 0);
        } else {
            PutName(bytes, kNames[random() % 6]);
        }
    }
    bytes.resize(size);
    return bytes;
}

PackBody AlphaPlaneBody(int32_t width, int32_t height)
{
    PackBody bytes;
    bytes.reserve(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // A slope along the diagonal, folded into a triangle wave of period 1,024.
            const int32_t t = (x * 3 + y * 5) / 8 % 512;
            // t runs from 0 to 511, and the wave rises and falls with it: 0 gives 40, 255 and 256
            // both give 167, and 511 gives 40 again.
            int32_t value = (t < 256 ? t : 511 - t) / 2 + 40;
            // Two round hills that rise over the slope.
            for (const auto [cx, cy, radius] : {std::array<int32_t, 3>{width / 3, height / 3, width / 5},
                                                std::array<int32_t, 3>{width * 3 / 4, height / 2, width / 6}}) {
                const int64_t dx = x - cx;
                const int64_t dy = y - cy;
                const int64_t r2 = int64_t(radius) * radius;
                const int64_t d2 = dx * dx + dy * dy;
                // The rise is 80 at the centre and falls to 0 at the edge. In a tiny picture the
                // radius is 0, and then no point passes this test, so nothing is divided by zero.
                if (d2 < r2)
                    value += int32_t((r2 - d2) * 80 / r2);
            }
            // Flat areas: an opaque band at the top and a clear rectangle near the bottom left.
            if (y < height / 8)
                value = 255;
            else if (x < width / 4 && y > height * 3 / 4)
                value = 0;
            bytes.push_back(uint8_t(value > 255 ? 255 : value));
        }
    }
    return bytes;
}

PackBody RandomBody(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    PackBody bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random() >> 24);
    return bytes;
}

PackBody MessageBody(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    PackBody bytes;
    PutInt(bytes, 0x4D000000u | (random() % 64)); // message id
    PutInt(bytes, random() % 8);                  // sender
    for (int entry = 0; bytes.size() < size; ++entry) {
        // Entries go in rounds of four, one name of 32 bytes and three records of 16, thus 80
        // bytes a round after the 8-byte head.
        if (entry % 4 == 0) {
            PutName(bytes, kNames[random() % 6]);
            continue;
        }
        PutInt(bytes, random() % 200);  // id
        PutInt(bytes, random() % 5000); // amount
        PutInt(bytes, random() % 4);    // state
        PutInt(bytes, 0);               // reserved
    }
    bytes.resize(size);
    return bytes;
}
