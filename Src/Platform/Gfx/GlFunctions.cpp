/*
 * Fills the table of OpenGL function pointers through SDL and offers two small queries that call
 * through it. LoadGlFunctions comes first, with a context in place, because ClearGlErrors calls
 * through the table without a check.
 */
#include "Platform/Gfx/GlFunctions.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

// Starts all null, which is what lets HasGlExtension answer false before loading.
GlFunctions gGl{};

namespace {
template <typename T>
bool Load(T& slot, const char* name)
{
    slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}
} // namespace

bool LoadGlFunctions()
{
    bool ok = true;
// GetError becomes Load(gGl.GetError, "glGetError"). The &= does not short-circuit, so the
// remaining slots are still filled after one fails.
#define VELMORA_GL_LOAD(name, type) ok &= Load(gGl.name, "gl" #name);
    VELMORA_GL_FUNCTIONS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
    return ok;
}

void ClearGlErrors()
{
    // A bounded number: each call takes one recorded error.
    for (int32_t i = 0; i < 16 && gGl.GetError() != GL_NO_ERROR; ++i) {
    }
}

bool HasGlExtension(const char* name)
{
    if (!gGl.GetStringi)
        return false;
    // A core context lists its extensions by index, not as one string; comparing whole names keeps
    // a longer name with the same beginning from matching.
    GLint count = 0;
    gGl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension = reinterpret_cast<const char*>(gGl.GetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}
