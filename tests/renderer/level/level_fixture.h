// Level tests: an engine whose material services are a real material manager (over the fake
// texture cache of the material tests), run inside a temporary folder so that the loaders'
// "data/scenes/..." paths land there.
#pragma once

#include "renderer/level/octtree_node.h"
#include "tests/renderer/materials/materials_fixture.h"

#include <unistd.h>

class LevelServices : public MaterialServices
{
  public:
    c_MATERIALS_MENAGER* manager = nullptr;
    int materialLoads = 0;
    unsigned MaterialLoad(const char* name, int isPrivate) override
    {
        ++materialLoads;
        return manager->Load(name, isPrivate)->Handle;
    }
    int MaterialRelease(unsigned handle) override
    {
        c_MATERIAL_INTERFACE* m = manager->FindByHandle(handle);
        if (!m)
            return 0;
        manager->Release(m);
        return 1;
    }
    c_MATERIAL_INTERFACE* MaterialLookup(unsigned handle) override { return manager->FindByHandle(handle); }
};

class LevelTest : public testing::Test
{
  protected:
    LevelTest()
    {
        char here[4096];
        oldDir = getcwd(here, sizeof here) ? here : ".";
        EXPECT_EQ(0, chdir(dir.Path().c_str()));
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        manager = std::make_unique<c_MATERIALS_MENAGER>(engine.get());
        services.manager = manager.get();
    }
    ~LevelTest() override
    {
        manager.reset();
        engine.reset();
        EXPECT_EQ(0, chdir(oldDir.c_str()));
    }

    // The current view: from eye to target (up +z), 90 degrees square, planes 0.5 and 10000.
    void LookAt(const c_VECTOR& eye, const c_VECTOR& target);

    TempDir dir;
    std::string oldDir;
    LevelServices services;
    FatalTrap trap;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::unique_ptr<c_MATERIALS_MENAGER> manager;
};

inline void LevelTest::LookAt(const c_VECTOR& eye, const c_VECTOR& target)
{
    c_VIEW& v = engine->CurrentView;
    v.Eye = eye;
    v.Target = target;
    v.Up = c_VECTOR(0, 0, 1, 0);
    v.Fov = 90.0f;
    v.Aspect = 1.0f;
    v.Near = 0.5f;
    v.Far = 10000.0f;
    BuildViewMatrices(&v);
}
