/*
 * Writes strings, tags and bare text through the stream's own writers, cuts or joins some of the
 * results, and adds two handmade inputs for the long length prefix.
 */
#include "Seeds/Seeds.h"

#include "Engine/Core/FileStream.h"

SeedSet StreamStringsSeeds()
{
    const std::string strings = WrittenThroughStream([](int32_t slot) {
        WriteStreamString(slot, nullptr);
        WriteStreamString(slot, "a");
        WriteStreamString(slot, std::string(126, 'b').c_str()); // the longest one-byte prefix
        WriteStreamString(slot, std::string(127, 'c').c_str()); // the shortest two-byte prefix
        WriteStreamTag(slot, 0x12345678);
        WriteStreamString(slot, std::string(300, 'd').c_str());
        WriteStreamText(slot, "raw");
    });
    const std::string longest = WrittenThroughStream(
        [](int32_t slot) { WriteStreamString(slot, std::string(40000, 'e').c_str()); }); // cut to 32,766
    const std::string ten = WrittenThroughStream([](int32_t slot) { WriteStreamString(slot, "0123456789"); });
    // The longest string keeps its first 2000 and last 8 bytes: the prefix still announces the
    // full length, but only 2008 bytes are there.
    return {
        {"strings-and-tags", strings},
        {"longest-string", Truncated(longest, 2000) + longest.substr(longest.size() - 8)},
        {"truncated-long-prefix", "\x81"},
        {"truncated-body", Truncated(ten, 4)},
        {"zero-long-length", std::string("\x80\x00", 2)},
    };
}
