// Stand-in: no emitter definitions are read yet, so no model has emitters of its own; the list is
// closed and nothing is attached. The particle definitions replace it.
#include "Engine/Render/ModelEmitters.h"

int32_t AttachModelEmitters(ModelInstance*, const char*, ParticleEmitter** out, int32_t room, uint32_t, float)
{
    if (out && room != 0)
        out[0] = nullptr;
    return 0;
}
