#pragma once
// The particle emitters the emitter definitions give a model by name ("<model><definition><n>.3dv"
// point files), attached to a world object: the buildings' animated objects and the rail vehicles.

#include <cstdint>

class ModelInstance;
class ParticleEmitter;

// Attaches the emitters defined for the model name to the object, at most `room` of them (-1: no
// limit), and lists them in `out` when it is given (closed with null when room remains). Returns
// the number attached.
int32_t AttachModelEmitters(ModelInstance* object, const char* modelName, ParticleEmitter** out, int32_t room,
                            uint32_t flags, float scale);
