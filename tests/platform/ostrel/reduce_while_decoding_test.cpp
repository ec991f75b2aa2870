// Pictures reduced while they are decoded: every reader hands its rows to the reducer as they come,
// so a load within limits gives what the whole picture halved gives, and a big file needs the
// memory of its result, not of its own size. Interlaced PNG and progressive JPEG, decoded whole,
// stay within their bound.
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"
#include "platform/ostrel/src/ostrel_local.h"
#include "support/bounded_fatal.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Deterministic pixels of `channels` bytes: no two neighbours alike, so every tap of the box
// filter counts.
std::vector<unsigned char> Pattern(int width, int height, int channels)
{
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * channels);
    uint32_t state = 99;
    for (unsigned char& b : px)
    {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return px;
}

// The whole picture loaded at its size in one form, registered, and loaded again within limits:
// what a streamed load of the file within those limits must give.
Loaded WholeThenHalved(const std::string& file, bool grey, int maxWidth, int maxHeight)
{
    const Loaded whole = grey ? LoadGrey(file) : Load32(file);
    EXPECT_TRUE(whole.ok) << file;
    char name[ZV_NAME_SIZE];
    EXPECT_EQ(1, zvOstrelMakeMemName(whole.bytes.data(), whole.width, whole.height, grey ? 1 : 4, name,
                                     sizeof name));
    const Loaded halved = grey ? LoadGrey(name, maxWidth, maxHeight) : Load32(name, maxWidth, maxHeight);
    zvOstrelDropMemName(name);
    return halved;
}

// Rows of a big picture made one at a time: each 4 x 4 block of one colour, given by its column
// and row of blocks.
struct BlockRows
{
    int width, channels;
    std::vector<unsigned char> row;
    const unsigned char* operator()(int y)
    {
        row.resize(static_cast<size_t>(width) * channels);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[static_cast<size_t>(x) * channels + c] =
                    static_cast<unsigned char>(c == 0   ? x / 4
                                               : c == 1 ? y / 4
                                               : c == 2 ? (x / 4 + y / 4)
                                                        : 255);
        return row.data();
    }
};
} // namespace

TEST(OstrelReduce, StreamedLoadsGiveTheWholePictureHalved)
{
    TempDir dir;
    const int w = 45, h = 29;
    const std::vector<unsigned char> rgba = Pattern(w, h, 4), rgb = Pattern(w, h, 3), grey = Pattern(w, h, 1);
    std::vector<unsigned char> index = Pattern(60, 40, 1);
    std::vector<Rgba> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                           static_cast<unsigned char>(i * 7), 255});
    WritePng(dir.File("plain.png"), w, h, 4, rgba);
    WritePng(dir.File("grey.png"), w, h, 1, grey);
    WritePngRows(dir.File("interlaced.png"), w, h, 4, RowsOf(rgba, w * 4), true);
    WriteJpeg(dir.File("baseline.jpg"), w, h, 3, rgb);
    WriteJpeg(dir.File("progressive.jpg"), w, h, 1, grey, true);
    // Frames reaching past the screen on the right and at the bottom, one of them interlaced.
    GifFrame frame{5, 3, 60, 40, false, 7, index};
    WriteGif(dir.File("plain.gif"), w, h, palette, {frame});
    frame.interlace = true;
    WriteGif(dir.File("interlaced.gif"), w, h, palette, {frame});

    const struct
    {
        int maxWidth, maxHeight;
    } limits[] = {{16, 16}, {7, 0}, {0, 3}, {44, 28}, {1, 1}, {45, 29}};
    for (const char* file : {"plain.png", "grey.png", "interlaced.png", "baseline.jpg", "progressive.jpg",
                             "plain.gif", "interlaced.gif"})
        for (bool asGrey : {false, true})
            for (const auto& l : limits)
            {
                SCOPED_TRACE(std::string(file) + (asGrey ? " grey " : " colour ") +
                             std::to_string(l.maxWidth) + " x " + std::to_string(l.maxHeight));
                const std::string path = dir.File(file);
                const Loaded streamed =
                    asGrey ? LoadGrey(path, l.maxWidth, l.maxHeight) : Load32(path, l.maxWidth, l.maxHeight);
                const Loaded expected = WholeThenHalved(path, asGrey, l.maxWidth, l.maxHeight);
                ASSERT_TRUE(streamed.ok);
                EXPECT_EQ(expected.width, streamed.width);
                EXPECT_EQ(expected.height, streamed.height);
                EXPECT_TRUE(expected.bytes == streamed.bytes);
            }
}

// An 8192 x 8192 grey PNG (a few hundred kilobytes) for a 2048 limit, and 4096 x 4096 JPEG and GIF
// files for a 1024 limit, each loaded as 32-bit pixels in a child whose address space may grow by a
// quarter of that picture at most: what the result needs, far less than the picture decoded whole.
TEST(OstrelReduce, BigFilesLoadWithinTheMemoryOfTheirResult)
{
    TempDir dir;
    BlockRows jpeg{4096, 3, {}};
    std::vector<unsigned char> pngRow(8192);
    const RowSource pngRows = [&pngRow](int y)
    {
        for (int x = 0; x < 8192; ++x)
            pngRow[static_cast<size_t>(x)] = static_cast<unsigned char>((x / 4 + y / 4) & 255);
        return pngRow.data();
    };
    std::vector<unsigned char> gifRow(4096);
    const RowSource gifRows = [&gifRow](int y)
    {
        for (int x = 0; x < 4096; ++x)
            gifRow[static_cast<size_t>(x)] = static_cast<unsigned char>((x / 4 + y / 4) & 255);
        return gifRow.data();
    };
    std::vector<Rgba> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i), 255});
    WritePngRows(dir.File("big.png"), 8192, 8192, 1, pngRows);
    WriteJpegRows(dir.File("big.jpg"), 4096, 4096, 3, std::ref(jpeg));
    WriteGifRows(dir.File("big.gif"), 4096, 4096, palette, gifRows);
    WriteGifRows(dir.File("interlaced.gif"), 4096, 4096, palette, gifRows, true);

    // Each output pixel covers one block of four source pixels a side: its colour, exact for the
    // lossless formats, near it for JPEG away from where a channel wraps.
    const auto greyBlocks = [](int x, int y, const Rgba& p)
    { return p.r == ((x + y) & 255) && p.g == p.r && p.b == p.r && p.a == 255; };
    const auto nearBlocks = [](int x, int y, const Rgba& p)
    {
        const auto near = [](int v, int want)
        { return (want & 255) < 16 || (want & 255) > 239 || std::abs(v - (want & 255)) <= 16; };
        return near(p.r, x) && near(p.g, y) && near(p.b, x + y);
    };
    const auto palette4 = [](int x, int y, const Rgba& p)
    { return p.r == ((x + y) & 255) && p.b == 255 - p.r; };
    const struct
    {
        const char* file;
        int limit;
        size_t extra;
        std::function<bool(int, int, const Rgba&)> right;
    } cases[] = {
        {"big.png", 2048, size_t(64) << 20, greyBlocks}, // 256 MB as the 32-bit picture asked for
        {"big.jpg", 1024, size_t(16) << 20, nearBlocks},
        {"big.gif", 1024, size_t(16) << 20, palette4},
        {"interlaced.gif", 1024, size_t(32) << 20, palette4}, // and its lines as palette indices, 16 MB
    };
    const ForkedDeathTests forked;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = dir.File(c.file);
        EXPECT_EXIT(
            {
                LimitAddressSpace(c.extra);
                const Loaded got = Load32(path, c.limit, c.limit);
                int wrong = got.ok && got.width == c.limit && got.height == c.limit ? 0 : -1;
                for (int y = 0; wrong >= 0 && y < c.limit; y += 7)
                    for (int x = 0; x < c.limit; x += 5)
                        wrong += !c.right(x, y, got.At(x, y));
                std::fprintf(stderr, "loaded %d, %d x %d, wrong %d\n", got.ok, got.width, got.height, wrong);
                std::_Exit(wrong == 0 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// With the bound for whole decodes lowered, an interlaced PNG and a progressive JPEG above it are
// refused with their reason, while the same pictures stored plainly load.
TEST(OstrelReduce, PicturesDecodedWholeStayWithinTheirBound)
{
    TempDir dir;
    const std::vector<unsigned char> rgba = Pattern(200, 200, 4), rgb = Pattern(200, 200, 3);
    WritePngRows(dir.File("interlaced.png"), 200, 200, 4, RowsOf(rgba, 800), true);
    WritePng(dir.File("plain.png"), 200, 200, 4, rgba);
    WriteJpeg(dir.File("progressive.jpg"), 200, 200, 3, rgb, true);
    WriteJpeg(dir.File("baseline.jpg"), 200, 200, 3, rgb);
    ostrel::SetWholeDecodeLimit(65536);
    LogCapture log;
    EXPECT_FALSE(Load32(dir.File("interlaced.png"), 64, 64).ok);
    EXPECT_FALSE(LoadGrey(dir.File("progressive.jpg")).ok);
    EXPECT_TRUE(Load32(dir.File("plain.png"), 64, 64).ok);
    EXPECT_TRUE(LoadGrey(dir.File("baseline.jpg")).ok);
    ostrel::SetWholeDecodeLimit(ostrel::kMaxWholeDecodeBytes);
    EXPECT_TRUE(log.Has("WARNING::Ostrel -- [" + dir.File("interlaced.png") +
                        "]: interlaced 200 x 200 takes more than the 65536 bytes decoded whole"));
    EXPECT_TRUE(log.Has("WARNING::Ostrel -- [" + dir.File("progressive.jpg") +
                        "]: progressive, more than the 65536 bytes decoded whole"));
    EXPECT_TRUE(Load32(dir.File("interlaced.png"), 64, 64).ok);
    EXPECT_TRUE(LoadGrey(dir.File("progressive.jpg")).ok);
}
