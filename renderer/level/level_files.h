// c_LEVEL_FILES: the level loader of the render engine over this folder's readers: octrees
// (c_OCTTREE_NODE) and the terrain chunks of a ".roam" script (c_ROAM_ENGINE), which it owns
// until RemoveAllROAMs. One instance serves one engine. Renderer thread only.
#pragma once

#include "renderer/engine/level_loader.h"
#include "shared/linked_list.h"

class c_ROAM_ENGINE;

class c_LEVEL_FILES : public c_LEVEL_LOADER
{
  public:
    c_LEVEL_FILES() = default;
    // Chunks still held are destroyed.
    ~c_LEVEL_FILES() override;
    c_LEVEL_FILES(const c_LEVEL_FILES&) = delete;
    c_LEVEL_FILES& operator=(const c_LEVEL_FILES&) = delete;

    c_OCTTREE_NODE* LoadOcttree(c_RENDER_ENGINE* engine, const char* path) override;
    void DeleteOcttree(c_RENDER_ENGINE* engine, c_OCTTREE_NODE* root) override;
    void TraverseOcttree(c_RENDER_ENGINE* engine, c_OCTTREE_NODE* root) override;
    // The script's chunks join those already held, in file order.
    void LoadROAMs(c_RENDER_ENGINE* engine, const char* path) override;
    void UpdateROAMs(c_RENDER_ENGINE* engine) override;
    void RemoveAllROAMs(c_RENDER_ENGINE* engine) override;

    const c_LINKED_LIST<c_ROAM_ENGINE>* Chunks() const { return chunks; }

  private:
    c_LINKED_LIST<c_ROAM_ENGINE>* chunks = nullptr;
};
