#pragma once
// Bodies the block codec is measured and checked on, all made deterministically (integer maths and
// std::mt19937 only), so that a block packed from one on any machine unpacks to the same bytes: a
// saved game's body, a colour map's alpha plane, bytes that do not shrink and small messages.

#include <cstddef>
#include <cstdint>
#include <vector>

using PackBody = std::vector<uint8_t>;

// Like the body of a saved game: records of ids, counters and coordinates, unused slots and reserved
// fields of zeros, and names padded to 32 bytes. A shorter body is the start of a longer one.
PackBody SavedGameBody(size_t size);

// The alpha plane of a colour map, width x height bytes by rows: gentle gradients of slopes and
// hills with flat opaque and clear areas.
PackBody AlphaPlaneBody(int32_t width, int32_t height);

// Uniformly random bytes.
PackBody RandomBody(size_t size, uint32_t seed);

// A multiplayer message of `size` bytes: a message id and the sender, then again and again a name in
// a zero-padded 32-byte field and three entries of an id, an amount, a state and a reserved word.
PackBody MessageBody(size_t size, uint32_t seed);
