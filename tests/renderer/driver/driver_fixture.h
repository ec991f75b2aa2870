// Fixture of the GL driver tests: the test window, Ostrel, default pre-settings and one driver of
// the window's size per test (deleted at the end, so each test starts from a fresh driver).
#pragma once

#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include "support/log_capture.h"
#include "support/ostrel_run.h"
#include "support_gl/gl_window.h"

#include "ostrel.h"

#include <string>
#include <vector>

class DriverTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        driver = new c_GLDRIVER(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    }
    void TearDown() override
    {
        delete driver;
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Registers width x height 0xAARRGGBB pixels with Ostrel and returns the name to load them by.
    static std::string MemoryPicture(const std::vector<unsigned int>& pixels, int width, int height)
    {
        char name[ZV_NAME_SIZE];
        EXPECT_NE(0, zvOstrelMakeMemName(pixels.data(), width, height, 4, name, sizeof name));
        return name;
    }
    static std::string MemoryGrey(const std::vector<unsigned char>& grey, int width, int height)
    {
        char name[ZV_NAME_SIZE];
        EXPECT_NE(0, zvOstrelMakeMemName(grey.data(), width, height, 1, name, sizeof name));
        return name;
    }

    c_GLDRIVER* driver = nullptr;
    LogCapture log;
};
