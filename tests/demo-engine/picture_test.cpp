// Picture decoders over pictures of the picture writers: rows bottom first, BMP row padding
// skipped, 16-bit PNG reduced to 8 bits, interlaced PNG like a plain one, broken files refused.
#include "kestra_local.h"
#include "picture_writer.h"
#include "support/bounded_fatal.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// Six distinct pixels, 3 wide and 2 high (top row first as the writers take them).
c_RGB_IMAGE ThreeByTwo()
{
    return zvPaintImage(3, 2, [](int x, int y) { return (uint32_t)(0x102030 * (1 + x + 3 * y)) & 0xFFFFFF; });
}

// The RGB of picture pixel (x, y) counted from the top, in a decoded picture (rows bottom first).
uint32_t At(const c_KESTRA_PICTURE& p, int x, int y)
{
    const uint8_t* px = &p.pixels[((size_t)(p.height - 1 - y) * p.width + x) * p.channels];
    return (uint32_t)px[0] << 16 | (uint32_t)px[1] << 8 | px[2];
}
} // namespace

TEST(KestraPictures, BmpPngAndSixteenBitPngGiveTheSamePixels)
{
    c_RGB_IMAGE img = ThreeByTwo();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool (*decode)(const uint8_t*, size_t, c_KESTRA_PICTURE&);
    } cases[] = {{"bmp (rows of 9 bytes padded to 12)", zvWriteBmp(img), KestraDecodeBmp},
                 {"png", zvWritePng(img), KestraDecodePng},
                 {"png 16 bits", zvWritePng(img, true), KestraDecodePng},
                 {"png interlaced", zvWritePng(img, false, true), KestraDecodePng}};
    for (const Case& c : cases)
    {
        c_KESTRA_PICTURE p;
        ASSERT_TRUE(c.decode(c.file.data(), c.file.size(), p)) << c.what;
        ASSERT_EQ(3, p.width);
        ASSERT_EQ(2, p.height);
        ASSERT_EQ(3, p.channels) << c.what;
        ASSERT_EQ(18u, p.pixels.size()) << c.what;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ((0x102030u * (1 + x + 3 * y)) & 0xFFFFFF, At(p, x, y))
                    << c.what << " at " << x << "," << y;
    }
}

TEST(KestraPictures, JpegDecodesCloseToItsSource)
{
    c_RGB_IMAGE img = zvPaintImage(16, 8, [](int x, int) { return x < 8 ? 0xF00000u : 0x0000F0u; });
    std::vector<uint8_t> file = zvWriteJpeg(img, 95);
    c_KESTRA_PICTURE p;
    ASSERT_TRUE(KestraDecodeJpeg(file.data(), file.size(), p));
    EXPECT_EQ(16, p.width);
    EXPECT_EQ(8, p.height);
    EXPECT_GT(At(p, 2, 0) >> 16, 0xD0u) << "the left half is red";
    EXPECT_GT(At(p, 13, 7) & 0xFF, 0xD0u) << "the right half is blue";
}

TEST(KestraPictures, BrokenPicturesAreRefused)
{
    c_RGB_IMAGE img = ThreeByTwo();
    std::vector<uint8_t> bmp = zvWriteBmp(img), png = zvWritePng(img), jpg = zvWriteJpeg(img, 90);
    auto cut = [](std::vector<uint8_t> v, size_t n)
    { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
    std::vector<uint8_t> notBm = bmp;
    notBm[0] = 'X';
    std::vector<uint8_t> eightBit = bmp;
    eightBit[28] = 8;
    std::vector<uint8_t> tall = bmp;
    tall[22] = 200; // height past the pixel data
    std::vector<uint8_t> offset = bmp;
    offset[10] = 0xFF;
    offset[11] = 0xFF;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool (*decode)(const uint8_t*, size_t, c_KESTRA_PICTURE&);
    } cases[] = {
        {"bmp without BM", notBm, KestraDecodeBmp},
        {"bmp of 8 bits", eightBit, KestraDecodeBmp},
        {"bmp taller than its data", tall, KestraDecodeBmp},
        {"bmp data offset past the end", offset, KestraDecodeBmp},
        {"bmp cut short", cut(bmp, 60), KestraDecodeBmp},
        {"png cut short", cut(png, png.size() - 20), KestraDecodePng},
        {"png header only", cut(png, 8), KestraDecodePng},
        {"jpeg cut to its header", cut(jpg, 20), KestraDecodeJpeg},
        {"jpeg of no bytes", {}, KestraDecodeJpeg},
        {"png of no bytes", {}, KestraDecodePng},
    };
    for (const Case& c : cases)
    {
        c_KESTRA_PICTURE p;
        EXPECT_FALSE(c.decode(c.file.data(), c.file.size(), p)) << c.what;
        EXPECT_TRUE(p.pixels.empty()) << c.what;
    }
}

// Headers claiming 8192 x 8192 pixels in files of a few hundred bytes are refused before anything
// is allocated for them: in a child whose address space may grow by 64 MB, a third of the picture.
TEST(KestraPictures, HeadersClaimingMoreThanTheFileHoldsAreRefused)
{
    c_RGB_IMAGE img = ThreeByTwo();
    std::vector<uint8_t> png = zvWritePng(img), jpg = zvWriteJpeg(img, 90);
    // PNG: the header's sizes and its CRC rewritten.
    auto be32 = [](uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (24 - 8 * i));
    };
    be32(&png[16], 8192);
    be32(&png[20], 8192);
    be32(&png[29], uint32_t(crc32(0, &png[12], 17)));
    // JPEG: the frame header's height and width.
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
        {
            jpg[i + 5] = jpg[i + 7] = 0x20;
            jpg[i + 6] = jpg[i + 8] = 0x00;
            break;
        }
    const ForkedDeathTests forked;
    for (const auto& [what, file, decode] :
         {std::make_tuple("png", png, KestraDecodePng), std::make_tuple("jpeg", jpg, KestraDecodeJpeg)})
    {
        SCOPED_TRACE(what);
        EXPECT_EXIT(
            {
                LimitAddressSpace(size_t(64) << 20);
                c_KESTRA_PICTURE p;
                std::_Exit(!decode(file.data(), file.size(), p) && p.pixels.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}
