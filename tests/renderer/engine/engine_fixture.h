// The scene-engine test fixture: one c_RENDER_ENGINE over a recording fake of its services (render
// pool, material manager, GL driver, loading screen), with fatal errors trapped as exceptions.
#pragma once

#include "engine_test_support.h"
#include "renderer/engine/render_engine.h"
#include "renderer/driver/texmap.h"
#include "renderer/settings/vantel_settings.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Records what the engine asks of its services in public lists, maps and counters, while tests
// steer the answers by setting plain members or replacing the visibility function. Textures and
// materials are only numbers here, so no GL context is needed. The test fixture builds a new
// engine over these services for each test, and its frame helper sets the time before running the
// updates. Fatal errors surface as exceptions, so a test can go on after one.
class FakeServices : public c_ENGINE_SERVICES
{
  public:
    struct PoolEntry
    {
        c_ENTITY* entity;
        int alreadyVisible, flags;
    };
    std::vector<PoolEntry> pool;
    std::vector<c_ENTITY*> flareDraws;
    std::map<unsigned, c_MATERIAL_INTERFACE*> materials; // loaded handles
    std::map<unsigned, int> releases;                    // handle -> releases seen
    std::vector<std::string> deletedByName;
    int baseStateRestores = 0;
    // Each point counts as visible until a test puts its own function here.
    std::function<int(const c_VECTOR&)> visible = [](const c_VECTOR&) { return 1; };
    std::vector<std::string> textureLog; // "load2d <base> <alpha> ..." / "delete2d <glName>" ...
    int liveTextures = 0;
    // While nonzero, both texture loaders return 0 and leave the name, the live count and the log
    // untouched.
    int failTextureLoads = 0;
    std::vector<std::string> progress;

    // Driver facts and hooks the engine and the pool read.
    int rendererType = 1, maxLights = 8, viewportWidth = 2048, viewportHeight = 2048;
    std::vector<std::string> calls; // frame-level calls in order ("resize 256x256", "clear 1" ...)
    c_LEVEL_LOADER* levelLoader = nullptr;
    int background = 0;

    // There is no pool to draw with; what the engine collects ends up in the list filled by
    // PoolAdd.
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void ClearFrameBuffers(int colour) override { calls.push_back("clear " + std::to_string(colour)); }
    int GetRendererType() override { return rendererType; }
    int GetMaxLights() override { return maxLights; }
    void GetViewport(int* w, int* h) override
    {
        *w = viewportWidth;
        *h = viewportHeight;
    }
    void ResizeViewport(int w, int h) override
    {
        // The new size is stored so that a later GetViewport reports it, as a real driver would.
        viewportWidth = w;
        viewportHeight = h;
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    void ApplyViewport() override { calls.push_back("viewport"); }
    int GetVertexArrayRangeLimit() override { return 100000000; }
    void CheckGlError(const char*) override {}
    int RenderBackground() override
    {
        calls.push_back("background");
        return background;
    }
    c_LEVEL_LOADER* LevelLoader() override { return levelLoader; }

    void PoolAdd(c_ENTITY* e, int alreadyVisible, int flags) override
    {
        pool.push_back({e, alreadyVisible, flags});
    }
    void PoolDrawFlareEntity(c_ENTITY* e) override { flareDraws.push_back(e); }
    unsigned MaterialLoad(const char*, int) override
    {
        // Handles count up from 1, so 0 never names a loaded material.
        const unsigned handle = nextHandle++;
        // The pointer is made from the handle, for example 0x2000 for handle 2. It is distinct and
        // non-null for comparing, but must never be dereferenced.
        materials[handle] = reinterpret_cast<c_MATERIAL_INTERFACE*>(static_cast<uintptr_t>(0x1000 * handle));
        return handle;
    }
    int MaterialDeleteByName(const char* name) override
    {
        deletedByName.push_back(name);
        // Only this one name counts as loaded; any other returns 0, which the engine turns into a
        // fatal error.
        return std::string(name) == "known.mat";
    }
    int MaterialRelease(unsigned handle) override
    {
        // A handle that was never given out returns 0. Released handles stay in the map, so a
        // second release is counted rather than refused.
        if (!materials.count(handle))
            return 0;
        ++releases[handle];
        return 1;
    }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) override
    {
        auto it = materials.find(handle);
        return it == materials.end() ? nullptr : it->second;
    }
    void RestoreBaseState() override { ++baseStateRestores; }
    int IsPointVisible(const c_VECTOR* p, const c_MATRIX*) override { return visible(*p); }
    int LoadTexmap(c_TEXMAP* t) override
    {
        if (failTextureLoads)
            return 0;
        // Flat textures and cubemaps draw from the same counter, starting at 100, so a name in the
        // log points to one texture.
        t->glName = nextGlName++;
        ++liveTextures;
        textureLog.push_back("load2d " + std::string(t->baseName) + " repeat=" + std::to_string(t->repeat) +
                             " black=" + std::to_string(t->blackIsTransparent) +
                             " size=" + std::to_string(t->width));
        return 1;
    }
    void DeleteTexmap(c_TEXMAP* t) override
    {
        --liveTextures;
        // Logged before the name is cleared, otherwise each entry would read 0.
        textureLog.push_back("delete2d " + std::to_string(t->glName));
        t->glName = 0;
    }
    int LoadTexmapCubemap(c_TEXMAP_CUBEMAP* t) override
    {
        if (failTextureLoads)
            return 0;
        t->glName = nextGlName++;
        ++liveTextures;
        // The entry takes the name of the first face and the width of the last of the six.
        textureLog.push_back("loadcube " + std::string(t->baseName[0]) +
                             " size=" + std::to_string(t->width[5]));
        return 1;
    }
    void DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* t) override
    {
        --liveTextures;
        textureLog.push_back("deletecube " + std::to_string(t->glName));
        t->glName = 0;
    }
    void ShowLoadingProgress(const char* text, int) override { progress.push_back(text); }

  private:
    unsigned nextHandle = 1;
    unsigned nextGlName = 100;
};

// The base of the engine tests. What a test spawns may be left to the engine's teardown, but a
// record that is allocated and not spawned has to be freed by the test.
class EngineTest : public testing::Test
{
  protected:
    EngineTest() : engine(std::make_unique<c_RENDER_ENGINE>(&services)) {}
    ~EngineTest() override
    {
        // The setting is global, so a test that turned SIMD on would otherwise change the path
        // taken by the tests after it.
        vantelPreSettings.UseSimd = 0;
        // The engine gives its textures back through the services while it is torn down, so it has
        // to go while they are still alive.
        engine.reset();
    }

    // One frame's updates in the order of the frame sequence (flares after drawing).
    void Frame(unsigned time)
    {
        // Set first because the updates below judge expiry and fading against this time.
        engine->FrameTime = time;
        engine->UpdateDummies();
        engine->UpdateEntities();
        engine->UpdateLights();
        engine->UpdateDecals();
        engine->UpdateDropMarkers();
        engine->UpdateParticles();
        engine->UpdateFlares();
    }

    // The order of these members matters: the engine receives the address of the services, so they
    // are built before it and destroyed after it.
    FakeServices services;
    FatalTrap trap;
    std::unique_ptr<c_RENDER_ENGINE> engine;
};
