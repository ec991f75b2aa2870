// Fixture of the library tests on a real context: a data folder in the test's working folder
// (the engine's pictures from the tree, a loader picture, GUI pictures with an alpha map, the
// DejaVu face with its remap file and a bitmap font generated from it), and the library created
// through Vantel_Create for each test and destroyed after it.
#pragma once

#include "renderer/library/vantel.h"
#include "renderer/library/library_local.h"

#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support_gl/engine_pictures.h"
#include "support_gl/gl_window.h"
#include "tests/renderer/AdvFontApi/font_fixture.h"

#include "font_gen.h"
#include "ostrel.h"

#include <GL/gl.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

inline void WriteLibraryData()
{
    zvgl::CopyEnginePictures();
    const fs::path tree = zvgl::EnginePictureFolder();
    fs::create_directories("data/textures/gui");
    fs::create_directories("data/fonts");
    // Pictures are recognised by their bytes: the font picture serves as the loading screen.
    fs::copy_file(tree / "Vantel_Font.gif", "data/textures/EngineStuff/qmLoader.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(tree / "qmRange256.png", "data/textures/gui/pic.png", fs::copy_options::overwrite_existing);
    fs::copy_file(tree / "qmRange256.png", "data/textures/gui/alpha_pic.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(tree / "qmRange256.png", "data/textures/gui/plain.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(FindDejaVuSans(), "data/fonts/DejaVuSans.ttf", fs::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(font_gen::WriteRemapFile("data/fonts/DejaVuSans.ttf", error)) << error;
    ASSERT_TRUE(font_gen::WriteBitmapFont("data/fonts/DejaVuSans.ttf", "data/fonts", "testfont",
                                          font_gen::c_BITMAP_FONT_SPEC(), error))
        << error;
    font_gen::c_BITMAP_FONT_SPEC fixed;
    fixed.kerning = 0;
    ASSERT_TRUE(font_gen::WriteBitmapFont("data/fonts/DejaVuSans.ttf", "data/fonts", "fixed", fixed, error))
        << error;
}

class LibraryGlTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteLibraryData();
        if (HasFatalFailure())
            return;
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        vantelPreSettings.loadingPauseMs = 0;
        heapBlocks = zvHeapBlocks();
        if (createInSetUp)
        {
            Vantel_Create(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE, level);
            ASSERT_EQ(1, vantel.initialised);
        }
    }
    void TearDown() override
    {
        Vantel_Destroy();
        Vantel_PRE_SetFlippProc(nullptr);
        vantelPreSettings = c_VANTEL_PRESETTINGS();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The pixel at (x, y) counted from the top-left, as GUI space sees it.
    static uint32_t Pixel(int x, int y) { return zvgl::ReadPixels(x, zvgl::WINDOW_SIZE - 1 - y, 1, 1)[0]; }

    bool createInSetUp = true;
    char level[8] = "none";
    size_t heapBlocks = 0;
    LogCapture log;
};
