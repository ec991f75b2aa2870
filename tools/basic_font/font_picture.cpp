// Renders the basic font grid with FreeType and writes it with giflib. Deterministic: the same
// font file and FreeType give the same picture, and the same picture the same GIF bytes.
//
// Sizing: the screen draws each cell in a rectangle about half as wide as it is high (60 or 80
// columns against 20 or 35 rows), so glyphs are rendered stretched to fill the square cell's width
// with the face's advance; vertically the face's ascender fits the rows above the baseline and
// its descender the rows below, inside a one-texel border; the baseline follows from the ascender.
#include "tools/basic_font/font_picture.h"

#include "tools/freetype_face/freetype_face.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace basic_font
{
namespace
{
constexpr int kBorder = 1; // empty texels around every glyph inside its cell

bool Drawn(int code)
{
    return (code >= 33 && code <= 126) || (code >= 161 && code <= 255);
}

// Copies the rendered glyph bitmap into its cell, keeping inside the border; returns the
// number of inked texels that fell outside it.
int Blit(const FT_GlyphSlot slot, int code, int baseline, std::vector<unsigned char>& grey)
{
    const int cellX = (code % kGrid) * kCell, cellY = (code / kGrid) * kCell;
    const FT_Bitmap& bm = slot->bitmap;
    const int left = cellX + kBorder + slot->bitmap_left;
    const int top = cellY + baseline - slot->bitmap_top;
    int clipped = 0;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col)
        {
            const unsigned char v = bm.buffer[static_cast<long>(row) * bm.pitch + col];
            if (!v)
                continue;
            const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
            if (x < cellX + kBorder || x >= cellX + kCell - kBorder || y < cellY + kBorder ||
                y >= cellY + kCell - kBorder)
            {
                ++clipped;
                continue;
            }
            grey[static_cast<size_t>(y) * kSide + x] = v;
        }
    return clipped;
}

void AppendUtf8(std::string& s, int code)
{
    if (code < 0x80)
        s += static_cast<char>(code);
    else
    {
        s += static_cast<char>(0xc0 | (code >> 6));
        s += static_cast<char>(0x80 | (code & 0x3f));
    }
}
} // namespace

bool Render(const std::string& fontPath, c_FONT_PICTURE& out, std::string& error)
{
    c_FREETYPE_FACE ft;
    if (!ft.Open(fontPath))
    {
        error = "cannot open the font " + fontPath;
        return false;
    }
    FT_Face face = ft.Face();
    if (!FT_IS_SCALABLE(face) || face->ascender <= 0 || face->descender >= 0 || face->max_advance_width <= 0)
    {
        error = "not a scalable font with usable metrics: " + fontPath;
        return false;
    }
    const double em = face->units_per_EM;
    const double inner = kCell - 2 * kBorder;
    // One texel of slack inside the border absorbs hinting and anti-aliasing at the extremes.
    const double ppemY = (inner - 1) * em / (face->ascender - face->descender);
    const int baseline = kBorder + static_cast<int>(std::ceil(face->ascender * ppemY / em));
    const double ppemX = inner * em / face->max_advance_width;
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(ppemX * 64)),
                         static_cast<FT_F26Dot6>(std::lround(ppemY * 64)), 72, 72))
    {
        error = "cannot size the font " + fontPath;
        return false;
    }

    out.grey.assign(static_cast<size_t>(kSide) * kSide, 0);
    out.codes.clear();
    out.fontName = std::string(face->family_name ? face->family_name : "?") + " " +
                   (face->style_name ? face->style_name : "");
    for (int code = 0; code < kGrid * kGrid; ++code)
    {
        if (!Drawn(code))
            continue;
        // Latin-1 codes are their own Unicode code points.
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (!glyph || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            continue;
        if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        if (Blit(face->glyph, code, baseline, out.grey) > 0)
            std::fprintf(stderr, "basic_font: glyph %d cut at its cell's border\n", code);
        out.codes.push_back(code);
    }
    return true;
}

bool WriteGif(const std::string& path, const c_FONT_PICTURE& picture, std::string& error)
{
    if (picture.grey.size() != static_cast<size_t>(kSide) * kSide)
    {
        error = "picture of the wrong size";
        return false;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
    if (!gif)
    {
        error = "cannot create " + path;
        return false;
    }
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                                  static_cast<GifByteType>(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(gif, true);

    GraphicsControlBlock gcb = {};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);

    bool ok = map && EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(kSide);
    for (int y = 0; ok && y < kSide; ++y)
    {
        std::copy_n(picture.grey.begin() + static_cast<long>(y) * kSide, kSide, line.begin());
        ok = EGifPutLine(gif, line.data(), kSide) == GIF_OK;
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &code) != GIF_OK)
        ok = false;
    if (!ok)
        error = "cannot write " + path;
    return ok;
}

std::string Describe(const c_FONT_PICTURE& picture)
{
    std::string text;
    char head[48];
    for (int row = 0; row < kGrid; ++row)
    {
        std::snprintf(head, sizeof head, "row %2d (codes %3d-%3d): ", row, row * kGrid,
                      row * kGrid + kGrid - 1);
        std::string cells;
        for (int col = 0; col < kGrid; ++col)
        {
            const int code = row * kGrid + col;
            if (std::binary_search(picture.codes.begin(), picture.codes.end(), code))
                AppendUtf8(cells, code);
            else
                cells += '.';
        }
        text += head + cells + "\n";
    }
    return text;
}

} // namespace basic_font
