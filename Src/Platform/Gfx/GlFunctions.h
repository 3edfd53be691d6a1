/*
 * Keeps one macro list of OpenGL entry points and expands it into a table of function pointers, so
 * that the layer calls gGl.Clear(...) and needs no GL symbols at link time. GlFunctions.cpp
 * expands the same list to load the pointers, so an entry added to the list gets its field and its
 * loading together. The order of use is fixed: a context first, then LoadGlFunctions, then calls
 * through gGl. Since the pointers belong to the context they were loaded for, a new context needs
 * the loading done again. One missing function makes the whole load report failure, so an optional
 * function does not fit in this list as it stands.
 */
#pragma once
// The OpenGL functions of the graphics layer, loaded through the window system once a context
// exists. Included only by the graphics layer's own sources.

#include <GL/glcorearb.h>

// Every function the layer calls: the table's field name and the GL name's pointer type.
#define VELMORA_GL_FUNCTIONS(X)                                                                    \
    X(GetError, PFNGLGETERRORPROC)                                                                 \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                                                           \
    X(GetFloatv, PFNGLGETFLOATVPROC)                                                               \
    X(GetStringi, PFNGLGETSTRINGIPROC)                                                             \
    X(Finish, PFNGLFINISHPROC)                                                                     \
    X(Viewport, PFNGLVIEWPORTPROC)                                                                 \
    X(DepthRange, PFNGLDEPTHRANGEPROC)                                                             \
    X(ClearColor, PFNGLCLEARCOLORPROC)                                                             \
    X(ClearDepth, PFNGLCLEARDEPTHPROC)                                                             \
    X(ClearStencil, PFNGLCLEARSTENCILPROC)                                                         \
    X(Clear, PFNGLCLEARPROC)                                                                       \
    X(Enable, PFNGLENABLEPROC)                                                                     \
    X(Disable, PFNGLDISABLEPROC)                                                                   \
    X(Scissor, PFNGLSCISSORPROC)                                                                   \
    X(ColorMask, PFNGLCOLORMASKPROC)                                                               \
    X(DepthMask, PFNGLDEPTHMASKPROC)                                                               \
    X(DepthFunc, PFNGLDEPTHFUNCPROC)                                                               \
    X(BlendFunc, PFNGLBLENDFUNCPROC)                                                               \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC)                                                       \
    X(CullFace, PFNGLCULLFACEPROC)                                                                 \
    X(FrontFace, PFNGLFRONTFACEPROC)                                                               \
    X(PolygonMode, PFNGLPOLYGONMODEPROC)                                                           \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                       \
    X(ProvokingVertex, PFNGLPROVOKINGVERTEXPROC)                                                   \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                                                           \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                                             \
    X(ReadBuffer, PFNGLREADBUFFERPROC)                                                             \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                   \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                             \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                   \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                   \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                         \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                     \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                   \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                 \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                           \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                 \
    X(RenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                     \
    X(GenTextures, PFNGLGENTEXTURESPROC)                                                           \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                                                     \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                                                           \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                                       \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                                             \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                       \
    X(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)                                         \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                                                       \
    X(GenSamplers, PFNGLGENSAMPLERSPROC)                                                           \
    X(DeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                     \
    X(BindSampler, PFNGLBINDSAMPLERPROC)                                                           \
    X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                               \
    X(SamplerParameterf, PFNGLSAMPLERPARAMETERFPROC)                                               \
    X(SamplerParameterfv, PFNGLSAMPLERPARAMETERFVPROC)                                             \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                                             \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                       \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                                             \
    X(BufferData, PFNGLBUFFERDATAPROC)                                                             \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                                                       \
    X(MapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                     \
    X(UnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                           \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                   \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                             \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                   \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                           \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                   \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                 \
    X(DrawArrays, PFNGLDRAWARRAYSPROC)                                                             \
    X(DrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)                                     \
    X(CreateShader, PFNGLCREATESHADERPROC)                                                         \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                                         \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                                                       \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                                           \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                 \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                                         \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                                       \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                                         \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                             \
    X(BindFragDataLocation, PFNGLBINDFRAGDATALOCATIONPROC)                                         \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                                           \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                                         \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                               \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                                       \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                                             \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                             \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                                               \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                                               \
    X(Uniform2f, PFNGLUNIFORM2FPROC)                                                               \
    X(Uniform3fv, PFNGLUNIFORM3FVPROC)                                                             \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC)                                                             \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)

// One pointer for each entry of the list. The entry's name must be the GL name without its "gl",
// in exact case, because the loader builds the name it asks for from it; a misspelt one still
// compiles and shows up only as a failed load. The type must be the matching PFNGL...PROC type,
// which also carries the platform's calling convention: the loader casts to whatever type is
// given, so the compiler cannot notice a wrong one. The order of entries has no meaning, as each
// is looked up by name. Calling through a slot before it is loaded is a call through a null
// pointer.
struct GlFunctions {
// Turns an entry such as X(Clear, PFNGLCLEARPROC) into the field "PFNGLCLEARPROC Clear;". The
// helper macro is undefined again right after the expansion, so it does not leak into the sources
// that include this header, while VELMORA_GL_FUNCTIONS has to stay defined for the loader.
#define VELMORA_GL_FIELD(name, type) type name;
    VELMORA_GL_FUNCTIONS(VELMORA_GL_FIELD)
#undef VELMORA_GL_FIELD
};

// The functions of the current context; valid while a context exists.
extern GlFunctions gGl;

// Loads every function; false when one is missing.
bool LoadGlFunctions();
// Forgets the errors of earlier calls, so that the next check sees only its own.
void ClearGlErrors();
// Whether the current context names the extension.
bool HasGlExtension(const char* name);
