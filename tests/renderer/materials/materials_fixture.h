// Headless material tests: an engine over the scene-engine tests' recording fake, whose texture
// cache gives each texture the solidity its alpha factor and name imply, and material scripts
// written into a temporary folder.
#pragma once

#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"
#include "support/temp_dir.h"
#include "tests/renderer/engine/engine_fixture.h"
#include "tools/script_writer/script_writer.h"

#include <set>

// The fake cache's pictures: names in `withAlpha` have partial alpha of their own.
class MaterialServices : public FakeServices
{
  public:
    std::set<std::string> withAlpha;
    std::set<std::string> missing;
    int LoadTexmap(c_TEXMAP* t) override
    {
        if (missing.count(t->baseName))
            return 0;
        FakeServices::LoadTexmap(t);
        t->solidity =
            (t->alphaFactor < 1.0f || withAlpha.count(t->baseName)) ? SOLIDITY_BLENDED : SOLIDITY_SOLID;
        return 1;
    }
};

class MaterialsTest : public testing::Test
{
  protected:
    MaterialsTest()
        : engine(std::make_unique<c_RENDER_ENGINE>(&services)),
          manager(std::make_unique<c_MATERIALS_MENAGER>(engine.get()))
    {
    }
    ~MaterialsTest() override
    {
        manager.reset();
        engine.reset();
    }

    // A material script of `type` with the keys added by `fill`, written as dir/name.
    std::string Script(const std::string& name, int type,
                       const std::function<void(c_SCRIPT_WRITER&)>& fill = {})
    {
        c_SCRIPT_WRITER w;
        if (type >= 0)
            w.AddInt("TypeID", type);
        if (fill)
            fill(w);
        const std::string path = dir.File(name);
        w.WriteText(path);
        return path;
    }
    // The keys every textured type needs besides its own.
    static void Textured(c_SCRIPT_WRITER& w) { w.AddString("BaseMap", "base.png"); }

    MaterialServices services;
    FatalTrap trap;
    TempDir dir;
    std::unique_ptr<c_RENDER_ENGINE> engine;
    std::unique_ptr<c_MATERIALS_MENAGER> manager;
};
