// Pictures registered in memory: the names the loader accepts, the copy it keeps, its bad arguments,
// dropping a copy and the count of those held.
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks the registry that lets pixels in memory be loaded by name, working only through its
// public calls. MakeName registers a block and hands back its name, or an empty string when the
// call is refused, so tests compare names as plain strings. Each name then goes through Load32 or
// LoadGrey to see whether it still resolves, and through the drop call and the counter to see what
// is held. The registry is shared by the whole program and copies may stay behind after a test, so
// counts are compared with a starting value, not with zero.
std::string MakeName(const void* pixels, int width, int height, int bytesPerPixel)
{
    char name[ZV_NAME_SIZE];
    if (!zvOstrelMakeMemName(pixels, width, height, bytesPerPixel, name, sizeof name))
        return {};
    return name;
}
} // namespace

TEST(OstrelMemory, NamesLoadAloneAndBehindTheTexturePrefix)
{
    std::vector<unsigned char> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 3 x 1, bytes B, G, R, A
    std::vector<unsigned char> grey = {10, 20, 30, 40};                        // 2 x 2
    const std::string colourName = MakeName(rgba.data(), 3, 1, 4);
    const std::string greyName = MakeName(grey.data(), 2, 2, 1);
    ASSERT_FALSE(colourName.empty());
    ASSERT_FALSE(greyName.empty());
    EXPECT_NE(colourName, greyName);
    // Callers free their own block right after registering; the registry keeps its copy.
    const std::vector<unsigned char> rgbaWant = rgba, greyWant = grey;
    // The expected bytes were saved first. If the registry had kept only the pointer, the loads
    // below would return these zeros and fail.
    std::fill(rgba.begin(), rgba.end(), 0);
    std::fill(grey.begin(), grey.end(), 0);

    // The prefix must match with either slash, with both mixed, and in any of these letter cases,
    // as well as when absent.
    for (const std::string prefix : {"", "data/textures/", "Data\\Textures\\", "DATA/textures\\"})
    {
        SCOPED_TRACE("prefix [" + prefix + "]");
        Loaded c = Load32(prefix + colourName);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(3, c.width);
        EXPECT_EQ(1, c.height);
        EXPECT_EQ(rgbaWant, c.bytes);

        Loaded g = LoadGrey(prefix + greyName);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(2, g.width);
        EXPECT_EQ(2, g.height);
        EXPECT_EQ(greyWant, g.bytes);
    }

    // Across the forms: grey as opaque colour, colour as luminance.
    Loaded gc = Load32(greyName);
    ASSERT_TRUE(gc.ok);
    // The first grey byte, 10, is repeated in the three colour channels and alpha becomes 255.
    EXPECT_EQ((std::vector<unsigned char>{10, 10, 10, 255}),
              std::vector<unsigned char>(gc.bytes.begin(), gc.bytes.begin() + 4));
    Loaded cg = LoadGrey(colourName);
    ASSERT_TRUE(cg.ok);
    // The first pixel is stored as B 1, G 2, R 3, so its luminance is 0.897 + 1.174 + 0.114 =
    // 2.185, and a result of 2 or 3 passes.
    EXPECT_NEAR(Luma(3, 2, 1), cg.bytes[0], 1.0);

    // Other prefixes, or anything around the name, make it a file name that does not exist.
    EXPECT_FALSE(Load32("data/other/" + colourName).ok);
    EXPECT_FALSE(Load32(colourName + "x").ok);
    EXPECT_FALSE(Load32("x" + colourName).ok);
}

TEST(OstrelMemory, BadArgumentsAndNamesThatDoNotFitReturnZero)
{
    const unsigned char px[4] = {1, 2, 3, 4};
    // The text is a marker: the last check finds it unchanged only if no refused call wrote to the
    // buffer.
    char name[ZV_NAME_SIZE] = "untouched";
    EXPECT_EQ(0, zvOstrelMakeMemName(nullptr, 1, 1, 4, name, sizeof name));
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 0, 1, 4, name, sizeof name));
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 1, -1, 4, name, sizeof name));
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 1, 1, 3, name, sizeof name));
    // The block holds just 4 bytes, so the width has to be refused before any pixel is read.
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 20000, 1, 1, name, sizeof name));
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 1, 1, 4, nullptr, sizeof name));
    char small[4] = "abc";
    // A name that does not fit is refused outright, and the buffer keeps its old text instead of a
    // cut name.
    EXPECT_EQ(0, zvOstrelMakeMemName(px, 1, 1, 4, small, sizeof small));
    EXPECT_STREQ("abc", small);
    EXPECT_STREQ("untouched", name);
}

TEST(OstrelMemory, DeInitDropsTheCopiesAndNamesAreNotReused)
{
    const unsigned char px[1] = {99};
    const std::string before = MakeName(px, 1, 1, 1);
    ASSERT_TRUE(LoadGrey(before).ok);
    zvOstrelDeInit();
    // LoadWith presets the outputs to other values, so nullOnFailure shows that the loader itself
    // cleared them.
    Loaded gone = LoadGrey(before);
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.nullOnFailure);

    // Ostrel has to be running again for the rest of this test and for tests that run after it in
    // the same process.
    zvOstrelInit();
    const std::string after = MakeName(px, 1, 1, 1);
    // Even with identical pixels and a restart between, the name differs, so a stale name cannot
    // reach a newer picture.
    EXPECT_NE(before, after);
    EXPECT_TRUE(LoadGrey(after).ok);
    EXPECT_FALSE(LoadGrey(before).ok);
}

TEST(OstrelMemory, DroppedNamesNoLongerLoadAndLeaveTheCountWhereItWas)
{
    const unsigned char px[4] = {1, 2, 3, 4};
    const int before = zvOstrelMemNameCount();
    // The same 4 bytes serve as a 2 x 2 grey picture and as a single 32-bit pixel.
    const std::string a = MakeName(px, 2, 2, 1);
    const std::string b = MakeName(px, 1, 1, 4);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(before + 2, zvOstrelMemNameCount());

    EXPECT_EQ(1, zvOstrelDropMemName(a.c_str()));
    EXPECT_FALSE(LoadGrey(a).ok);
    EXPECT_TRUE(Load32(b).ok) << "the other copy stays";
    EXPECT_EQ(before + 1, zvOstrelMemNameCount());
    EXPECT_EQ(0, zvOstrelDropMemName(a.c_str())) << "dropped already";
    EXPECT_EQ(1, zvOstrelDropMemName(("Data\\Textures/" + b).c_str())) << "behind the texture prefix";
    EXPECT_FALSE(Load32(b).ok);
    EXPECT_EQ(before, zvOstrelMemNameCount());

    // None of these may drop anything. The count at the end of the test would reveal a copy
    // removed by mistake.
    for (const char* other :
         {"", "picture.png", "<ostrel-memory-0>", "<ostrel-memory-x>", "data/other/<ostrel-memory-1>"})
        EXPECT_EQ(0, zvOstrelDropMemName(other)) << other;
    EXPECT_EQ(0, zvOstrelDropMemName(nullptr));

    // A new name is never an old one, so a dropped name cannot come back to life.
    const std::string c = MakeName(px, 2, 2, 1);
    EXPECT_NE(a, c);
    EXPECT_FALSE(LoadGrey(a).ok);
    EXPECT_EQ(1, zvOstrelDropMemName(c.c_str()));
    EXPECT_EQ(before, zvOstrelMemNameCount());
}

TEST(OstrelMemory, BlankPicturesAreFilledInPlaceAndLoadWhatWasWritten)
{
    const int before = zvOstrelMemNameCount();
    char name[ZV_NAME_SIZE];
    unsigned char* grey = zvOstrelMakeBlankMemName(3, 2, 1, name, sizeof name);
    ASSERT_NE(nullptr, grey);
    EXPECT_EQ(std::vector<unsigned char>(6, 0), std::vector<unsigned char>(grey, grey + 6)) << "zeroed";
    EXPECT_EQ(before + 1, zvOstrelMemNameCount());
    const std::vector<unsigned char> written = {10, 20, 30, 40, 50, 60};
    // The picture is already registered, so writing through the returned pointer is enough; no
    // second call hands the pixels over. Rows are packed, 3 x 2 x 1 = 6 bytes.
    std::copy(written.begin(), written.end(), grey);
    Loaded g = LoadGrey(name);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(3, g.width);
    EXPECT_EQ(2, g.height);
    EXPECT_EQ(written, g.bytes);
    EXPECT_EQ(1, zvOstrelDropMemName(name));
    EXPECT_EQ(before, zvOstrelMemNameCount());

    // The arguments zvOstrelMakeMemName refuses, it refuses too.
    char small[4] = "abc";
    EXPECT_EQ(nullptr, zvOstrelMakeBlankMemName(0, 1, 1, name, sizeof name));
    EXPECT_EQ(nullptr, zvOstrelMakeBlankMemName(1, 1, 3, name, sizeof name));
    EXPECT_EQ(nullptr, zvOstrelMakeBlankMemName(20000, 1, 1, name, sizeof name));
    EXPECT_EQ(nullptr, zvOstrelMakeBlankMemName(1, 1, 1, nullptr, sizeof name));
    EXPECT_EQ(nullptr, zvOstrelMakeBlankMemName(1, 1, 1, small, sizeof small));
    EXPECT_STREQ("abc", small);
    // The refused calls must not leave a half-made entry behind, so the count is the same as
    // before them.
    EXPECT_EQ(before, zvOstrelMemNameCount());
}
