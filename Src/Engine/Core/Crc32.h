#pragma once
// The reflected CRC-32 (polynomial 0xEDB88320) with initial value 0 and no final inversion: the
// checksum that turns names into keys. It is not the usual CRC-32 of a text.

#include <cstdint>

// Over the characters up to the terminating zero; with `fold` each byte is first masked with 0xDF
// (folding a..z onto A..Z, and changing other bytes too).
uint32_t Crc32String(const char* text, int32_t fold);
uint32_t Crc32Buffer(const void* data, int32_t length);
