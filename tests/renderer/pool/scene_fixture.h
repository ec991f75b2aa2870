// GL tests of the render engine's frame: the test window, a real driver (no texture compression),
// the engine over its real services with the real render pool and materials, run from the source
// tree so the pool finds its map pictures. Scenes are built from Phong materials written as
// scripts, a ground grid and boxes; screenshots go to the test's working folder.
#pragma once

#include "renderer/driver/gl_driver.h"
#include "renderer/engine/render_engine.h"
#include "renderer/library/render_engine_services.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/ostrel_run.h"
#include "support/temp_dir.h"
#include "support_gl/gl_state.h"
#include "support_gl/gl_window.h"
#include "tools/script_writer/script_writer.h"

#include "ostrel.h"

#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Rgb
{
    float r, g, b; // 0..255
};

class SceneTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        char cwd[PATH_MAX];
        workDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(0, chdir(ZV_SOURCE_DIR));
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        vantelPreSettings.textureCompression = 0;
        driver = new c_GLDRIVER(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
        engine->LoadLevel("empty/empty");
    }
    void TearDown() override
    {
        for (c_ENTITY* e : entities)
            engine->DeleteEntity(e, 0, 1);
        entities.clear();
        for (unsigned m : materials)
            engine->ReleaseMaterial(m);
        engine.reset();
        delete driver;
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        while (glGetError() != GL_NO_ERROR)
        {
        }
        EXPECT_EQ(0, chdir(workDir.c_str()));
    }

    // A lit Phong material script: diffuse from the lights plus its own emission.
    unsigned Phong(const std::string& name, c_VECTOR diffuse, c_VECTOR emission = c_VECTOR(0, 0, 0, 1),
                   int receive = 1, int cast = 1)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("TypeID", 1);
        w.AddBool("ReceiveShadow", receive);
        w.AddBool("CastShadow", cast);
        w.AddVector("ambient", c_VECTOR(0, 0, 0, 1));
        w.AddVector("diffuse", diffuse);
        w.AddVector("specular", c_VECTOR(0, 0, 0, 1));
        w.AddVector("emission", emission);
        const std::string path = dir.File(name + ".mat");
        w.WriteText(path);
        materials.push_back(engine->LoadMaterial(path.c_str(), 0));
        return materials.back();
    }

    // A square grid of n x n cells in the plane z, side 2 * half, normals up, facing up (CCW).
    c_ENTITY* Ground(unsigned material, float half, float z = 0.0f, int n = 16)
    {
        c_MESH* mesh = engine->AllocMesh((n + 1) * (n + 1), n * n * 6, 0, 0, ALLOC_RAM);
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
            {
                const int v = y * (n + 1) + x;
                mesh->SetVertex(v, -half + 2 * half * x / n, -half + 2 * half * y / n, z, 1);
                mesh->SetNormal(v, 0, 0, 1, 0);
            }
        int i = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const unsigned a = y * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
                for (unsigned k : {a, b, d, a, d, c})
                    mesh->SetIndex(i++, k);
            }
        return Spawn(mesh, material);
    }

    // An axis-aligned box from lo to hi, outward normals, CCW seen from outside.
    c_ENTITY* Box(unsigned material, c_VECTOR lo, c_VECTOR hi)
    {
        c_MESH* mesh = engine->AllocMesh(24, 36, 0, 0, ALLOC_RAM);
        const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
        int v = 0, i = 0;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                // Corners of the face in CCW order seen from outside.
                int corner[4][3];
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k)
                {
                    corner[k][axis] = side;
                    corner[k][u] = side ? order[k][0] : order[k][1];
                    corner[k][w] = side ? order[k][1] : order[k][0];
                }
                for (int k = 0; k < 4; ++k)
                {
                    mesh->SetVertex(v + k, x[corner[k][0]], y[corner[k][1]], z[corner[k][2]], 1);
                    float n[3] = {0, 0, 0};
                    n[axis] = side ? 1.0f : -1.0f;
                    mesh->SetNormal(v + k, n[0], n[1], n[2], 0);
                }
                for (int k : {0, 1, 2, 0, 2, 3})
                    mesh->SetIndex(i++, static_cast<unsigned>(v + k));
                v += 4;
            }
        return Spawn(mesh, material);
    }

    c_ENTITY* Spawn(c_MESH* mesh, unsigned material)
    {
        c_ENTITY* e = engine->AllocEntity();
        e->Mesh = mesh;
        e->Material = material;
        e->AlphaFactor = 1.0f;
        engine->SpawnEntity(e);
        entities.push_back(e);
        return e;
    }

    c_LIGHT* Omni(c_VECTOR position, float intensity = 1.0f)
    {
        c_LIGHT* l = engine->AllocLight();
        l->Type = LT_TYPE_OMNI;
        l->Position = position;
        l->Diffuse = c_VECTOR(intensity, intensity, intensity, 1);
        l->UpdateFlag = 1;
        engine->SpawnLight(l);
        return l;
    }

    // Camera straight above the origin at height h, y up on the screen.
    void TopCamera(float h)
    {
        const c_VECTOR eye(0, 0, h, 0), target(0, 0, 0, 0), up(0, 1, 0, 0);
        engine->SetCamera(&eye, &target, &up, 45.0f, 1.0f, 100.0f, 1.0f);
    }

    // The window pixel of a world point under the camera of the last frame.
    void Pixel(const c_VECTOR& p, int* x, int* y) const
    {
        c_VECTOR c;
        engine->Camera.Clip.TransformPoint(&p, &c);
        *x = static_cast<int>((c.x / c.w + 1.0f) * 0.5f * zvgl::WINDOW_SIZE);
        *y = static_cast<int>((c.y / c.w + 1.0f) * 0.5f * zvgl::WINDOW_SIZE);
    }

    // Mean colour of the (2r+1)² pixels around the pixel of world point p.
    Rgb ColourAt(const c_VECTOR& p, int r = 2) const
    {
        int x, y;
        Pixel(p, &x, &y);
        return Mean(x - r, y - r, 2 * r + 1, 2 * r + 1);
    }
    static Rgb Mean(int x, int y, int w, int h)
    {
        const std::vector<uint32_t> px = zvgl::ReadPixels(x, y, w, h);
        Rgb m{0, 0, 0};
        for (uint32_t v : px)
        {
            m.r += (v >> 16) & 255;
            m.g += (v >> 8) & 255;
            m.b += v & 255;
        }
        const float n = static_cast<float>(px.size());
        return {m.r / n, m.g / n, m.b / n};
    }

    void Frame(unsigned time = 1000)
    {
        engine->Render(time);
        glFinish();
    }
    void Screenshot(const std::string& name) const
    {
        EXPECT_TRUE(zvgl::SaveScreenshot(workDir + "/" + name));
    }

    c_GLDRIVER* driver = nullptr;
    c_RENDER_ENGINE_SERVICES services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::vector<c_ENTITY*> entities;
    std::vector<unsigned> materials;
    TempDir dir;
    LogCapture log;
    std::string workDir;
};
