// One article drawn through the real libVantel by the seam over its exports, in a 640 x 480
// window (one font unit a pixel): a TrueType line (DejaVu Sans), a line of the bitmap font
// generated from it, a two-colour picture, a link, and enough lines to run into the right column.
// Each element's box from the layout is checked against the pixels in it, before and after the
// link is selected. Screenshot: article_vantel.png.
#include "magazine/article/article.h"
#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"
#include "magazine/article/vantel_render_seam.h"
#include "renderer/library/vantel.h"

#include "support/ostrel_run.h"
#include "support_gl/engine_pictures.h"
#include "support_gl/gl_window.h"
#include "tests/renderer/AdvFontApi/font_fixture.h"
#include "work_folder.h"

#include "font_gen.h"
#include "level_gen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr int W = 640, H = 480;
constexpr uint32_t TRUETYPE = 0xFFFF4040, BITMAP = 0xFF40FF40, LINK = 0xFF4040FF, LINK_ACTIVE = 0xFFFFFF40;
constexpr uint32_t PICTURE_LEFT = 0xFF00FFFF, PICTURE_RIGHT = 0xFFFF00FF;

class c_VANTEL_OWNER : public c_ARTICLE_OWNER
{
  public:
    c_VANTEL_RENDER_SEAM seam;
    c_RENDER_SEAM& Renderer() override { return seam; }
    float GetMouseX() override { return 1e8f; }
    float GetMouseY() override { return 1e8f; }
    int GetResolution() override { return 2; }
};

// The engine's pictures from the tree, the DejaVu face with its remap file, the article's default
// bitmap font generated from it, and the picture: its left half cyan, its right half magenta.
void PrepareData()
{
    zvgl::CopyEnginePictures();
    fs::create_directories("data/fonts");
    const std::string face = FindDejaVuSans();
    ASSERT_FALSE(face.empty()) << "DejaVuSans.ttf not found (fonts-dejavu-core)";
    fs::copy_file(face, "data/fonts/DejaVuSans.ttf");
    std::string error;
    ASSERT_TRUE(font_gen::WriteRemapFile("data/fonts/DejaVuSans.ttf", error)) << error;
    ASSERT_TRUE(font_gen::WriteBitmapFont("data/fonts/DejaVuSans.ttf", "data/fonts", "testfont",
                                          font_gen::c_BITMAP_FONT_SPEC(), error))
        << error;
    std::vector<uint32_t> picture(64 * 32);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = i % 64 < 32 ? PICTURE_LEFT : PICTURE_RIGHT;
    levelgen::WritePng("data/textures/pic.png", 64, 32, picture);
}

std::string Markup()
{
    std::string s =
        "<#FONT:[FACE:<DejaVuSans.ttf>][SIZEX:24][SIZEY:24][COLOR:0xFFFF4040]#>TrueType face\n"
        "<#FONT:[FACE:<testfont.bmf>][SIZEX:16][SIZEY:16][COLOR:0xFF40FF40]#>Bitmap font\n"
        "<#PICTURE:[FILENAME:<pic.png>][EXPPOSX2:248][EXPPOSY2:4]#>"
        "<#FONT:[FACE:<testfont.bmf>][SIZEX:10][SIZEY:12][COLOR:0xFFFFFFFF]#>"
        "<#LINK:[ACTION:<ART:next.art>][COLOR:0xFF4040FF][ACTCOLOR:0xFFFFFF40]#>Next article<#ENDL:#>\n";
    for (int i = 0; i < 45; ++i)
        s += "filler line " + std::to_string(i) + "\n";
    return s + "right column end";
}

// A box in window pixels, top-left origin.
struct s_BOX
{
    int x0, y0, x1, y1;
};

// The run's box on screen: its column's place plus its layout position.
s_BOX RunBox(const c_VANTEL_OWNER& o, const c_TEXT_WORD* run, const s_COLUMN_VIEW& column)
{
    const float x = column.x + float(run->x + column.shift) * o.FontScaleX;
    const float bottom = column.y + float(run->bottom - column.offset) * o.FontScaleY;
    return {int(x * W), int(bottom * H) - run->height, int(x * W) + run->width, int(bottom * H)};
}

const c_TEXT_WORD* FindRun(const c_ARTICLE& a, const std::string& text, int* lineIndex)
{
    for (size_t i = 0; i < a.lines.size(); ++i)
        for (const c_TEXT_WORD* run : a.lines[i]->words)
            if (run->text && text == run->text)
            {
                *lineIndex = int(i);
                return run;
            }
    return nullptr;
}

// Pixels of the box whose colour leans to `colour` (the channels it has well above those it lacks);
// antialiased letter edges are darker shades of the same colour.
int CountLike(const std::vector<uint32_t>& frame, const s_BOX& b, uint32_t colour)
{
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            const uint32_t p = frame[size_t((H - 1 - y) * W + x)];
            bool like = true, lit = false;
            for (int shift : {16, 8, 0})
            {
                const int want = int((colour >> shift) & 0xFF), have = int((p >> shift) & 0xFF);
                if (want < 0x80 && have > 0x60)
                    like = false;
                if (want >= 0x80 && have > 0x60)
                    lit = true;
            }
            n += like && lit;
        }
    return n;
}

// Pixels of the box with a channel that `colour` lacks well lit: another colour than its shades.
int CountForeign(const std::vector<uint32_t>& frame, const s_BOX& b, uint32_t colour)
{
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            const uint32_t p = frame[size_t((H - 1 - y) * W + x)];
            for (int shift : {16, 8, 0})
                if (int((colour >> shift) & 0xFF) < 0x80 && int((p >> shift) & 0xFF) > 0x60)
                {
                    ++n;
                    break;
                }
        }
    return n;
}

int CountLit(const std::vector<uint32_t>& frame, const s_BOX& b)
{
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            n += (frame[size_t((H - 1 - y) * W + x)] & 0xFFFFFF) != 0;
    return n;
}

class ArticleThroughVantel : public GlTest
{
  protected:
    ArticleThroughVantel() : GlTest(W, H) {}

    std::vector<uint32_t> DrawFrame(c_ARTICLE& a)
    {
        const c_VECTOR black(0, 0, 0, 1);
        owner.seam.ClearViewPort(&black);
        a.Draw(0, 1.0f, 1, 1);
        return zvgl::ReadPixels(0, 0, W, H);
    }

    const fs::path home = fs::current_path();
    WorkFolder work;
    c_VANTEL_OWNER owner;
};

TEST_F(ArticleThroughVantel, TwoFacesAPictureALinkAndTwoColumns)
{
    PrepareData();
    if (HasFatalFailure())
        return;
    char level[] = "none";
    Vantel_Create(W, H, level);
    owner.FontScaleX = 1.0f / W;
    owner.FontScaleY = 1.0f / H;
    const std::string text = Markup();
    {
        c_ARTICLE a(&owner, "gl.art", text.data(), int(text.size()), 1, nullptr);
        ASSERT_EQ(1, a.twoColumns);
        const s_VIEW_INPUT in = {{0, 0, 1, 1}, owner.FontScaleX, owner.FontScaleY, 0, 1, 1, 0, H};
        const s_COLUMN_LAYOUT columns = ComputeColumnLayout(in, a.lines);
        ASSERT_TRUE(columns.right.present);

        int line = -1;
        const c_TEXT_WORD* truetype = FindRun(a, "TrueType face", &line);
        ASSERT_NE(nullptr, truetype);
        EXPECT_EQ(0, line);
        const c_TEXT_WORD* bitmap = FindRun(a, "Bitmap font", &line);
        ASSERT_NE(nullptr, bitmap);
        EXPECT_EQ(1, line);
        const c_TEXT_WORD* link = FindRun(a, "Next article", &line);
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(2, line);
        const c_TEXT_WORD* last = FindRun(a, "right column end", &line);
        ASSERT_NE(nullptr, last);
        ASSERT_GE(line, columns.right.firstLine);
        ASSERT_LT(line, columns.right.lastLine);
        // The real faces measure apart: the TrueType run at 24 is wider than the 16-unit bitmap one.
        EXPECT_GT(truetype->width, bitmap->width);
        EXPECT_EQ(owner.seam.FontSizeOfStringX(truetype->font, "TrueType face", 0, 0), truetype->width);

        const s_BOX trueBox = RunBox(owner, truetype, columns.left);
        const s_BOX bitmapBox = RunBox(owner, bitmap, columns.left);
        const s_BOX linkBox = RunBox(owner, link, columns.left);
        const s_BOX lastBox = RunBox(owner, last, columns.right);
        ASSERT_EQ(1, a.pictures.Count());
        const c_ARTICLE_PICTURE* picture = a.pictures.At(0);
        EXPECT_EQ(248, picture->x);
        EXPECT_EQ(4, picture->y);
        ASSERT_EQ(64, picture->image->GetSizeX());
        ASSERT_EQ(32, picture->image->GetSizeY());
        const s_BOX pictureLeft = {picture->x + 2, picture->y + 2, picture->x + 30, picture->y + 30};
        const s_BOX pictureRight = {picture->x + 34, picture->y + 2, picture->x + 62, picture->y + 30};

        std::vector<uint32_t> frame = DrawFrame(a);
        EXPECT_TRUE(zvgl::SaveScreenshot((home / "article_vantel.png").string()));
        const int trueArea = (trueBox.x1 - trueBox.x0) * (trueBox.y1 - trueBox.y0);
        EXPECT_GT(CountLike(frame, trueBox, TRUETYPE), trueArea / 10);
        EXPECT_EQ(0, CountForeign(frame, trueBox, TRUETYPE)) << "only the red face";
        const int bitmapArea = (bitmapBox.x1 - bitmapBox.x0) * (bitmapBox.y1 - bitmapBox.y0);
        EXPECT_GT(CountLike(frame, bitmapBox, BITMAP), bitmapArea / 10);
        EXPECT_EQ(0, CountForeign(frame, bitmapBox, BITMAP)) << "only the green font";
        EXPECT_GT(CountLike(frame, linkBox, LINK), 20);
        EXPECT_EQ(0, CountLike(frame, linkBox, LINK_ACTIVE));
        // The picture texel for pixel, each half its colour, the right way round.
        EXPECT_EQ(28 * 28, CountLike(frame, pictureLeft, PICTURE_LEFT));
        EXPECT_EQ(28 * 28, CountLike(frame, pictureRight, PICTURE_RIGHT));
        EXPECT_EQ(PICTURE_LEFT, frame[size_t((H - 1 - (picture->y + 16)) * W + picture->x + 16)]);
        // The right column holds its lines right of the middle; the gap between columns stays dark.
        EXPECT_GE(lastBox.x0, W / 2);
        EXPECT_GT(CountLit(frame, lastBox), 40);
        EXPECT_EQ(0, CountLit(frame, {W / 2 - 8, 0, W / 2 - 2, H}));
        // Nothing below the picture and right of the short lines in the left column's top.
        EXPECT_EQ(0, CountLit(frame, {trueBox.x1 + 2, picture->y + 34, W / 2 - 8, linkBox.y0}));

        // Selected, the link turns to its active colour.
        ASSERT_EQ(a.links.At(0), a.SelectFirstLink());
        frame = DrawFrame(a);
        EXPECT_GT(CountLike(frame, linkBox, LINK_ACTIVE), 20);
        EXPECT_EQ(0, CountLike(frame, linkBox, LINK));
    }
    Vantel_Destroy();
}
} // namespace
