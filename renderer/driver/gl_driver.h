// c_GLDRIVER: the renderer library's one OpenGL driver object. Made once the caller's window has a
// current GL context; checks the version and the extensions of the chosen renderer type, fetches
// their entry points, records the limits and the viewport, saves the base GL state every block of
// GL work returns to, holds the text console and the two texture caches, sets hardware lights and
// tests points against the depth buffer. A second instance is fatal. GL thread only.
#pragma once

#include "renderer/driver/texmap.h"
#include "shared/linked_list.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <GL/gl.h>

#include <string>

class c_LIGHT;

class c_GLDRIVER
{
  public:
    enum
    {
        MAX_HARDWARE_LIGHTS = 32,
        CONSOLE_LINES = 32,
        BASE_STATE_MASK = 0x9E7FF // every attribute group but viewport, transform, list and texture
    };
    enum
    {
        STATE2D_NONE = 1, // discarded: the next 2D drawing sets its state up again
        STATE2D_GUI = 2,
        STATE2D_BASIC_FONT = 3
    };

    // A cached texture: a copy of the request that loaded it, and how many records share it.
    struct c_TEXMAP_RECORD
    {
        c_TEXMAP texmap;
        int refCount;
    };
    struct c_CUBEMAP_RECORD
    {
        c_TEXMAP_CUBEMAP cubemap;
        int refCount;
    };

    // Fatal when a driver exists, GL_MAX_LIGHTS is 0, the version is unreadable or below 1.2, or
    // an extension or entry point of the renderer type is missing.
    c_GLDRIVER(int width, int height);
    // Releases every cached texture and cube map, pops the base state.
    ~c_GLDRIVER();
    c_GLDRIVER(const c_GLDRIVER&) = delete;
    c_GLDRIVER& operator=(const c_GLDRIVER&) = delete;

    int GetMaxLights() const { return maxLights; }
    // NVIDIA type: the largest vertex index the vertex array range allows; else 100000000.
    static int GetVertexArrayRangeLimit();
    // One GL light from an engine light, or back to the GL defaults for NULL. The caller sets the
    // model-view matrix that transforms position and direction. A light id out of range or a
    // light type outside 1..4 is fatal.
    void SetHardwareLight(const c_LIGHT* light, GLenum id);
    void ApplyViewport();
    void GetViewport(int* width, int* height) const
    {
        *width = viewportWidth;
        *height = viewportHeight;
    }
    // Fatal (no message) unless width >= 1 and height > 0.
    void ResizeViewport(int width, int height);
    // Every attribute group of BASE_STATE_MASK back to the state saved at construction.
    static void RestoreBaseState();
    // 1 when the point, transformed by m, falls inside the viewport and in front of the depth
    // buffer's value at its pixel.
    int IsPointVisible(const c_VECTOR* point, const c_MATRIX* m);
    // Whole-word search of the current context's GL_EXTENSIONS.
    int IsExtensionSupported(const char* name);

    // ---- texture cache (gl_driver_textures.cpp) ----
    // 1 when loaded or shared: glName, width, height and solidity are filled in t; 0 when the
    // picture cannot be loaded (logged, nothing cached). NULL gives 0.
    int LoadTexmap(c_TEXMAP* t);
    // Drops t's reference (t's glName becomes 0); the last one deletes the GL texture.
    // NULL, or a glName the cache does not hold, is fatal "Cannot delete texture !".
    void DeleteTexmap(c_TEXMAP* t);
    // First cached record of that picture (warns when there are more); NULL when none.
    c_TEXMAP_RECORD* FindTexmapByName(const char* baseName);

    // ---- cube-map cache (gl_driver_cubemaps.cpp) ----
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP* c);
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* c);
    c_CUBEMAP_RECORD* FindTexmapCubemapByName(const char* name, int side);

    // ---- console (gl_driver_console.cpp) ----
    // Appends a line (cut to 1023 characters; NULL or empty adds an empty line); when all 32 are
    // in use the oldest scrolls out.
    void AddConsoleLine(const char* text);
    // Rewrites the line that the next AddConsoleLine would fill (line 31 when full).
    void ReplaceConsoleLine(const char* text);
    void ClearConsole();
    // The non-empty lines in green on a 35 x 80 grid of the library's basic font (nothing
    // without one); the font's colour and grid are restored afterwards.
    void RenderConsole();

    int maxLights;    // GL_MAX_LIGHTS, at most 32
    int consoleCount; // lines in use, 0..32
    char consoleLines[CONSOLE_LINES][ZV_NAME_SIZE];
    int viewportWidth; // pixels
    int viewportHeight;
    int maxTextureSize;                      // GL_MAX_TEXTURE_SIZE
    int maxCubeMapSize;                      // GL_MAX_CUBE_MAP_TEXTURE_SIZE_ARB
    int compressionAvailable;                // extension present and pre-setting on
    int state2D;                             // STATE2D_*
    c_LINKED_LIST<c_TEXMAP_RECORD> textures; // the 2D cache, in load order
    c_LINKED_LIST<c_CUBEMAP_RECORD> cubeMaps;

  private:
    void InitExtensions();
    int LoadTexmapPicture(c_TEXMAP* t);
    int UploadCubemap(c_TEXMAP_CUBEMAP* c);
    // The first cube-map rule that side `side` breaks, as its fatal message; empty when the side
    // fits. A side outside 0..5 is fatal (no message).
    std::string CheckCubemapSide(const c_TEXMAP_CUBEMAP* c, int side) const;
};

// Drops t's reference to the cache record holding its GL name (t's glName becomes 0 either way).
// Returns the GL name to delete when that was the last reference (the record is then gone), else 0.
// NULL, or a name that no record holds, is fatal "Cannot delete texture !".
template <class Record, class T>
GLuint DropCacheReference(c_LINKED_LIST<Record>& cache, T* t, T Record::*texture)
{
    if (!t)
        ZV_FATAL("Cannot delete texture !");
    if (!t->glName)
        return 0;
    for (Record* r : cache)
        if ((r->*texture).glName == t->glName)
        {
            const GLuint name = t->glName; // t may be the record's own copy (driver destruction)
            t->glName = 0;                 // this reference is given back once; Reset and destruction skip it
            if (r->refCount-- > 1)
                return 0;
            (r->*texture).glName = 0;
            cache.Remove(r, true);
            return name;
        }
    ZV_FATAL("Cannot delete texture !");
}

// First record whose picture name matches by fnamecmp; a second match logs a warning naming
// `caller`. NULL when none.
template <class Record, class NameOf>
Record* FindCachedByName(const c_LINKED_LIST<Record>& cache, const char* name, const char* caller,
                         NameOf nameOf)
{
    Record* found = nullptr;
    for (Record* r : cache)
        if (fnamecmp(nameOf(r), name) == 0)
        {
            if (found)
            {
                ZV_LOG("WARNING::c_GLDRIVER::%s -- duplicated name found [%s] !", caller, name);
                break;
            }
            found = r;
        }
    return found;
}

// The library's driver: set by the constructor, cleared by the destructor; NULL while none exists.
extern c_GLDRIVER* glDriver;

// Gives back a record's reference through the driver; with the driver gone (it released every
// texture) only the record's glName is cleared.
void ReleaseTexmapReference(c_TEXMAP* t);
void ReleaseCubemapReference(c_TEXMAP_CUBEMAP* c);
