#pragma once
// Writes animation files ("%1_Anim.3dv") from plain descriptions, for the sample content, test
// fixtures and the fuzz seeds: a 16-byte header, the 12-byte bindings and the 360-byte tracks.
// Parts are named by their key (AnimationPartKey of the part's file name). Nothing here checks the
// description.

#include <cstdint>
#include <string>
#include <vector>

// The key of a part: the CRC-32 of its file name with the letters folded.
uint32_t AnimationPartKey(const char* partFileName);

struct FileAnimationBinding {
    uint32_t part = 0;
    uint32_t flags = 0;
    int32_t effectKind = 0;
};

// One motion kind on three axes (rotation: roll, yaw, pitch; translation: x, y, z).
struct FileAnimationAxes {
    float speed[3] = {0, 0, 0};
    float limitSwitch[3] = {0, 0, 0};
    int32_t counter[3] = {0, 0, 0};
    int32_t limit[3] = {0, 0, 0};
};

struct FileAnimationTrack {
    uint32_t part = 0;
    FileAnimationAxes rotation;
    FileAnimationAxes translation;
    int32_t interval = 0;
    int32_t lastStep = 0;
    int32_t rotationDirection = 1;
    int32_t translationDirection = 1;
    uint32_t flags = 0;
    int32_t restartDelay = 0;
    int32_t delayRemaining = 0;
    uint32_t triggers[4] = {0, 0, 0, 0};
    uint32_t shows[4] = {0, 0, 0, 0};
    uint32_t hides[4] = {0, 0, 0, 0};
    uint32_t effectsOn[4] = {0, 0, 0, 0};
    uint32_t effectsOff[4] = {0, 0, 0, 0};
    int32_t secondaryPassWord = 0;
    uint8_t channels[4] = {0, 0, 0, 0};
};

std::string WriteAnimationFile(const std::vector<FileAnimationBinding>& bindings,
                               const std::vector<FileAnimationTrack>& tracks);
