#pragma once
// The particle emitters that the emitter definitions give a model by name, attached to a world
// object.

#include <cstdint>

class ModelInstance;
class ParticleEmitter;

// Attaches the emitters defined for the model name to the object, at most `room` of them (-1: no
// limit), and lists them in `out` when it is given (closed with null when room remains). Returns
// the number attached.
int32_t AttachModelEmitters(ModelInstance* object, const char* modelName, ParticleEmitter** out, int32_t room,
                            uint32_t flags, float scale);
