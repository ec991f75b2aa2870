// Pictures: plain textures and .ani frame animations, frame choice, fades, scrolling, sizes,
// the extension test and the cover.
#include "magazine/article/image.h"
#include "hubrik.h"
#include "support/fake_owner.h"
#include "support/fatal_trap.h"
#include "tools/script_writer/script_writer.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Builds pictures on a fake owner whose renderer records every call, then compares the recorded
// corners, texture coordinates, alpha and handles with values worked out by hand. WriteAni takes
// the stated number of frames apart from the number it lists, so a script can promise more than it
// holds. Scripts and pictures are looked up under data/textures relative to the current folder, so
// tests that touch the disk create a WorkFolder first. A BlitFree record holds four corners of x,
// y, u, v, clockwise from the top left.
void WriteAni(const std::string& name, int frames, int frequency, int framesListed)
{
    c_SCRIPT_WRITER w;
    w.AddInt("NumOfFrames", frames);
    w.AddInt("Frequency", frequency);
    for (int i = 0; i < framesListed; ++i)
        w.AddString("Frame_" + std::to_string(i), "frame" + std::to_string(i) + ".png");
    std::filesystem::create_directories("data/textures");
    w.WriteText("data/textures/" + name);
}
} // namespace

TEST(Image, FrameAnimationFromAScript)
{
    WorkFolder work;
    WriteAni("walk.ani", 4, 100, 4);
    c_FAKE_OWNER owner;
    owner.renderer.textureSizes["frame0.png"] = {16, 8};
    {
        // The file was written as walk.ani, so the upper-case ending must be recognised as a
        // script and the file still be found.
        c_IMAGE image(&owner, "walk.ANI", 0, 0, 0, 0, 1, 1, 0, 1, 0xFFFFFFFFu);
        EXPECT_EQ(4, image.GetFrameCount());
        // Only frame0.png was given a size, so 16 by 8 shows that the first frame sets the size of
        // the animation.
        EXPECT_EQ(16, image.GetSizeX());
        EXPECT_EQ(8, image.GetSizeY());
        const auto loads = owner.renderer.Calls("LoadTexture");
        ASSERT_EQ(4u, loads.size());
        EXPECT_EQ("frame3.png", loads[3].text);
        EXPECT_EQ(1.0f, loads[0].f[0]); // black transparent
        EXPECT_EQ(1.0f, loads[0].f[1]); // clamp
        // Each frame lasts 100 units of time: 250 / 100 gives frame 2, and 400 / 100 gives 4,
        // which wraps to 0 with four frames.
        EXPECT_EQ(2, image.FrameAt(250));
        EXPECT_EQ(0, image.FrameAt(400));
        image.Draw(250, 0, 0, 1.0f, 0, 0);
        EXPECT_EQ(loads[2].handle, owner.renderer.Calls("BlitFree").at(0).handle);
    }
    // The image has left its block, and its destructor must have released all four frames.
    EXPECT_TRUE(owner.renderer.textures.empty());
}

TEST(Image, ScriptFaults)
{
    WorkFolder work;
    c_FAKE_OWNER owner;
    WriteAni("none.ani", 0, 100, 0);
    FatalTrap trap;
    EXPECT_THROW(c_IMAGE(&owner, "none.ani", 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFFFFu), ZvFatal);
    // Three frames are promised but Frame_2 is not listed, so construction must stop instead of
    // leaving a gap.
    WriteAni("short.ani", 3, 100, 2);
    EXPECT_THROW(c_IMAGE(&owner, "short.ani", 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFFFFu), ZvFatal);
    EXPECT_THROW(c_IMAGE(&owner, "missing.ani", 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFFFFu), ZvFatal);
    EXPECT_THROW(c_IMAGE(nullptr, "p.png", 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFFFFu), ZvFatal);
}

TEST(Image, DrawCornersFadesAndMirrors)
{
    c_FAKE_OWNER owner;
    owner.GuiWindow[0] = 0.5f;
    owner.GuiWindow[1] = 0.25f;
    owner.FontScaleX = 0.01f;
    owner.FontScaleY = 0.02f;
    c_IMAGE blend(&owner, "p.png", 10, 5, 0, 0, 1, 0, 0, 0, 0x80FFFFFFu);
    blend.Draw(0, 2, 3, 1.0f, 1, 0);
    const auto b = owner.renderer.Calls("BlitFree").at(0);
    // Left is 0.5 + 2 * 0.01 = 0.52 and right adds 10 * 0.01; top is 0.25 + 3 * 0.02 = 0.31 and
    // bottom adds 5 * 0.02. Mirroring leaves the corners in place and only swaps u, which runs
    // from 1 to 0.
    const float expected[16] = {0.52f, 0.31f, 1, 0, 0.62f, 0.31f, 0, 0,
                                0.62f, 0.41f, 0, 1, 0.52f, 0.41f, 1, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], b.f[i], 1e-6) << i;
    EXPECT_NEAR(128.0f / 255.0f, b.alpha, 1e-6);
    EXPECT_EQ(0, b.mode);
    // The same colour in additive mode draws at full alpha.
    c_IMAGE add(&owner, "p.png", 10, 5, 0, 0, 1, 0, 1, 0, 0x80FFFFFFu);
    // The fade of 0.5 arrives alone; multiplied by the colour's alpha byte 0x80 it would be about
    // 0.25.
    add.Draw(0, 0, 0, 0.5f, 0, 1);
    const auto a = owner.renderer.Calls("BlitFree").at(1);
    EXPECT_FLOAT_EQ(0.5f, a.alpha);
    EXPECT_EQ(1, a.mode);
    EXPECT_FLOAT_EQ(1.0f, a.f[3]); // flipped vertically
    // The GUI matrix moves the corners.
    owner.GuiMatrix.m[13] = 0.5f;
    blend.Draw(0, 2, 3, 1.0f, 0, 0);
    // The unmoved top edge of 0.31 plus the matrix's vertical shift of 0.5.
    EXPECT_NEAR(0.81f, owner.renderer.Calls("BlitFree").at(2).f[1], 1e-6);
}

TEST(Image, TextureScrollWraps)
{
    c_FAKE_OWNER owner;
    owner.renderer.textureSizes["strip.png"] = {128, 64};
    // 64 texels a second on a texture 128 wide is half a texture a second: 0.5 after 1000 ms, 1.0
    // wrapped to 0 after 2000, and 1.25 wrapped to 0.25 after 2500. Only the start wraps; the
    // right edge stays one whole texture further on, at 1.25, so the picture keeps its width.
    c_IMAGE image(&owner, "strip.png", 0, 0, 64, 0, 1, 0, 0, 0, 0xFFFFFFFFu);
    for (uint32_t t : {1000u, 2000u, 2500u})
        image.Draw(t, 0, 0, 1.0f, 0, 0);
    const auto blits = owner.renderer.Calls("BlitFree");
    EXPECT_FLOAT_EQ(0.5f, blits[0].f[2]);
    EXPECT_FLOAT_EQ(0.0f, blits[1].f[2]);
    EXPECT_FLOAT_EQ(0.25f, blits[2].f[2]);
    EXPECT_FLOAT_EQ(1.25f, blits[2].f[6]);
}

TEST(Image, DrawExSizesAndTextureWindows)
{
    c_FAKE_OWNER owner;
    owner.GuiMatrix.m[12] = 0.5f;
    c_IMAGE image(&owner, "p.png", 0, 0, 0, 0, 1, 0, 0, 0, 0xFFFFFFFFu); // 64 x 32
    // A width of 0 stands for the picture's own 64; with the matrix applied the right edge would
    // be 64.5. The inset of 0.25 is taken from both sides, leaving u from 0.25 to 0.75, while the
    // vertical inset of 0 keeps v up to 1.
    image.DrawEx(0, 0, 0, 0, 0, 32, 0, 1.0f, 0, 0.25f, 0.0f);
    const auto c = owner.renderer.Calls("BlitFree").at(0);
    EXPECT_FLOAT_EQ(64.0f, c.f[4]); // own width, no matrix
    EXPECT_FLOAT_EQ(0.25f, c.f[2]);
    EXPECT_FLOAT_EQ(0.75f, c.f[6]);
    EXPECT_FLOAT_EQ(1.0f, c.f[11]);
}

// What a picture link or tag finds at a picture and, for a script, at every frame; the first
// frame that is not a file gives the answer.
TEST(Image, CheckFilesLooksAtThePictureAndEveryFrame)
{
    namespace fs = std::filesystem;
    WorkFolder work;
    WriteAni("walk.ani", 2, 100, 2);
    std::filesystem::create_directories("data/textures/folder.png");
    for (const char* file : {"data/textures/frame0.png", "data/textures/frame1.png", "outside.png"})
        std::ofstream(file) << "x";
    // The link target must be absolute, since a relative one would be resolved from the folder of
    // the link. The name lies inside the texture folder but leads out of it, so it is refused
    // although the target exists.
    fs::create_symlink(fs::absolute("outside.png"), "data/textures/out.png");
    c_SCRIPT_WRITER w;
    w.AddInt("NumOfFrames", 2);
    w.AddInt("Frequency", 10);
    w.AddString("Frame_0", "frame0.png");
    // Frame 0 is a good file, so the refusal of out.ani can only come from this second frame.
    w.AddString("Frame_1", "../../outside.png");
    w.WriteText("data/textures/out.ani");
    const std::string tooLong(1100, 'a');
    const struct
    {
        const char* file;
        int state;
    } cases[] = {
        {"frame0.png", ZV_PATH_FILE},   {"walk.ani", ZV_PATH_FILE},   {"none.png", ZV_PATH_MISSING},
        {"none.ani", ZV_PATH_MISSING},  {"out.png", ZV_PATH_REFUSED}, {"../../outside.png", ZV_PATH_REFUSED},
        {"folder.png", ZV_PATH_FOLDER}, {"out.ani", ZV_PATH_REFUSED}, {tooLong.c_str(), ZV_PATH_MISSING}};
    for (const auto& c : cases)
        EXPECT_EQ(c.state, c_IMAGE::CheckFiles(c.file)) << c.file;
    fs::remove("data/textures/frame1.png");
    EXPECT_EQ(ZV_PATH_MISSING, c_IMAGE::CheckFiles("walk.ani")) << "a frame gone";
}

TEST(Image, HasExtension)
{
    EXPECT_EQ(1, HasExtension("index.ART", ".art"));
    // Without its dot the name has no extension, whereas a name that is nothing but the extension
    // does match.
    EXPECT_EQ(0, HasExtension("art", ".art"));
    EXPECT_EQ(1, HasExtension(".art", ".ART"));
    EXPECT_EQ(0, HasExtension("song.mp3", ".wav"));
    EXPECT_EQ(0, HasExtension(nullptr, ".art"));
    EXPECT_EQ(0, HasExtension("", ".art"));
    EXPECT_EQ(0, HasExtension("a.art", ""));
}

TEST(Image, CoverShowsForFiveSeconds)
{
    c_FAKE_OWNER owner;
    LoadCover(owner.renderer);
    EXPECT_EQ("pellan_cover.png", owner.renderer.Calls("LoadTexture").at(0).text);
    // The first call starts the clock at 10000, so 14999 is still 4999 ms in and 15000 reaches the
    // full 5000, where the result turns to 1.
    EXPECT_EQ(0, ShowCover(owner.renderer, 10000));
    EXPECT_EQ(0, ShowCover(owner.renderer, 14999));
    EXPECT_EQ(1, ShowCover(owner.renderer, 15000));
    const auto blit = owner.renderer.Calls("Blit").at(0);
    EXPECT_FLOAT_EQ(1.0f, blit.f[2]);
    EXPECT_EQ(3u, owner.renderer.Calls("ClearViewPort").size());
    FreeCover(owner.renderer);
    EXPECT_TRUE(owner.renderer.textures.empty());
}
