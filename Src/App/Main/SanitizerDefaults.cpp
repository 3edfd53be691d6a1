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

// The address sanitizer of g++ 12 misreads the main thread's dynamic TLS once as many libraries as
// the program's (the movie layer's FFmpeg among them) hold TLS, and its leak checker then crashes
// at exit: the dynamic TLS blocks are not tracked, the static TLS and the stacks still are.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
