// Leaks inside the system's graphics, window and sound libraries are theirs, not ours: the leak
// checker of sanitized builds (the game and the tests) skips them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libfontconfig\n"
           "leak:libSDL2\n"
           "leak:libopenal\n";
}
