// c_LEVEL_LOADER: the readers of a level's octree and terrain files, called from one place of the
// render engine (render_engine_level.cpp). The engine owns the octrees it loads (it deletes each
// through DeleteOcttree); the loader owns the terrain chunks it builds. Paths arrive complete
// ("data/scenes/" + level + extension); names read from the files are prefixed with
// "data/scenes/" and the engine's LevelDirectory. Renderer thread only.
#pragma once

class c_RENDER_ENGINE;
class c_OCTTREE_NODE;

class c_LEVEL_LOADER
{
  public:
    virtual ~c_LEVEL_LOADER() = default;
    // A new octree root read from the binary-form script at path.
    virtual c_OCTTREE_NODE* LoadOcttree(c_RENDER_ENGINE* engine, const char* path) = 0;
    // Deletes the whole tree with its leaf entities.
    virtual void DeleteOcttree(c_RENDER_ENGINE* engine, c_OCTTREE_NODE* root) = 0;
    // Adds the visible leaves of the current view to the render pool.
    virtual void TraverseOcttree(c_RENDER_ENGINE* engine, c_OCTTREE_NODE* root) = 0;
    // Builds the terrain chunks of the .roam script at path.
    virtual void LoadROAMs(c_RENDER_ENGINE* engine, const char* path) = 0;
    // Tessellates every chunk for the current view and queues its patches, in list order.
    virtual void UpdateROAMs(c_RENDER_ENGINE* engine) = 0;
    // Deletes every chunk.
    virtual void RemoveAllROAMs(c_RENDER_ENGINE* engine) = 0;
};
