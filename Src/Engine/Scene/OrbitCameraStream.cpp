// The orbit camera's 56-byte saved block through the numbered file streams.
#include "Engine/Scene/OrbitCamera.h"

#include "Engine/Core/FileStream.h"

#include <cstring>

int32_t OrbitCamera::Load(int32_t slot)
{
    // Target and distance first: they place the camera before heading, pitch and eye are taken.
    SOrbitCameraBlock block;
    std::memset(&block, 0, sizeof block);
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    int32_t front = ReadStream(slot, bytes, 16);
    if (front < 0)
        front = 0;
    int32_t back = front == 16 ? ReadStream(slot, bytes + 16, int32_t(sizeof block) - 16) : 0;
    if (back < 0)
        back = 0;
    TakeSavedBlock(block, front + back);
    return front + back;
}

int32_t OrbitCamera::Save(int32_t slot)
{
    SOrbitCameraBlock block;
    FillSavedBlock(block);
    return WriteStream(slot, &block, int32_t(sizeof block));
}
