// The basic font and the console drawn on a real context: cells read back against the font
// picture, clipping at the screen edges, codes above 127, colours and the console's lines.
// Screenshots of what was drawn are written to the test's folder (font_text.png, console.png).
#include "renderer/driver/basic_font.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/driver/driver_local.h"

#include "tests/renderer/driver/driver_fixture.h"
#include "support/fatal_trap.h"

#include "ostrel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const char* const FONT = "EngineStuff/Vantel_Font.gif";
constexpr int CELL = 16; // with 16 x 16 text cells on the 256-pixel window, one texel per pixel

// The committed data tree, seen from the test's working folder.
void LinkDataTree()
{
    if (!std::filesystem::exists("data"))
        std::filesystem::create_directory_symlink(std::string(ZV_SOURCE_DIR) + "/data", "data");
}

class BasicFontTest : public DriverTest
{
  protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (HasFatalFailure())
            return;
        LinkDataTree();
        font = new c_BASIC_FONT(FONT);
        char path[ZV_NAME_SIZE];
        zvJoinName(path, sizeof path, "data/textures/", FONT);
        ASSERT_NE(0, zvLoadPicture(path, &pictureWidth, &pictureHeight, &picture, 1, 0, 0));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        font->SetRows(16);
        font->SetColumns(16);
    }
    void TearDown() override
    {
        delete font;
        zvFreePicture(picture);
        DriverTest::TearDown();
    }

    // Framebuffer pixels of text cell (column, row) against the font cell of `code`: the font's
    // black is transparent over the black clear, the rest is drawn in white.
    int CellDifferences(int column, int row, unsigned char code)
    {
        const std::vector<uint32_t> pixels =
            zvgl::ReadPixels(column * CELL, zvgl::WINDOW_SIZE - (row + 1) * CELL, CELL, CELL);
        int differences = 0;
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x)
            {
                const unsigned int texel =
                    picture[size_t((code / 16) * CELL + y) * pictureWidth + size_t((code % 16) * CELL + x)];
                const uint32_t drawn = pixels[size_t(CELL - 1 - y) * CELL + x]; // rows come bottom-up
                for (int shift : {0, 8, 16})
                {
                    const int want = int((texel >> shift) & 0xFF), got = int((drawn >> shift) & 0xFF);
                    differences += std::abs(want - got) > 2;
                }
            }
        return differences;
    }

    // Pixels of a cell that are not black.
    int LitPixels(int column, int row)
    {
        int lit = 0;
        for (uint32_t p : zvgl::ReadPixels(column * CELL, zvgl::WINDOW_SIZE - (row + 1) * CELL, CELL, CELL))
            lit += (p & 0xFFFFFFu) != 0;
        return lit;
    }

    c_BASIC_FONT* font = nullptr;
    unsigned int* picture = nullptr;
    int pictureWidth = 0, pictureHeight = 0;
};
} // namespace

TEST_F(BasicFontTest, AKnownStringIsDrawnFromItsCells)
{
    ASSERT_EQ(256, pictureWidth);
    ASSERT_EQ(256, pictureHeight);
    font->OutText(1, 2, "Vantel 0.4!");
    EXPECT_EQ(c_GLDRIVER::STATE2D_BASIC_FONT, driver->state2D);
    EXPECT_TRUE(zvgl::SaveScreenshot("font_text.png"));
    const char* text = "Vantel 0.4!";
    for (int i = 0; text[i]; ++i)
    {
        EXPECT_EQ(0, CellDifferences(1 + i, 2, (unsigned char)text[i])) << "character " << text[i];
        if (text[i] != ' ')
        {
            EXPECT_GT(LitPixels(1 + i, 2), 4) << "character " << text[i];
        }
    }
    EXPECT_EQ(0, LitPixels(0, 2));
    EXPECT_EQ(0, LitPixels(1, 1));
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(BasicFontTest, CodesAbove127UseTheirOwnCells)
{
    font->OutText(0, 0, "\xC4\xE9");
    EXPECT_EQ(0, CellDifferences(0, 0, 0xC4));
    EXPECT_EQ(0, CellDifferences(1, 0, 0xE9));
    // The cell of code 0xC4 - 128 (what a signed index would wrap to) differs from 0xC4's.
    EXPECT_NE(0, CellDifferences(0, 0, 0x44));
}

TEST_F(BasicFontTest, TextIsCutAtTheScreenEdges)
{
    font->OutText(-3, 0, "ABCDE"); // D and E land in columns 0 and 1
    EXPECT_EQ(0, CellDifferences(0, 0, 'D'));
    EXPECT_EQ(0, CellDifferences(1, 0, 'E'));
    EXPECT_EQ(0, LitPixels(2, 0));
    font->OutText(14, 1, "XYZW"); // X and Y fit, the rest lies beyond the right edge
    EXPECT_EQ(0, CellDifferences(14, 1, 'X'));
    EXPECT_EQ(0, CellDifferences(15, 1, 'Y'));
    font->OutText(16, 3, "Q"); // x = 1: starts drawing off screen; harmless
    font->OutText(0, 17, "Q"); // below the screen
    font->OutText(0, 0, nullptr);
    font->OutText(0, 0, "");
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(0, LitPixels(column, 3));
}

TEST_F(BasicFontTest, FreeTextIsStretchedOverItsRectangle)
{
    // "AB" over half the width: two cells of a quarter each, 64 x 16 pixels.
    font->OutTextFree(0.0f, 0.5f, 0.5f, 1.0f / 16.0f, "AB");
    const std::vector<uint32_t> row = zvgl::ReadPixels(0, 128 - CELL, 256, CELL);
    int litLeft = 0, litRight = 0;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < 256; ++x)
            ((x < 128) ? litLeft : litRight) += (row[size_t(y) * 256 + x] & 0xFFFFFFu) != 0;
    EXPECT_GT(litLeft, 50);
    EXPECT_EQ(0, litRight);
    glClear(GL_COLOR_BUFFER_BIT);
    font->OutTextFree(0.0f, 0.5f, 0.0f, 0.1f, "AB");
    EXPECT_EQ(0, LitPixels(0, 8));
}

TEST_F(BasicFontTest, ColoursAreClampedAndTintTheText)
{
    const c_VECTOR wild(2, -1, 0.5f, 1.5f);
    font->SetColor(&wild);
    c_VECTOR stored;
    font->GetColor(&stored);
    EXPECT_EQ(1.0f, stored.x);
    EXPECT_EQ(0.0f, stored.y);
    EXPECT_EQ(0.5f, stored.z);
    EXPECT_EQ(1.0f, stored.w);
    font->SetColor(nullptr);
    font->GetColor(&stored);
    EXPECT_EQ(1.0f, stored.x);
    font->SetRows(0);
    font->SetColumns(-2);
    EXPECT_EQ(16, font->GetRows());
    EXPECT_EQ(16, font->GetColumns());

    font->OutText(0, 0, "M");
    int red = 0, green = 0;
    for (uint32_t p : zvgl::ReadPixels(0, 256 - CELL, CELL, CELL))
    {
        red += (p >> 16 & 0xFF) > 200;
        green += (p >> 8 & 0xFF) > 2;
    }
    EXPECT_GT(red, 4);
    EXPECT_EQ(0, green);
}

TEST_F(BasicFontTest, TheConsoleDrawsItsLinesInGreen)
{
    driver->AddConsoleLine("Tarvex-3d Engine v3.0");
    driver->AddConsoleLine("---------------------");
    driver->AddConsoleLine("glDriver created.");
    driver->AddConsoleLine(nullptr);
    driver->AddConsoleLine("Basic font handler initialized.");
    driver->ReplaceConsoleLine("Loading 50%");
    font->SetColor(nullptr);
    const c_VECTOR blue(0, 0, 1, 1);
    font->SetColor(&blue);
    driver->state2D = c_GLDRIVER::STATE2D_NONE;
    driver->RenderConsole();
    EXPECT_TRUE(zvgl::SaveScreenshot("console.png"));
    EXPECT_EQ(c_GLDRIVER::STATE2D_BASIC_FONT, driver->state2D);
    // 35 rows of 256 / 35 pixels: line i covers y from i * 7.3 to (i + 1) * 7.3 from the top.
    auto lineLit = [](int line, int* nonGreen)
    {
        const int top = line * 256 / 35 + 1, bottom = (line + 1) * 256 / 35 - 1;
        int lit = 0;
        for (uint32_t p : zvgl::ReadPixels(0, 256 - bottom, 256, bottom - top))
        {
            lit += (p >> 8 & 0xFF) > 100;
            *nonGreen += (p >> 16 & 0xFF) > 2 || (p & 0xFF) > 2;
        }
        return lit;
    };
    int nonGreen = 0;
    EXPECT_GT(lineLit(0, &nonGreen), 20);
    EXPECT_GT(lineLit(2, &nonGreen), 20);
    EXPECT_EQ(0, lineLit(3, &nonGreen));  // the empty line
    EXPECT_GT(lineLit(5, &nonGreen), 20); // the replaced slot after the last line
    EXPECT_EQ(0, lineLit(6, &nonGreen));
    EXPECT_EQ(0, nonGreen);
    // The font's own settings are back.
    c_VECTOR colour;
    font->GetColor(&colour);
    EXPECT_EQ(1.0f, colour.z);
    EXPECT_EQ(0.0f, colour.y);
    EXPECT_EQ(16, font->GetRows());
    EXPECT_EQ(16, font->GetColumns());
}

TEST_F(DriverTest, AFontPictureThatCannotBeLoadedIsFatal)
{
    EXPECT_FATAL(c_BASIC_FONT font("EngineStuff/none.gif"),
                 "Missing file [data/textures/EngineStuff/none.gif] !");
    EXPECT_EQ(nullptr, basicFont);
}
