#include "Platform/Gfx/GlFunctions.h"

#include <SDL.h>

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
    ok &= Load(gGl.GetError, "glGetError");
    ok &= Load(gGl.GetIntegerv, "glGetIntegerv");
    ok &= Load(gGl.Viewport, "glViewport");
    ok &= Load(gGl.ClearColor, "glClearColor");
    ok &= Load(gGl.Clear, "glClear");
    ok &= Load(gGl.Enable, "glEnable");
    ok &= Load(gGl.Disable, "glDisable");
    ok &= Load(gGl.Scissor, "glScissor");
    ok &= Load(gGl.PixelStorei, "glPixelStorei");
    ok &= Load(gGl.ReadPixels, "glReadPixels");
    ok &= Load(gGl.ReadBuffer, "glReadBuffer");
    ok &= Load(gGl.GenFramebuffers, "glGenFramebuffers");
    ok &= Load(gGl.DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= Load(gGl.BindFramebuffer, "glBindFramebuffer");
    ok &= Load(gGl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    ok &= Load(gGl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= Load(gGl.BlitFramebuffer, "glBlitFramebuffer");
    ok &= Load(gGl.GenRenderbuffers, "glGenRenderbuffers");
    ok &= Load(gGl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    ok &= Load(gGl.BindRenderbuffer, "glBindRenderbuffer");
    ok &= Load(gGl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    return ok;
}
