/*
 * Makes, queries and releases the one OpenGL 3.3 core context of the main window, kept in
 * gContext. GlCreateContext also loads the gGl function table, so it must succeed before anything
 * calls OpenGL through that table. Creation and release both count up gGlStateChanges, which tells
 * GlDevice that the state it remembers no longer holds.
 */
#include "Platform/Gfx/GlFrame.h"
#include "Platform/Window/Window.h"

#include <SDL.h>

uint32_t gGlStateChanges = 0;

namespace {
SDL_GLContext gContext = nullptr;
}

bool GlCreateContext()
{
    if (gContext)
        return true;
    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle());
    if (!window)
        return false;
    // SDL reads these attributes when it creates the context, so they must be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window's own buffer only receives finished frames; depth and samples live in the
    // off-screen frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    gContext = SDL_GL_CreateContext(window);
    if (!gContext)
        return false;
    // On failure the context is deleted and gContext cleared, so GlHasContext does not report a
    // context whose functions did not load.
    if (SDL_GL_MakeCurrent(window, gContext) != 0 || !LoadGlFunctions()) {
        SDL_GL_DeleteContext(gContext);
        gContext = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    ++gGlStateChanges;
    return true;
}

void GlDestroyContext()
{
    if (!gContext)
        return;
    // The quads and the frame go first, while the context that holds their OpenGL objects still
    // exists.
    GfxReleaseReferenceQuads();
    GlDestroyFrame();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(PlatformWindowHandle()), nullptr);
    SDL_GL_DeleteContext(gContext);
    gContext = nullptr;
    gGl = GlFunctions{};
    ++gGlStateChanges;
}

bool GlHasContext()
{
    return gContext != nullptr;
}

int32_t GlMaxSamples()
{
    if (!gContext)
        return 0;
    GLint samples = 0;
    gGl.GetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples;
}

void GlSetSwapInterval(int32_t interval)
{
    if (gContext)
        SDL_GL_SetSwapInterval(interval);
    GlSetFramePacing(interval != 0);
}
