// GL material tests: the driver tests' window and driver, an engine over the driver's services,
// the engine's material manager and the two maps the render pool would hold.
#pragma once

#include "renderer/driver/gl_driver.h"
#include "renderer/library/render_engine_services.h"
#include "renderer/engine/intensity_texture.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"
#include "renderer/driver/driver_local.h"
#include "support/fatal_trap.h"
#include "support/temp_dir.h"
#include "tests/renderer/engine/engine_gl_fixture.h"
#include "tools/script_writer/script_writer.h"

#include <cmath>
#include <functional>
#include <memory>

// The library's services without a render pool (the tests draw themselves); the material
// group is the engine's own manager.
class MaterialGlServices : public c_RENDER_ENGINE_SERVICES
{
  public:
    std::vector<c_ENTITY*> queued;
    c_RENDER_POOL* CreateRenderPool(c_RENDER_ENGINE*) override { return nullptr; }
    void PoolAdd(c_ENTITY* e, int, int) override { queued.push_back(e); }
    void ShowLoadingProgress(const char*, int) override {}
};

class MaterialsGlTest : public EngineGlTestBase<MaterialGlServices>
{
  protected:
    void SetUp() override
    {
        EngineGlTestBase::SetUp();
        if (HasFatalFailure())
            return;
        manager = engine->Materials;
        rangeMap = LoadMap(MemoryGrey(Ramp(256), 256, 1));
        radialMap = LoadMap(MemoryGrey(Radial(64), 64, 64));
        engine->RangeMap = rangeMap.get();
        engine->RadialMap = radialMap.get();
        white = MemoryPicture(std::vector<unsigned>(16 * 16, 0xFFFFFFFFu), 16, 16);
        c_GLDRIVER::RestoreBaseState();
        glViewport(0, 0, zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        SetIdentityView();
    }
    void TearDown() override
    {
        engine.reset();
        rangeMap.reset();
        radialMap.reset();
        EngineGlTestBase::TearDown();
    }

    static std::vector<unsigned char> Ramp(int n)
    {
        std::vector<unsigned char> g(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            g[size_t(i)] = (unsigned char)i;
        return g;
    }
    // Intensity rising with the distance from the centre, 255 from the edge of the inscribed circle.
    static std::vector<unsigned char> Radial(int n)
    {
        std::vector<unsigned char> g(size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) * 2.1f);
                g[size_t(y) * n + x] = (unsigned char)(d * 255.0f);
            }
        return g;
    }
    // A grey map described as the render pool describes its maps.
    std::unique_ptr<c_TEXMAP> LoadMap(const std::string& name)
    {
        auto t = std::make_unique<c_TEXMAP>();
        zvCopyName(t->baseName, name.c_str(), sizeof t->baseName);
        zvCopyName(t->alphaName, name.c_str(), sizeof t->alphaName);
        DescribeIntensityTexture(t.get(), 1);
        EXPECT_EQ(1, driver->LoadTexmap(t.get()));
        return t;
    }

    c_MATERIAL_INTERFACE* Material(const std::string& name, int type,
                                   const std::function<void(c_SCRIPT_WRITER&)>& keys = {})
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", type);
        if (keys)
            keys(w);
        const std::string path = dir.File(name);
        w.WriteText(path);
        return manager->Load(path.c_str(), 0);
    }

    // A quad over NDC x0..x1, y0..y1 at depth 0 with texture coordinates 0..1, facing the viewer.
    static void Quad(float x0, float y0, float x1, float y1)
    {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0), glVertex3f(x0, y0, 0);
        glTexCoord2f(1, 0), glVertex3f(x1, y0, 0);
        glTexCoord2f(1, 1), glVertex3f(x1, y1, 0);
        glTexCoord2f(0, 1), glVertex3f(x0, y1, 0);
        glEnd();
    }
    // The pixel at window (x, y) from the bottom-left.
    static uint32_t Pixel(int x, int y) { return zvgl::ReadPixels(x, y, 1, 1)[0]; }
    static int Red(uint32_t p) { return int((p >> 16) & 255); }
    static int Green(uint32_t p) { return int((p >> 8) & 255); }
    static int Blue(uint32_t p) { return int(p & 255); }

    TempDir dir;
    c_MATERIALS_MENAGER* manager = nullptr; // the engine's
    std::unique_ptr<c_TEXMAP> rangeMap, radialMap;
    std::string white;
};
