#pragma once
// The data files of the game folder: loose files and .pk4 packs, and the use-counted resources
// (models, textures, image bags, fonts) shared through it.

#include <cstdint>

class Font;

class PackSystem {
public:
    PackSystem();
    ~PackSystem();

    // The font of that number, counted as one more use.
    Font* GetFont(int32_t number);
    // One use fewer of the object; at 0 it is destroyed. Null or an unknown pointer does nothing.
    void ReleaseResource(void* object);
};

extern PackSystem* gptPackSystem;
