/*
 * Walks the emitter definitions that fit a model name and creates an emitter on the object for
 * each, adjusting the flags by words found in the name and by the kind of game. Models with
 * "Stadium" in their name get none.
 */
#include "World/ModelEmitters.h"

#include "Engine/Render/ParticleEmitter.h"
#include "World/GameSession.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleSystem.h"

#include <cstring>
#include <string>

int32_t AttachModelEmitters(ModelInstance* object, const char* modelName, ParticleEmitter** out, int32_t room,
                            uint32_t flags, float scale)
{
    int32_t attached = 0;
    if (object && modelName && !std::strstr(modelName, "Stadium")) {
        if (std::strstr(modelName, "ParticleCar"))
            flags &= ~EmitterFlag::FollowParentByLife;
        // Peers make the same emitters; theirs must start emitting after a restart as well.
        if (gptGameSession && gptGameSession->IsMultiplayer())
            flags |= EmitterFlag::EmitAfterRestart;
        const bool nuclear = std::strstr(modelName, "Nuclear") != nullptr;
        std::string pointModel;
        // The 1 starts the search and the 0 continues it; `pointModel` is refilled for the emitter
        // about to be made.
        for (EmitterDef* d = FindNextModelEmitter(modelName, 1, &pointModel); d && (room < 0 || attached < room);
             d = FindNextModelEmitter(modelName, 0, &pointModel)) {
            ParticleEmitter* emitter = CreateEmitterFromDef(pointModel.c_str(), object, *d, flags, scale);
            // A failed creation isn't counted, so `out` has no gaps.
            if (!emitter)
                continue;
            if (nuclear)
                emitter->flags |= EmitterFlag::ColourVariation;
            if (out)
                out[attached] = emitter;
            ++attached;
        }
    }
    // Runs for skipped models too, giving an empty list. A full list has no closing null, so
    // callers need the returned count.
    if (out && (room < 0 || attached < room))
        out[attached] = nullptr;
    return attached;
}
