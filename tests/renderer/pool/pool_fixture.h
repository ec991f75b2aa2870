// Render-pool tests without GL: an engine whose services make a real c_RENDER_POOL (its maps go
// to the recording texture cache), materials of a test type whose flags and solidity are set by
// the test and which record their pass calls, and helpers for entities with box meshes.
#pragma once

#include "tests/renderer/engine/engine_fixture.h"
#include "renderer/materials/material_interface.h"
#include "renderer/pool/render_pool.h"

// A material whose answers the test sets; Begin/End calls are appended to a shared log.
class TestMaterial : public c_MATERIAL_INTERFACE
{
  public:
    TestMaterial(c_RENDER_ENGINE* engine, std::vector<std::string>* log, const char* name)
        : c_MATERIAL_INTERFACE(engine, 1), log(log), name(name)
    {
    }
    int solid = 1, passes = 1, priority = 0;
    void LoadFromScript(const char*, c_SCRIPT_PARSER*) override {}
    int IsSolid(float, float alphaFactor) override { return solid && alphaFactor >= 1.0f; }
    int GetNumOfPasses() override { return passes; }
    int PassUsesMapping(int) override { return 0; }
    void BeginPass(int pass, float, float, int, int) override
    {
        log->push_back("begin " + name + std::to_string(pass));
    }
    void EndPass(int pass) override { log->push_back("end " + name + std::to_string(pass)); }
    int ShadowPassUsesMapping(int) override { return 0; }
    void BeginShadowPass(int, float, float, float) override { log->push_back("shadow begin " + name); }
    void EndShadowPass(int) override { log->push_back("shadow end " + name); }
    int GetSortPriority() override { return priority; }

  private:
    std::vector<std::string>* log;
    std::string name;
};

class PoolServices : public FakeServices
{
  public:
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE* engine) override { return new c_RENDER_POOL(engine); }
    c_RENDER_ENGINE* engine = nullptr;
    void PoolAdd(c_ENTITY* e, int alreadyVisible, int flags) override
    {
        FakeServices::PoolAdd(e, alreadyVisible, flags);
        engine->RenderPool->Add(e, alreadyVisible);
    }
    // Handles of the test's own materials.
    unsigned Register(c_MATERIAL_INTERFACE* m)
    {
        const unsigned handle = 1000 + static_cast<unsigned>(materials.size());
        materials[handle] = m;
        return handle;
    }
};

class PoolTest : public testing::Test
{
  protected:
    PoolTest() : engine(std::make_unique<c_RENDER_ENGINE>(&services))
    {
        services.engine = engine.get();
        pool = engine->RenderPool;
        const c_VECTOR eye(0, 0, 0, 0), target(1, 0, 0, 0), up(0, 0, 1, 0);
        engine->SetCamera(&eye, &target, &up, 90.0f, 1.0f, 1000.0f, 1.0f);
        engine->BeginCurrentView();
        BuildViewMatrices(&engine->CurrentView);
    }
    ~PoolTest() override
    {
        for (c_ENTITY* e : entities)
            engine->DeleteEntity(e, 0, 1);
        engine.reset();
        for (TestMaterial* m : owned)
            delete m;
    }

    TestMaterial* Material(const char* name)
    {
        owned.push_back(new TestMaterial(engine.get(), &log, name));
        return owned.back();
    }
    // A unit-cube entity (8 vertexes, 36 indices) at (x, y, z), not spawned.
    c_ENTITY* Entity(c_MATERIAL_INTERFACE* material, float x, float y, float z, float alpha = 1.0f)
    {
        c_ENTITY* e = engine->AllocEntity();
        c_MESH* mesh = engine->AllocMesh(8, 36, 0, 0, ALLOC_RAM);
        for (int v = 0; v < 8; ++v)
            mesh->SetVertex(v, (v & 1) ? 0.5f : -0.5f, (v & 2) ? 0.5f : -0.5f, (v & 4) ? 0.5f : -0.5f, 1);
        for (int i = 0; i < 36; ++i)
            mesh->SetIndex(i, static_cast<unsigned>(i % 8));
        mesh->RefreshBBox(0);
        mesh->RefreshOpacity();
        mesh->UpdateFlag = 0;
        e->Mesh = mesh;
        e->Material = services.Register(material);
        e->AlphaFactor = alpha;
        e->Matrix.At(0, 3) = x;
        e->Matrix.At(1, 3) = y;
        e->Matrix.At(2, 3) = z;
        e->UpdateFlag = 0;
        entities.push_back(e);
        return e;
    }

    PoolServices services;
    FatalTrap trap;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    c_RENDER_POOL* pool = nullptr;
    std::vector<std::string> log;
    std::vector<TestMaterial*> owned;
    std::vector<c_ENTITY*> entities;
};
