// Fixture of the GL tests that need a render engine: the driver tests' fixture (window, fresh
// driver, Ostrel) with an engine over the given services, made after the driver and deleted before
// it.
#pragma once

#include "renderer/engine/render_engine.h"
#include "tests/renderer/driver/driver_fixture.h"

#include <memory>

template <class Services> class EngineGlTestBase : public DriverTest
{
  protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (HasFatalFailure())
            return;
        engine = std::make_unique<c_RENDER_ENGINE>(&services);
    }
    void TearDown() override
    {
        engine.reset();
        DriverTest::TearDown();
    }

    // Identity projection and model-view: NDC = world.
    static void SetIdentityView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    Services services;
    std::unique_ptr<c_RENDER_ENGINE> engine;
};
