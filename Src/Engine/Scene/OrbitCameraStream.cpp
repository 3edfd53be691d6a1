// Stand-in: the orbit camera's saved block through the numbered file streams; until the streams
// exist nothing is read or written.
#include "Engine/Scene/OrbitCamera.h"

int32_t OrbitCamera::Load(int32_t)
{
    return 0;
}

int32_t OrbitCamera::Save(int32_t)
{
    return 0;
}
