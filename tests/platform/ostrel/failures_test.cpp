// Files that cannot give a picture: each load returns 0 with nothing allocated and a warning logged.
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"
#include "support/address_space_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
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
        // Takes the top byte because the low bits of such a generator repeat with short periods:
        // bit 0 simply alternates.
        b = static_cast<unsigned char>(state >> 24);
    }
    return out;
}

std::string Cut(const std::string& bytes, double fraction)
{
    // The length is rounded down to whole bytes: 57 bytes at 0.6 leave 34.
    return bytes.substr(0, static_cast<size_t>(bytes.size() * fraction));
}

std::string Le16(int v)
{
    // Low byte first, the order GIF uses: 10756 is 0x2A04 and becomes 04 2A. Holds for 0 to 65535.
    return {static_cast<char>(v & 255), static_cast<char>(v >> 8)};
}

std::string Be32(uint32_t v)
{
    // High byte first, the order of PNG and JPEG fields: 8192 becomes 00 00 20 00.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A GIF89a with a two-colour table and one frame whose LZW data is `dataBytes` filler bytes: no
// more than a header that claims sizes (33 bytes plus the data).
std::string TinyGif(int screenW, int screenH, int left, int top, int frameW, int frameH, size_t dataBytes)
{
    // The explicit length 3 keeps the two zero bytes, at which a plain literal would end.
    // Signature 6, sizes 4, flags 3 and table 6 make 19 bytes.
    std::string g =
        "GIF89a" + Le16(screenW) + Le16(screenH) + std::string("\x80\0\0", 3) + std::string(6, '\xff');
    // Separator, place, size and a zero flag byte add 10 bytes, making 29. Nothing here checks the
    // frame against the screen, so callers can state one that contradicts it.
    g += ',' + Le16(left) + Le16(top) + Le16(frameW) + Le16(frameH) + '\0';
    g += '\x02';
    // The block length is a single byte, so dataBytes must not exceed 255.
    g += static_cast<char>(dataBytes);
    g += std::string(dataBytes, '\x44') + '\0' + ';';
    return g;
}

// A PNG of a header, one empty data chunk and its end, each chunk with its CRC.
std::string TinyPng(uint32_t width, uint32_t height)
{
    auto chunk = [](const std::string& type, const std::string& body)
    {
        const std::string crcd = type + body;
        // A PNG checksum covers the type and the body but not the length field, and the length
        // counts the body alone.
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(crcd.data()), static_cast<uInt>(crcd.size()));
        return Be32(static_cast<uint32_t>(body.size())) + crcd + Be32(static_cast<uint32_t>(crc));
    };
    // Signature 8, header chunk 12 + 13 and two empty chunks of 12 give the 57 bytes that the
    // caller expects.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", Be32(width) + Be32(height) + std::string("\x08\x06\0\0\0", 5)) + chunk("IDAT", "") +
           chunk("IEND", "");
}

// `jpeg` with the sizes of its frame header replaced.
std::string WithJpegSize(std::string jpeg, int width, int height)
{
    // Starts after the two-byte start marker. Adding to i instead of subtracting from the size
    // avoids underflow on a short string, and the bound keeps bytes i + 5 to i + 8 inside it. C0
    // marks a baseline frame header, C2 a progressive one.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (static_cast<unsigned char>(jpeg[i]) == 0xff && (jpeg[i + 1] == '\xc0' || jpeg[i + 1] == '\xc2'))
        {
            // Marker, length and precision take 5 bytes; then come height and width, 16 bits each,
            // which one big-endian word covers: 8000 x 8000 is 1F 40 1F 40. A width above 65535
            // would spill into the height.
            jpeg.replace(i + 5, 4, Be32(static_cast<uint32_t>(height) << 16 | static_cast<uint32_t>(width)));
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

struct Hostile
{
    std::string what, path;
    size_t bytes; // the file's size, 0 where it does not matter
};

// Tiny files whose headers claim pictures of hundreds of megabytes to gigabytes.
std::vector<Hostile> WriteHostileFiles(const TempDir& dir)
{
    const std::string baseline = dir.File("baseline.jpg"), progressive = dir.File("progressive.jpg"),
                      smallProgressive = dir.File("small_progressive.jpg");
    WriteJpeg(baseline, 16, 16, 3, Noise(16 * 16 * 3));
    WriteJpeg(progressive, 16, 16, 3, Noise(16 * 16 * 3), true);
    WriteJpeg(smallProgressive, 64, 64, 3, Noise(64 * 64 * 3), true);
    // Only the claimed size changes; the data still encodes 16 x 16. As 32-bit pixels, 16384 x
    // 16384 would need 1 GiB.
    const std::string big = WithJpegSize(ReadFileBytes(baseline), 16384, 16384);
    const std::string bigProgressive = WithJpegSize(ReadFileBytes(progressive), 8000, 8000).substr(0, 256);
    return {
        {"41-byte gif whose frame lies outside its logical screen",
         dir.Write("outside.gif", TinyGif(16, 16, 16000, 16000, 384, 384, 8)), 41},
        {"52-byte gif of 10756 x 12804", dir.Write("screen.gif", TinyGif(10756, 12804, 0, 0, 1, 1, 19)), 52},
        {"52-byte gif of 4000 x 4000", dir.Write("screen4000.gif", TinyGif(4000, 4000, 0, 0, 1, 1, 19)), 52},
        {"41-byte gif of a 2000 x 2000 frame clipped to 8 x 8",
         dir.Write("frame.gif", TinyGif(8, 8, 0, 0, 2000, 2000, 8)), 41},
        {"256-byte truncated progressive jpeg of 8000 x 8000",
         dir.Write("cut_progressive.jpg", bigProgressive), 256},
        {"jpeg header of 16384 x 16384", dir.Write("huge.jpg", big), 0},
        {"progressive jpeg cut in its data",
         dir.Write("cut_small_progressive.jpg", Cut(ReadFileBytes(smallProgressive), 0.6)), 0},
        {"57-byte png header of 8192 x 8192", dir.Write("huge.png", TinyPng(8192, 8192)), 57},
    };
}

void ExpectRejected(const std::string& path, const std::string& what)
{
    SCOPED_TRACE(what);
    // Taken before both loads, so a block left behind by either one shows as a difference below.
    const size_t blocks = zvHeapBlocks();
    LogCapture log;
    Loaded c = Load32(path);
    Loaded g = LoadGrey(path);
    EXPECT_EQ(0, c.ok);
    EXPECT_EQ(0, g.ok);
    EXPECT_TRUE(c.nullOnFailure);
    EXPECT_TRUE(g.nullOnFailure);
    EXPECT_EQ(blocks, zvHeapBlocks());
    // One warning is expected from each of the two loads.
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
    // The intact files must load first, or the failures of their damaged copies below would prove
    // nothing.
    for (const std::string& good : {png, jpg, gif})
        ASSERT_TRUE(Load32(good).ok) << good;
    const std::string pngBytes = ReadFileBytes(png), jpgBytes = ReadFileBytes(jpg),
                      gifBytes = ReadFileBytes(gif);

    // Sizes beyond 16384 on a side, written as real files.
    const std::string widePng = dir.File("wide.png"), wideJpg = dir.File("wide.jpg"),
                      bigGif = dir.File("big.gif");
    // Only 20000 pixels in total, so it is the side and not the area that is too large.
    WritePng(widePng, 20000, 1, 1, std::vector<unsigned char>(20000, 7));
    WriteJpeg(wideJpg, 20000, 1, 1, std::vector<unsigned char>(20000, 7));
    WriteGif(bigGif, 65535, 65535, {{1, 2, 3, 255}}, {GifFrame{0, 0, 1, 1, false, -1, {0}}});

    // The temporary vector lives until the end of this statement, long enough for the copy; the
    // explicit length keeps zero bytes that the noise may hold.
    std::string noise = std::string(reinterpret_cast<const char*>(Noise(4096).data()), 4096);
    // None of the three formats' signatures begins with x, so the noise cannot pass for one by
    // chance.
    noise[0] = 'x';
    // The cuts fall at chosen places. 8 and 3 bytes keep just a signature; 20 bytes of a PNG end
    // after the width (8 signature, 4 length, 4 type, 4 width); 13 + 768 bytes of a GIF are its
    // fixed header and a table of 256 colours, so the trailer follows with no frame between.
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
    // Non-zero to begin with, so the zero width checked below must have been written by the
    // failing call.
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

// Each hostile file is refused with one warning a load, before anything is allocated for it.
TEST(OstrelFailures, HeadersClaimingMoreThanTheFileOrTheLimitAreRefused)
{
    TempDir dir;
    for (const Hostile& h : WriteHostileFiles(dir))
    {
        // Holds the byte counts in the descriptions to the real files, so a change in the writers
        // cannot quietly alter the gap between size and claim.
        if (h.bytes)
        {
            ASSERT_EQ(h.bytes, ReadFileBytes(h.path).size()) << h.what;
        }
        ExpectRejected(h.path, h.what);
    }
}

// The same loads in a child whose address space is capped a quarter gigabyte above what it maps:
// allocating what any of the headers claims would end it.
TEST(OstrelFailures, HostileHeadersLoadWithinBoundedMemory)
{
    TempDir dir;
    // Written before the child starts, so the encoders do not run under its cap.
    const std::vector<Hostile> files = WriteHostileFiles(dir);
    // Success needs exit code 0: a load that succeeds leads to 2, and death by a signal does not
    // match either. _Exit ends the child without running the exit handlers it inherited.
    EXPECT_EXIT(
        {
            LimitAddressSpace(size_t(256) << 20);
            int loaded = 0;
            for (const Hostile& h : files)
                loaded += Load32(h.path).ok + LoadGrey(h.path).ok;
            std::_Exit(loaded == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
