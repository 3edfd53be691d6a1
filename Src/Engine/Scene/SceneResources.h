#pragma once
// Stand-in: the models and textures of world objects from the resource cache. Until the packs and
// the cache exist no model or texture can be had: every request gives null.

class Model;
class Texture;

inline Model* AcquireModel(const char*)
{
    return nullptr;
}

inline Texture* AcquireTexture(const char*)
{
    return nullptr;
}

inline void ReleaseSceneResource(void*) {}
