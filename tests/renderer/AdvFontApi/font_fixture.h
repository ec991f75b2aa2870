// Fixture of the font tests without GL: the font services stand-in (texture loads counted, the
// alpha picture decoded through Ostrel at the load, so its name must be loadable then, and kept),
// a folder with the DejaVu face found at set-up, its remap file and a bitmap font generated from it.
#pragma once

#include "renderer/AdvFontApi/font_menager.h"
#include "renderer/driver/texmap.h"

#include "support/log_capture.h"
#include "support/ostrel_run.h"
#include "tests/renderer/AdvFontApi/fake_font_services.h"
#include "support/temp_dir.h"

#include "font_gen.h"
#include "ostrel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The face the tests draw from (fonts-dejavu-core).
inline std::string FindDejaVuSans()
{
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(p))
            return p;
    return "";
}

class FontTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string face = FindDejaVuSans();
        ASSERT_FALSE(face.empty()) << "DejaVuSans.ttf not found (fonts-dejavu-core)";
        ttf = dir.File("DejaVuSans.ttf");
        std::filesystem::copy_file(face, ttf);
        plainTtf = dir.File("Plain.ttf");
        std::filesystem::copy_file(face, plainTtf);
        std::string error;
        ASSERT_TRUE(font_gen::WriteRemapFile(ttf, error)) << error;
        ASSERT_TRUE(
            font_gen::WriteBitmapFont(ttf, dir.Path(), "testfont", font_gen::c_BITMAP_FONT_SPEC(), error))
            << error;
        bmf = dir.File("testfont.bmf");
        manager = new c_FONT_MENAGER(&services);
    }
    void TearDown() override { delete manager; }

    TempDir dir;
    std::string ttf, plainTtf, bmf;
    FakeFontServices services;
    c_FONT_MENAGER* manager = nullptr;
    LogCapture log;
};
