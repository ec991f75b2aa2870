// Files that cannot give a picture: each load returns 0 with nothing allocated and a warning logged.
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Deterministic noise, so compressed fixtures are big enough to cut in the middle of their data.
std::vector<unsigned char> Noise(size_t count)
{
    std::vector<unsigned char> out(count);
    uint32_t state = 12345;
    for (unsigned char& b : out)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return out;
}

std::string Cut(const std::string& bytes, double fraction)
{
    return bytes.substr(0, static_cast<size_t>(bytes.size() * fraction));
}

void ExpectRejected(const std::string& path, const std::string& what)
{
    SCOPED_TRACE(what);
    const size_t blocks = zvHeapBlocks();
    LogCapture log;
    Loaded c = Load32(path);
    Loaded g = LoadGrey(path);
    EXPECT_EQ(0, c.ok);
    EXPECT_EQ(0, g.ok);
    EXPECT_TRUE(c.nullOnFailure);
    EXPECT_TRUE(g.nullOnFailure);
    EXPECT_EQ(blocks, zvHeapBlocks());
    EXPECT_EQ(2, log.CountContaining("WARNING::Ostrel -- [")) << path;
}
} // namespace

TEST(OstrelFailures, MissingGarbageTruncatedAndOversizedFilesGiveZero)
{
    TempDir dir;
    const std::string png = dir.File("good.png"), jpg = dir.File("good.jpg"), gif = dir.File("good.gif");
    WritePng(png, 64, 64, 4, Noise(64 * 64 * 4));
    WriteJpeg(jpg, 64, 64, 3, Noise(64 * 64 * 3));
    GifFrame frame{0, 0, 64, 64, false, -1, Noise(64 * 64)};
    WriteGif(gif, 64, 64, {{1, 2, 3, 255}}, {frame});
    for (const std::string& good : {png, jpg, gif})
        ASSERT_TRUE(Load32(good).ok) << good;
    const std::string pngBytes = ReadFileBytes(png), jpgBytes = ReadFileBytes(jpg),
                      gifBytes = ReadFileBytes(gif);

    // Sizes beyond 16384 on a side, written as real files.
    const std::string widePng = dir.File("wide.png"), wideJpg = dir.File("wide.jpg"),
                      bigGif = dir.File("big.gif");
    WritePng(widePng, 20000, 1, 1, std::vector<unsigned char>(20000, 7));
    WriteJpeg(wideJpg, 20000, 1, 1, std::vector<unsigned char>(20000, 7));
    WriteGif(bigGif, 65535, 65535, {{1, 2, 3, 255}}, {GifFrame{0, 0, 1, 1, false, -1, {0}}});

    std::string noise = std::string(reinterpret_cast<const char*>(Noise(4096).data()), 4096);
    noise[0] = 'x';
    struct Case
    {
        std::string what, path;
    } cases[] = {
        {"missing file", dir.File("no_such.png")},
        {"a folder", dir.Path()},
        {"empty file", dir.Write("empty.png", "")},
        {"garbage", dir.Write("garbage.png", noise)},
        {"png signature then garbage", dir.Write("sig.png", pngBytes.substr(0, 8) + noise)},
        {"jpeg signature then garbage", dir.Write("sig.jpg", jpgBytes.substr(0, 3) + noise)},
        {"gif signature then garbage", dir.Write("sig.gif", "GIF89a" + noise)},
        {"png cut in its data", dir.Write("cut.png", Cut(pngBytes, 0.6))},
        {"png cut in its header", dir.Write("cut_header.png", pngBytes.substr(0, 20))},
        {"jpeg cut in its data", dir.Write("cut.jpg", Cut(jpgBytes, 0.6))},
        {"jpeg cut in its header", dir.Write("cut_header.jpg", jpgBytes.substr(0, 40))},
        {"gif cut in its data", dir.Write("cut.gif", Cut(gifBytes, 0.6))},
        {"gif without a frame", dir.Write("noframe.gif", gifBytes.substr(0, 13 + 768) + ";")},
        {"png wider than 16384", widePng},
        {"jpeg wider than 16384", wideJpg},
        {"gif screen of 65535 x 65535", bigGif},
    };
    for (const Case& c : cases)
        ExpectRejected(c.path, c.what);
}

TEST(OstrelFailures, NullArgumentsReturnZero)
{
    int w = 5, h = 5;
    unsigned int* px = nullptr;
    unsigned char* grey = nullptr;
    EXPECT_EQ(0, zvLoadPicture(nullptr, &w, &h, &px, 1, 0, 0));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, zvLoadPicture("", &w, &h, &px, 1, 0, 0));
    EXPECT_EQ(0, zvLoadPicture("x.png", nullptr, &h, &px, 1, 0, 0));
    EXPECT_EQ(0, zvLoadPictureGray("x.png", &w, &h, nullptr, 0, 0, 0));
    EXPECT_EQ(0, zvLoadPictureGray(nullptr, &w, &h, &grey, 0, 0, 0));
    zvFreePicture(nullptr);
}
