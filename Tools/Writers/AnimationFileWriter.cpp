/*
 * Builds an animation file in memory and returns its bytes as a string, lowest byte of each number
 * first. The header and the bindings are appended field by field, while each track is composed by
 * word index in a zeroed buffer and then appended whole. Words that nothing sets therefore reach
 * the file as zero.
 */
#include "Writers/AnimationFileWriter.h"

#include "Engine/Core/Crc32.h"

#include <cstring>

namespace {

constexpr size_t kTrackBytes = 360;

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void PutWord(uint8_t* track, int word, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        track[4 * word + i] = uint8_t((value >> (8 * i)) & 0xFF);
}

// Copies the bit pattern, where a cast would cut the fraction: 1.5f is stored as 0x3FC00000, not
// as 1.
void PutFloat(uint8_t* track, int word, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutWord(track, word, bits);
}

// Spans 15 words from first, of which +6 to +8 are not written and keep the buffer's zeros. With
// first = 16, counter[0] lands in word 25.
void PutAxes(uint8_t* track, int first, const FileAnimationAxes& axes)
{
    for (int j = 0; j < 3; ++j) {
        PutFloat(track, first + j, axes.speed[j]);
        PutFloat(track, first + 3 + j, axes.limitSwitch[j]);
        PutWord(track, first + 9 + j, uint32_t(axes.counter[j]));
        PutWord(track, first + 12 + j, uint32_t(axes.limit[j]));
    }
}

void PutList(uint8_t* track, int first, const uint32_t (&list)[4])
{
    for (int i = 0; i < 4; ++i)
        PutWord(track, first + i, list[i]);
}

} // namespace

uint32_t AnimationPartKey(const char* partFileName)
{
    return Crc32String(partFileName, 1);
}

std::string WriteAnimationFile(const std::vector<FileAnimationBinding>& bindings,
                               const std::vector<FileAnimationTrack>& tracks)
{
    std::string out;
    PutU32(out, 0);
    PutU32(out, 0);
    // The track count precedes the binding count, although the bindings themselves come before the
    // tracks.
    PutU32(out, uint32_t(tracks.size()));
    PutU32(out, uint32_t(bindings.size()));
    for (const FileAnimationBinding& binding : bindings) {
        PutU32(out, binding.part);
        PutU32(out, binding.flags);
        PutU32(out, uint32_t(binding.effectKind));
    }
    for (const FileAnimationTrack& t : tracks) {
        uint8_t track[kTrackBytes] = {};
        PutWord(track, 0, t.part);
        PutAxes(track, 1, t.rotation);
        PutAxes(track, 16, t.translation);
        PutWord(track, 31, uint32_t(t.interval));
        PutWord(track, 32, uint32_t(t.lastStep));
        PutWord(track, 33, uint32_t(t.rotationDirection));
        PutWord(track, 34, uint32_t(t.translationDirection));
        PutWord(track, 35, t.flags);
        PutWord(track, 36, uint32_t(t.restartDelay));
        PutWord(track, 37, uint32_t(t.delayRemaining));
        PutList(track, 38, t.triggers);
        PutList(track, 42, t.shows);
        PutList(track, 46, t.hides);
        PutList(track, 50, t.effectsOn);
        PutList(track, 54, t.effectsOff);
        PutWord(track, 58, uint32_t(t.secondaryPassWord));
        // Byte 244 is word 61. Words 59, 60 and 62 to 89 stay zero.
        std::memcpy(track + 244, t.channels, 4);
        out.append(reinterpret_cast<const char*>(track), kTrackBytes);
    }
    return out;
}
