// The bitmap glyph source: the .bmf description, its charset and its picture cut into an atlas.
#include "renderer/AdvFontApi/bitmap_glyph_tesselator.h"

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Largest glyph size asked of a bitmap font, in font units: wider than any window, and small
// enough that every scaled entry and its sums stay far within int.
constexpr int MAX_SIZE = 4096;

// One line of the description, or fatal (no message) when the file ends first.
void ReadLine(FILE* f, char* line)
{
    // A line longer than ZV_NAME_SIZE - 1 characters is split: the rest of it comes back from the
    // next call. The caller's buffer must hold ZV_NAME_SIZE bytes.
    if (!std::fgets(line, ZV_NAME_SIZE, f))
    {
        std::fclose(f);
        ZV_FATAL_NOMSG();
    }
}

// Ends the string at the first line feed, carriage return or tab, so text after a tab on a name
// line is dropped. A line with none of them is left whole.
void CutAtLineEnd(char* line)
{
    line[std::strcspn(line, "\n\r\t")] = 0;
}

// Takes the number at the start of the next line and ignores what follows it. The %i format also
// accepts hexadecimal and octal: "0x10" gives 16 and "010" gives 8.
int ReadNumber(FILE* f)
{
    char line[ZV_NAME_SIZE];
    ReadLine(f, line);
    int value = 0;
    if (std::sscanf(line, "%i", &value) != 1)
    {
        std::fclose(f);
        ZV_FATAL_NOMSG();
    }
    return value;
}

// Truncation of value x factor rounded half up, held to the int range: the value comes from the
// .bmf (the y offset) and the factor from the size a script asks for.
int Scaled(int value, float factor)
{
    // 7 x 1.5 gives 10.5 + 0.5 = 11. The cast cuts toward zero, so -3 x 0.6 gives -1.3 and then
    // -1. Clamping comes before the cast because converting a double outside the int range is
    // undefined.
    const double scaled = double(value) * double(factor) + 0.5;
    return int(std::clamp(scaled, double(INT_MIN), double(INT_MAX)));
}
} // namespace

BitmapGlyphTesselator::~BitmapGlyphTesselator()
{
    DropFontPictures(luminanceName, alphaName);
    ZV_FREE(luminance);
    ZV_FREE(alpha);
}

// Reads the description line by line in a fixed order: picture, kerning flag, charset, frame
// width, space size, y offset. Byte i of the charset file names the character drawn in cell i of
// the picture, whose cells stand side by side in one row.
void BitmapGlyphTesselator::Load(const char* fileName)
{
    zvCopyName(name, fileName, sizeof name);
    if (!name[0])
        ZV_FATAL_NOMSG();
    char directory[ZV_NAME_SIZE];
    const char* slash = std::strrchr(name, '/');
    const char* backslash = std::strrchr(name, '\\');
    const char* split = slash > backslash ? slash : backslash;
    // The size counts the separator and the terminator: for "fonts/a.bmf" it is 5 + 2 = 7, which
    // keeps "fonts/". Without a separator, size 1 leaves an empty directory.
    zvCopyName(directory, name, split ? size_t(split - name) + 2 : 1);

    FILE* f = zvOpenFile(name, "rb");
    if (!f)
        ZV_FATAL("Cannot open BitmapGlyphTesselator file [%s]", name);
    char image[ZV_NAME_SIZE], charset[ZV_NAME_SIZE];
    ReadLine(f, image);
    CutAtLineEnd(image);
    const int kerning = ReadNumber(f) != 0;
    ReadLine(f, charset);
    CutAtLineEnd(charset);
    frameW = ReadNumber(f);
    const int spaceSize = ReadNumber(f);
    yOffset = ReadNumber(f);
    std::fclose(f);
    if (frameW < 8 || spaceSize < 1)
        ZV_FATAL_NOMSG();
    ZV_LOG("GlyphTesselator info");
    ZV_LOG("BitmapGlyphTesselator name      :[%s] ", name);
    ZV_LOG("BitmapGlyphTesselator image     :[%s] ", image);
    ZV_LOG("BitmapGlyphTesselator charset   :[%s] ", charset);
    ZV_LOG("BitmapGlyphTesselator kerning   :[%i] ", kerning);
    ZV_LOG("BitmapGlyphTesselator framesize :[%i] ", frameW);
    ZV_LOG("BitmapGlyphTesselator spacesize :[%i] ", spaceSize);
    ZV_LOG("BitmapGlyphTesselator YOffset   :[%i] ", yOffset);
    ZV_LOG("Info end.");

    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, directory, charset);
    f = zvOpenFile(path, "rb");
    if (!f)
        ZV_FATAL("Cannot open BitmapGlyphTesselator charset [%s]", path);
    // One byte more than the table has glyphs, so that a charset that is too long shows up as n >
    // GLYPH_COUNT.
    std::vector<unsigned char> characters(GLYPH_COUNT + 1);
    int n = int(std::fread(characters.data(), 1, characters.size(), f));
    std::fclose(f);
    if (n < 1)
        ZV_FATAL_NOMSG();
    if (n > GLYPH_COUNT)
    {
        ZV_LOG("WARNING::BitmapGlyphTesselator charset [%s] holds more than 256 characters, the rest is "
               "ignored !",
               path);
        n = GLYPH_COUNT;
    }

    zvJoinName(path, sizeof path, directory, image);
    int pictureW = 0;
    unsigned char* picture = nullptr;
    if (!zvLoadPictureGray(path, &pictureW, &frameH, &picture, 0, 0, 0))
        ZV_FATAL("Cannot load BitmapGlyphTesselator image [%s]", path);
    // In 64 bits: the frame width is the file's, up to INT_MAX.
    if (int64_t(pictureW) < int64_t(n) * frameW)
    {
        zvFreePicture(picture);
        ZV_FATAL("Invalid BitmapGlyphTesselator image dimensions !");
    }
    int perRow = 0;
    PlanAtlas(n, frameW, frameH, &perRow, &atlasW, &atlasH);
    ZV_LOG("BitmapGlyphTesselator texMap size [%i %i]", atlasW, atlasH);

    luminance = static_cast<unsigned char*>(ZV_MALLOC(size_t(atlasW) * size_t(atlasH)));
    alpha = static_cast<unsigned char*>(ZV_MALLOC(size_t(atlasW) * size_t(atlasH)));
    // Luminance is white throughout; the glyph shapes are carried by the alpha picture alone.
    std::memset(luminance, 255, size_t(atlasW) * size_t(atlasH));
    // With 16 cells per row, cell 17 lands in column 1 of row 1. A character listed twice keeps
    // its last cell.
    for (int i = 0; i < n; ++i)
        CutCell(picture, pictureW, kerning, i * frameW, (i % perRow) * frameW, (i / perRow) * frameH,
                &glyphs[characters[size_t(i)]]);
    zvFreePicture(picture);
    // Set after the cutting loop, so these two codes are blanks of spaceSize even when the charset
    // lists them.
    for (int c : {32, 255})
        glyphs[c] = c_GLYPH_INFO{1.0f, 1.0f, 0, 0, spaceSize, frameH, 0, 0, spaceSize};
    // Fills in the two names by which Tesselate loads the texture and the destructor drops the
    // pictures.
    RegisterFontPictures(luminance, alpha, atlasW, atlasH, luminanceName, alphaName);
}

// Copies one cell into the alpha atlas while finding its first and last non-zero columns, then
// derives the glyph entry from them.
void BitmapGlyphTesselator::CutCell(const unsigned char* picture, int pictureW, int kerning, int srcX, int dx,
                                    int dy, c_GLYPH_INFO* g)
{
    // Starting values that any inked pixel replaces; maxc still at -1 afterwards means an empty
    // cell.
    int minc = frameW, maxc = -1;
    for (int y = 0; y < frameH; ++y)
        for (int x = 0; x < frameW; ++x)
        {
            const unsigned char value = picture[size_t(y) * size_t(pictureW) + size_t(srcX + x)];
            alpha[size_t(dy + y) * size_t(atlasW) + size_t(dx + x)] = value;
            if (value)
            {
                minc = x < minc ? x : minc;
                maxc = x > maxc ? x : maxc;
            }
        }
    const float W = float(atlasW), Ht = float(atlasH);
    // Without kerning, or with ink touching both edges, the glyph keeps the whole cell.
    if (!kerning || (minc == 0 && maxc == frameW - 1))
        *g = c_GLYPH_INFO{
            float(dx) / W, float(dy) / Ht, float(frameW) / W, float(frameH) / Ht, frameW, frameH, 0,
            yOffset,       frameW};
    else if (maxc < 0)
        *g = c_GLYPH_INFO{1.0f, 1.0f, 0, 0, 0, frameH, 0, yOffset, 0};
    else
    {
        // Ink in columns 3 to 10 gives w = 7: the texture window starts at column 2 and spans 9
        // columns, the width is 8 and the advance 9. Ink starting in column 0 moves the window
        // only half a texel out of the cell.
        const int w = maxc - minc;
        const float u = minc > 0 ? float(dx + minc - 1) / W : (float(dx) - 0.5f) / W;
        *g = c_GLYPH_INFO{u,       float(dy) / Ht, float(w + 2) / W, float(frameH) / Ht, w + 1, frameH, 0,
                          yOffset, w + 2};
    }
}

// Fills the caller's table for the requested cell size and returns the texture. The atlas is never
// redrawn: only the pixel metrics are scaled.
c_TEXMAP* BitmapGlyphTesselator::Tesselate(c_GLYPH_INFO* table, int sizeX, int sizeY, int italic, int bold,
                                           int underline, int filter)
{
    if (sizeX < 1 || sizeY < 1 || frameW < 1 || frameH < 1)
        ZV_FATAL_NOMSG();
    if (sizeX > MAX_SIZE || sizeY > MAX_SIZE)
        ZV_FATAL("BitmapGlyphTesselator [%s] cannot be drawn at [%i x %i], %i at most !", name, sizeX, sizeY,
                 MAX_SIZE);
    if (italic || bold || underline)
        ZV_LOG("WARNING::BitmapGlyphTesselator ingnores Italic, Bold and Underline flags !");
    c_TEXMAP* texture = LoadFontTexture(luminanceName, alphaName, filter, atlasW, atlasH);
    // The table needs room for GLYPH_COUNT entries. The member glyphs stay unscaled, so each call
    // starts from the loaded metrics.
    std::memcpy(table, glyphs, sizeof glyphs);
    if (sizeX == frameW && sizeY == frameH)
        return texture;
    const float fx = float(sizeX) / float(frameW), fy = float(sizeY) / float(frameH);
    for (int c = 0; c < GLYPH_COUNT; ++c)
    {
        c_GLYPH_INFO& g = table[c];
        g.width = Scaled(g.width, fx);
        g.xOffset = Scaled(g.xOffset, fx);
        g.advance = Scaled(g.advance, fx);
        g.height = Scaled(g.height, fy);
        g.yOffset = Scaled(g.yOffset, fy);
        // Rounding can swallow the gap between glyphs: at factor 0.5, width 7 and advance 8 both
        // become 4, so the advance is raised to 5. Entries of zero width are left alone.
        if (g.width >= 1 && g.advance < g.width + 1)
            g.advance = g.width + 1;
    }
    return texture;
}
