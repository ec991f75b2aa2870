// The GL driver's private header: what the driver's own files (and its tests) share, nothing the
// scene engine or a caller of the exports needs. Grouped by the file that implements each block.
// Everything here runs on the GL thread.
#pragma once

#ifndef ZV_VANTEL_INTERNALS
#error "renderer/driver/driver_local.h is private to Vantel: include the layer's public headers"
#endif

#include "hubrik.h"
#include "renderer/driver/texmap.h"
#include "renderer/settings/vantel_settings.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <GL/gl.h>

// ==== gl_driver_errors.cpp ======================================================================

// One glGetError: 0 when there is none, else the error after one warning line naming it.
int CheckGlError(const char* sourceFile, int line);
#define ZV_CHECK_GL() CheckGlError(__FILE__, __LINE__)
// "GL_INVALID_ENUM" ... or "(!Undefined!)".
const char* GlErrorName(GLenum error);

// ==== gl_driver_extensions.cpp: entry points beyond OpenGL 1.1 ==================================
//
// Fetched by name at driver creation into pointers of our own prefix (zgl...), so they never
// clash with the prototypes of the system's GL headers. NULL until fetched; the NVIDIA ones stay
// NULL on every other renderer type.

typedef void* (*ZV_PFNALLOCATEMEMORYNV)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency,
                                        GLfloat priority);
typedef void (*ZV_PFNFREEMEMORYNV)(void* pointer);

// The GL 1.2 imaging entries: gl.h declares their prototypes (never called directly) but no
// pointer types, so the types are taken from the prototypes.
#define ZV_GL_IMAGING_ENTRIES(X)                                                                             \
    X(decltype(&::glBlendColor), glBlendColor)                                                               \
    X(decltype(&::glBlendEquation), glBlendEquation)                                                         \
    X(decltype(&::glDrawRangeElements), glDrawRangeElements)                                                 \
    X(decltype(&::glColorTable), glColorTable)                                                               \
    X(decltype(&::glColorTableParameterfv), glColorTableParameterfv)                                         \
    X(decltype(&::glColorTableParameteriv), glColorTableParameteriv)                                         \
    X(decltype(&::glCopyColorTable), glCopyColorTable)                                                       \
    X(decltype(&::glGetColorTable), glGetColorTable)                                                         \
    X(decltype(&::glGetColorTableParameterfv), glGetColorTableParameterfv)                                   \
    X(decltype(&::glGetColorTableParameteriv), glGetColorTableParameteriv)

#define ZV_GL_VERTEX_ARRAY_ENTRIES(X)                                                                        \
    X(PFNGLARRAYELEMENTEXTPROC, glArrayElementEXT)                                                           \
    X(PFNGLDRAWARRAYSEXTPROC, glDrawArraysEXT)                                                               \
    X(PFNGLVERTEXPOINTEREXTPROC, glVertexPointerEXT)                                                         \
    X(PFNGLNORMALPOINTEREXTPROC, glNormalPointerEXT)                                                         \
    X(PFNGLCOLORPOINTEREXTPROC, glColorPointerEXT)                                                           \
    X(PFNGLINDEXPOINTEREXTPROC, glIndexPointerEXT)                                                           \
    X(PFNGLTEXCOORDPOINTEREXTPROC, glTexCoordPointerEXT)                                                     \
    X(PFNGLEDGEFLAGPOINTEREXTPROC, glEdgeFlagPointerEXT)                                                     \
    X(PFNGLGETPOINTERVEXTPROC, glGetPointervEXT)

#define ZV_GL_COMPILED_VERTEX_ARRAY_ENTRIES(X)                                                               \
    X(PFNGLLOCKARRAYSEXTPROC, glLockArraysEXT)                                                               \
    X(PFNGLUNLOCKARRAYSEXTPROC, glUnlockArraysEXT)

#define ZV_GL_MULTITEXCOORD_ENTRIES(X, n)                                                                    \
    X(PFNGLMULTITEXCOORD##n##DARBPROC, glMultiTexCoord##n##dARB)                                             \
    X(PFNGLMULTITEXCOORD##n##DVARBPROC, glMultiTexCoord##n##dvARB)                                           \
    X(PFNGLMULTITEXCOORD##n##FARBPROC, glMultiTexCoord##n##fARB)                                             \
    X(PFNGLMULTITEXCOORD##n##FVARBPROC, glMultiTexCoord##n##fvARB)                                           \
    X(PFNGLMULTITEXCOORD##n##IARBPROC, glMultiTexCoord##n##iARB)                                             \
    X(PFNGLMULTITEXCOORD##n##IVARBPROC, glMultiTexCoord##n##ivARB)                                           \
    X(PFNGLMULTITEXCOORD##n##SARBPROC, glMultiTexCoord##n##sARB)                                             \
    X(PFNGLMULTITEXCOORD##n##SVARBPROC, glMultiTexCoord##n##svARB)

#define ZV_GL_MULTITEXTURE_ENTRIES(X)                                                                        \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                                         \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)                                             \
    ZV_GL_MULTITEXCOORD_ENTRIES(X, 1)                                                                        \
    ZV_GL_MULTITEXCOORD_ENTRIES(X, 2)                                                                        \
    ZV_GL_MULTITEXCOORD_ENTRIES(X, 3)                                                                        \
    ZV_GL_MULTITEXCOORD_ENTRIES(X, 4)

#define ZV_GL_REGISTER_COMBINER_ENTRIES(X)                                                                   \
    X(PFNGLCOMBINERPARAMETERFVNVPROC, glCombinerParameterfvNV)                                               \
    X(PFNGLCOMBINERPARAMETERFNVPROC, glCombinerParameterfNV)                                                 \
    X(PFNGLCOMBINERPARAMETERIVNVPROC, glCombinerParameterivNV)                                               \
    X(PFNGLCOMBINERPARAMETERINVPROC, glCombinerParameteriNV)                                                 \
    X(PFNGLCOMBINERINPUTNVPROC, glCombinerInputNV)                                                           \
    X(PFNGLCOMBINEROUTPUTNVPROC, glCombinerOutputNV)                                                         \
    X(PFNGLFINALCOMBINERINPUTNVPROC, glFinalCombinerInputNV)                                                 \
    X(PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, glGetCombinerInputParameterfvNV)                               \
    X(PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, glGetCombinerInputParameterivNV)                               \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, glGetCombinerOutputParameterfvNV)                             \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, glGetCombinerOutputParameterivNV)                             \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, glGetFinalCombinerInputParameterfvNV)                     \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, glGetFinalCombinerInputParameterivNV)

// The GLX names of the NVIDIA memory allocator (the Windows driver called them wgl...).
#define ZV_GL_NV_MEMORY_ENTRIES(X)                                                                           \
    X(ZV_PFNALLOCATEMEMORYNV, glXAllocateMemoryNV)                                                           \
    X(ZV_PFNFREEMEMORYNV, glXFreeMemoryNV)

#define ZV_GL_VERTEX_ARRAY_RANGE_ENTRIES(X)                                                                  \
    X(PFNGLFLUSHVERTEXARRAYRANGENVPROC, glFlushVertexArrayRangeNV)                                           \
    X(PFNGLVERTEXARRAYRANGENVPROC, glVertexArrayRangeNV)

#define ZV_GL_FENCE_ENTRIES(X)                                                                               \
    X(PFNGLDELETEFENCESNVPROC, glDeleteFencesNV)                                                             \
    X(PFNGLGENFENCESNVPROC, glGenFencesNV)                                                                   \
    X(PFNGLISFENCENVPROC, glIsFenceNV)                                                                       \
    X(PFNGLTESTFENCENVPROC, glTestFenceNV)                                                                   \
    X(PFNGLGETFENCEIVNVPROC, glGetFenceivNV)                                                                 \
    X(PFNGLFINISHFENCENVPROC, glFinishFenceNV)                                                               \
    X(PFNGLSETFENCENVPROC, glSetFenceNV)

#define ZV_GL_DECLARE_ENTRY(type, name) extern type z##name;
ZV_GL_IMAGING_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_VERTEX_ARRAY_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_COMPILED_VERTEX_ARRAY_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_MULTITEXTURE_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_REGISTER_COMBINER_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_NV_MEMORY_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_VERTEX_ARRAY_RANGE_ENTRIES(ZV_GL_DECLARE_ENTRY)
ZV_GL_FENCE_ENTRIES(ZV_GL_DECLARE_ENTRY)
#undef ZV_GL_DECLARE_ENTRY

// What the extension check reads: the GL strings and the entry-point lookup. The driver fills it
// from the current context; tests hand in strings of their own.
struct c_GL_FACTS
{
    const char* version;                  // GL_VERSION
    const char* extensions;               // GL_EXTENSIONS
    void* (*getProcAddress)(const char*); // NULL result: the name is missing
};

// 1 when `name` appears in the blank-separated `extensions` as a whole word; an empty name, a
// name with a blank or a NULL list gives 0.
int IsExtensionInList(const char* extensions, const char* name);
// The version gate: the first three characters of the string read as a float. An unreadable
// string is fatal with no message; below 1.2 fatal with the version. Returns the version.
float CheckGlVersion(const char* version);
// Checks the version and every required extension in the driver's order and fetches the entry
// points of each step; fatal with "<name> not supported !" for the first missing extension.
// Returns 1 when texture compression may be used (extension present and pre-setting on).
int InitExtensionsFrom(const c_GL_FACTS* facts, int rendererType, int compressionPreSetting);
// glXGetProcAddressARB behind a plain signature.
void* GetSystemGlProc(const char* name);

// ==== gl_driver.cpp ==============================================================================

// GL_MAX_LIGHTS as the driver keeps it: 0 (or less) is fatal with no message, above 32 cut to 32.
int CheckedMaxLights(int reported);

// ==== gl_driver_lights.cpp: engine light -> GL light parameters =================================

class c_LIGHT;

struct c_GL_LIGHT_PARAMS
{
    float ambient[4], diffuse[4], specular[4];
    float position[4];      // w 0: directional
    float spotDirection[4]; // unit length, or all 0 for a degenerate direction
    float exponent;         // 0..128
    float cutoff;           // 0..90, or 180 for no cone
    float constant, linear, quadratic;
};
// The parameters of an engine light; a type outside 1..4 is fatal "Unknown light type !".
void ComputeLightParams(const c_LIGHT* light, c_GL_LIGHT_PARAMS* out);
// OpenGL's own defaults for light `index` (light 0 has white diffuse and specular).
void DefaultLightParams(int index, c_GL_LIGHT_PARAMS* out);

// ==== gl_driver_console.cpp: the console's lines =================================================

// The console rules over a driver's count and lines (see c_GLDRIVER::AddConsoleLine).
void ConsoleAddLine(int* count, char (*lines)[ZV_NAME_SIZE], const char* text);
void ConsoleReplaceLine(int count, char (*lines)[ZV_NAME_SIZE], const char* text);

// ==== gl_driver_textures.cpp: what 2D and cube-map uploads share =================================

// A picture in memory as the loader made it: who frees it.
struct c_LOADED_PICTURE
{
    void* pixels = nullptr;
    int fromOstrel = 0; // 1: zvFreePicture, 0: the debug heap
};
// Loads one picture for the cache: a file (colour or grey by format) with the alpha map, factor
// and black rules, or a white image of the given size. width and height are in/out. Returns 0
// when the picture cannot be loaded (logged); an unsupported format or type is fatal "!::TODO::!".
int LoadCachePicture(const char* baseName, const char* alphaName, int format, int type, float alphaFactor,
                     int blackIsTransparent, int maxSize, int* width, int* height, c_LOADED_PICTURE* picture,
                     int* solidity);
void FreeCachePicture(c_LOADED_PICTURE* picture);
// glPushAttrib of the base mask and the pixel store of every upload: no skips, rows aligned to 4
// bytes for colour and to 1 for grey formats (their rows are tight).
void BeginUpload(int format);
// Wrap, filters, no texture generation on S and T, GL_MODULATE, for the bound texture of target.
void SetTextureParameters(GLenum target, int repeat, int linear, int mipmap);
// Components of an upload format: 1 for the grey ones, 4 for GL_BGRA; others fatal "!::TODO::!".
int UploadComponents(int format);
// The internal format by the compression and user-format rules.
int UploadInternalFormat(int format, int type, int compress, int mipmap, int hasInternalFormat,
                         int internalFormat);
// Level 0, or every level through the mipmap builder, to target.
void UploadLevels(GLenum target, int internal, int width, int height, int format, int type,
                  const void* pixels, int mipmap);

// ==== texmap.cpp: cube-map sides ================================================================

// Side i of a cube map: GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + i. A side outside 0..5 is fatal.
GLenum GetCubemapSideTarget(int side);

// ==== texmap_pixels.cpp: pixel post-processing of loaded pictures ===============================
//
// Pixels are 32-bit words 0xAARRGGBB (bytes B, G, R, A in memory, as Ostrel delivers them and
// GL_BGRA uploads them); grey pictures are one byte per texel.

// Side of a nameless (white) texture: the next power of two from 2 up to 4096, cut to maxSize
// (a negative side gives 2); 0 stays 0 (such a request fails).
int WhiteImageSide(int n, int maxSize);
// Alpha channel from a grey picture, tiled when smaller; returns the solidity of the samples used:
// blended when some sample is 1..254, or 0 while black is not transparent.
int ApplyAlphaMap(unsigned int* pixels, int width, int height, const unsigned char* grey, int greyWidth,
                  int greyHeight, int blackIsTransparent);
// Without an alpha map: the factor (0..1) and the black-is-transparent rule; returns the solidity.
// With factor 1 and no black rule the pixels keep their own alpha and the solidity follows it.
int ApplyAlphaFactor(unsigned int* pixels, int count, float alphaFactor, int blackIsTransparent);
// Solidity of `count` alpha bytes `stride` bytes apart, by the rule of ApplyAlphaMap.
int SolidityOfAlpha(const unsigned char* alpha, int count, int stride, int blackIsTransparent);

// ==== mipmap_builder.cpp: the parts that need no GL context =====================================

// The pixel-store values that ScaleImage honours (GL_[UN]PACK_ROW_LENGTH, _ALIGNMENT,
// _SKIP_ROWS, _SKIP_PIXELS).
struct c_PIXEL_STORE
{
    int rowLength = 0;
    int alignment = 4;
    int skipRows = 0;
    int skipPixels = 0;
};

// Nearest power of two, a tie going up (3 -> 4, 5 -> 4, 6 -> 8).
int MipmapRoundSize(int n);
// Components of a pixel format and bytes of an element type; 0 for ones not handled.
int MipmapComponents(GLenum format);
int MipmapElementSize(GLenum type);
// ScaleImage with explicit pixel-store values: 0 on success, 1 for an unsupported format or type.
int ScaleImageWithStore(GLenum format, int widthIn, int heightIn, GLenum typeIn, const void* in, int widthOut,
                        int heightOut, GLenum typeOut, void* out, const c_PIXEL_STORE* unpack,
                        const c_PIXEL_STORE* pack);

// Receives each level that the builder makes (glTexImage2D in the driver, a recorder in tests).
typedef void (*MipmapLevelSink)(void* user, GLenum target, int level, int internalFormat, int width,
                                int height, GLenum format, GLenum type, const void* pixels);
// The level loop of MipmapMaker over a given maximum size and pixel store; fatal on every error.
void BuildMipmapLevels(GLenum target, int internalFormat, int width, int height, GLenum format, GLenum type,
                       const void* pixels, int maxTextureSize, const c_PIXEL_STORE* unpack,
                       const c_PIXEL_STORE* pack, MipmapLevelSink sink, void* user);

// ==== vertex_memory_provider.cpp ================================================================

class c_VERTEX_MEMORY_PROVIDER;
// The provider of a new vertex allocator: the one set by SetVertexMemoryProvider, else the NVIDIA
// driver's memory when its entry points were fetched, else aligned system memory.
c_VERTEX_MEMORY_PROVIDER* ChosenVertexMemoryProvider();
