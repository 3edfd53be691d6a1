#pragma once
// Bytes through the block codec (method 145) for tests that build or read packed messages.

#include <string>

// The packed block of the bytes; empty when packing fails (it would not pay off).
std::string PackedBytes(const std::string& bytes);
// The bytes a block unpacks to; "<does not unpack>" for a damaged block.
std::string UnpackedBytes(const std::string& block);
