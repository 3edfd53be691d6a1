#pragma once
// Method 145: LZSS over a 512-byte ring that starts zero-filled, coding from ring position 446.
// The packed data is groups of a flag byte and up to eight codes, flag bits from the lowest up:
// 1 a literal byte, 0 a reference {b1, b2}: ring position b1 | ((b2 & 0x80) << 1), length
// (b2 & 0x7F) + 3. Seen from the output, the ring position of output byte k is (446 + k) mod 512,
// so a reference at position p read while writing byte k copies from k - d on, with
// d = (446 + k - p) mod 512 (0 meaning 512); bytes before the start of the output are zeros.

#include <cstdint>

constexpr int32_t kLzssRingSize = 512;                         // N
constexpr int32_t kLzssLongestMatch = 66;                      // F: the longest match packed
constexpr int32_t kLzssShortestMatch = 3;                      // shorter matches stay literals
constexpr int32_t kLzssLongestCode = 0x7F + kLzssShortestMatch; // 130: the longest a code can say
constexpr int32_t kLzssStart = kLzssRingSize - kLzssLongestMatch; // 446
constexpr int32_t kLzssLongestGroup = 1 + 8 * 2;               // a flag byte and eight references
