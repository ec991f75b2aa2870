// c_ENGINE_SERVICES: the seam between the scene engine's object operations and the parts of the
// renderer around them. Besides these the render engine calls only its own render pool and
// materials manager (render_engine.h) and the GL-free vertex allocator, texture records, SIMD
// routines and pre-settings:
//   - the render pool (collection of drawable entities, the flare draw),
//   - the material manager (load, delete by name, release by handle, handle lookup),
//   - the GL driver (base state, the depth-read point test of flares, the 2D and cube texture
//     cache of projectors and shadow buffers),
//   - the loading screen's progress lines.
// c_DRIVER_ENGINE_SERVICES (renderer/library/engine_driver_services.h) implements the driver
// group over the real c_GLDRIVER; c_RENDER_ENGINE_SERVICES (renderer/library/render_engine_services.h)
// completes it with the render pool, material manager and level-loader groups, and the library the
// loading screen. Tests implement a recording fake.
// Calls happen on the renderer's one thread.
#pragma once

#include "renderer-shared/entity.h"
#include "shared/math_matrix.h"

class c_MATERIAL_INTERFACE;
class c_TEXMAP;
class c_TEXMAP_CUBEMAP;
class c_RENDER_ENGINE;
class c_RENDER_POOL;
class c_LEVEL_LOADER;

class c_ENGINE_SERVICES
{
  public:
    virtual ~c_ENGINE_SERVICES() = default;

    // ---- render pool ----
    // The engine's render pool, made once by its constructor (the engine deletes it); null where
    // no pool draws (the engine then has no frame to render).
    virtual c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE* engine) = 0;
    // Clears the depth buffer, and the colour buffer (to the GL clear colour) when colour is set.
    virtual void ClearFrameBuffers(int colour) = 0;
    // Queues an entity for this view's stages; alreadyVisible skips the pool's own box test.
    virtual void PoolAdd(c_ENTITY* entity, int alreadyVisible, int flags) = 0;
    // Draws a flare's entity in render stage 6.
    virtual void PoolDrawFlareEntity(c_ENTITY* entity) = 0;

    // ---- material manager ----
    // Handle of the material script `name` (loaded or shared); private gives an own copy.
    virtual unsigned MaterialLoad(const char* name, int isPrivate) = 0;
    // Releases the shared material loaded from `name`; 0 when there is none.
    virtual int MaterialDeleteByName(const char* name) = 0;
    // Drops one reference of a handle; 0 when the handle names no loaded material.
    virtual int MaterialRelease(unsigned handle) = 0;
    // The material behind a handle, or null when the handle names none.
    virtual c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) = 0;

    // ---- GL driver ----
    virtual void RestoreBaseState() = 0;
    // 1 when a world point passes the clip volume and the viewport and the depth buffer at its
    // pixel does not hide it.
    virtual int IsPointVisible(const c_VECTOR* point, const c_MATRIX* clip) = 0;
    // The texture cache: load or share (1 on success, 0 on failure) and release one reference.
    virtual int LoadTexmap(c_TEXMAP* texture) = 0;
    virtual void DeleteTexmap(c_TEXMAP* texture) = 0;
    virtual int LoadTexmapCubemap(c_TEXMAP_CUBEMAP* texture) = 0;
    virtual void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* texture) = 0;

    // The driver's facts that the render pool decides by (_c_VANTEL_HW_TYPE, hardware lights, the
    // viewport, the vertex-array-range element limit).
    virtual int GetRendererType() = 0;
    virtual int GetMaxLights() = 0;
    virtual void GetViewport(int* width, int* height) = 0;
    virtual void ResizeViewport(int width, int height) = 0;
    virtual void ApplyViewport() = 0;
    virtual int GetVertexArrayRangeLimit() = 0;
    // Logs pending GL errors, naming the source file.
    virtual void CheckGlError(const char* sourceFile) = 0;

    // ---- library ----
    // Draws the library's background picture; 1 when one is set (it covers the colour buffer).
    virtual int RenderBackground() = 0;

    // ---- level loaders ----
    // The octree and terrain readers; null where none are built (such level files are fatal).
    virtual c_LEVEL_LOADER* LevelLoader() = 0;

    // ---- loading screen ----
    // A console line; replace overwrites the last line instead of adding one.
    virtual void ShowLoadingProgress(const char* text, int replace) = 0;
};
