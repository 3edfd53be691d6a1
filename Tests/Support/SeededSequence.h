#pragma once
// A small seeded sequence of numbers for fixtures and benchmarks that want the same spread of
// values on every run, apart from the game's own generators.

#include <cstdint>

// The next value of the sequence (24 bits), advancing the seed.
inline uint32_t NextInSequence(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}
