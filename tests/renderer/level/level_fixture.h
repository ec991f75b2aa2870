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

    // A camera at eye looking at target (up +z) with a 90 degree square view, 0.5 to 10000.
    void LookAt(const c_VECTOR& eye, const c_VECTOR& target);

    TempDir dir;
    std::string oldDir;
    LevelServices services;
    FatalTrap trap;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::unique_ptr<c_MATERIALS_MENAGER> manager;
};

// A look-at view (up +z, or +y when looking straight up or down) and a 90 degree square
// projection from 0.5 to 10000.
inline void LookAtMatrices(const c_VECTOR& eye, const c_VECTOR& target, c_MATRIX* view, c_MATRIX* proj)
{
    c_VECTOR f(target.x - eye.x, target.y - eye.y, target.z - eye.z, 0);
    f.Normalize();
    c_VECTOR up(0, 0, 1, 0);
    if (std::fabs(f.z) > 0.99f)
        up = c_VECTOR(0, 1, 0, 0);
    c_VECTOR s(f.y * up.z - f.z * up.y, f.z * up.x - f.x * up.z, f.x * up.y - f.y * up.x, 0);
    s.Normalize();
    const c_VECTOR u(s.y * f.z - s.z * f.y, s.z * f.x - s.x * f.z, s.x * f.y - s.y * f.x, 0);
    view->Identity();
    const float rows[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            view->At(r, c) = rows[r][c];
        view->At(r, 3) = -(rows[r][0] * eye.x + rows[r][1] * eye.y + rows[r][2] * eye.z);
    }
    const float n = 0.5f, fa = 10000.0f;
    for (float& v : proj->m)
        v = 0.0f;
    proj->At(0, 0) = 1.0f;
    proj->At(1, 1) = 1.0f;
    proj->At(2, 2) = -(fa + n) / (fa - n);
    proj->At(2, 3) = -2 * fa * n / (fa - n);
    proj->At(3, 2) = -1.0f;
}

inline void LevelTest::LookAt(const c_VECTOR& eye, const c_VECTOR& target)
{
    c_MATRIX view, proj;
    LookAtMatrices(eye, target, &view, &proj);
    engine->CurrentView.Eye = eye;
    engine->CurrentView.View = view;
    engine->CurrentView.Clip.Multiply(&proj, &view);
}
