// The TrueType glyph source: FreeType 2 outlines placed in a 512 x 512 raster, their boxes packed
// into one atlas, each glyph rasterised straight into its box there and reduced to five grey
// levels.
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"

#include "renderer/AdvFontApi/glyph_shelf_packer.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The engine shared by every TrueType source.
struct c_FREETYPE_ENGINE
{
    int users = 0;
    FT_Library library = nullptr;
};
c_FREETYPE_ENGINE engine;

constexpr int SIDE = FreetypeGlyphTesselator::RASTER_SIDE;
constexpr FT_Pos RASTER_ORIGIN = 256 * 64; // 26.6 units
constexpr int MAX_CELL = 256;
constexpr int CELL_GAP = 1; // empty texels right of and below each box: linear filtering reads no neighbour

// Alpha of each of the five grey levels, by filter and bold.
constexpr unsigned char GREY_TO_ALPHA[2][2][5] = {
    {{0, 160, 192, 255, 255}, {0, 160, 255, 255, 255}},
    {{0, 112, 144, 208, 255}, {0, 160, 208, 255, 255}},
};

// 26.6 box value to pixels, 0 staying 0, widened by one pixel.
int PixelLow(FT_Pos v)
{
    return v == 0 ? 0 : int(v / 64) - 1;
}
int PixelHigh(FT_Pos v)
{
    return v == 0 ? 0 : int(v / 64) + 1;
}

int TwoThirdsUp(int v)
{
    return int(float(v) * 2.0f / 3.0f + 0.99f);
}

struct c_GLYPH_BOX
{
    int x0, y0, x1, y1;
};

// Where the raster's spans of one glyph go: its box in the atlas.
struct c_SPAN_TARGET
{
    unsigned char* topLeft;       // the box's first texel
    int pitch;                    // the atlas's width
    int rows;                     // the box's height: span row y (from the bottom) is texel row rows - 1 - y
    const unsigned char* toAlpha; // coverage 0..255 to the font's grey levels
};

void WriteSpans(int y, int count, const FT_Span* spans, void* user)
{
    const c_SPAN_TARGET& t = *static_cast<const c_SPAN_TARGET*>(user);
    unsigned char* row = t.topLeft + size_t(t.rows - 1 - y) * size_t(t.pitch);
    for (int i = 0; i < count; ++i)
        std::fill_n(row + spans[i].x, spans[i].len, t.toAlpha[spans[i].coverage]);
}

// A shear of 8 pixels over the character height ch.
void Slant(FT_Outline* outline, int ch)
{
    if (outline->n_points < 1)
        return;
    FT_Pos minY = outline->points[0].y;
    for (int i = 1; i < outline->n_points; ++i)
        minY = std::min(minY, outline->points[i].y);
    for (int i = 0; i < outline->n_points; ++i)
        outline->points[i].x += FT_Pos(float(outline->points[i].y - minY) / 64.0f / float(ch) * 8.0f * 64.0f);
}
} // namespace

int FreetypeGlyphTesselator::EngineUsers()
{
    return engine.users;
}

FreetypeGlyphTesselator::FreetypeGlyphTesselator(c_FONT_SERVICES* services) : GlyphTesselator(services)
{
    if (engine.users++ > 0)
        return;
    if (FT_Init_FreeType(&engine.library))
        ZV_FATAL_NOMSG();
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(engine.library, &major, &minor, &patch);
    ZV_LOG("FreeType engine (%i.%i) spawned", int(major), int(minor));
}

FreetypeGlyphTesselator::~FreetypeGlyphTesselator()
{
    if (face)
        FT_Done_Face(face);
    if (--engine.users < 0)
        ZV_FATAL_NOMSG();
    if (engine.users > 0)
        return;
    FT_Done_FreeType(engine.library);
    engine.library = nullptr;
    ZV_LOG("FreeType engine despawned");
}

void FreetypeGlyphTesselator::Load(const char* fileName)
{
    zvCopyName(name, fileName, sizeof name);
    char path[ZV_NAME_SIZE];
    if (!zvResolvePath(name, path, sizeof path) || FT_New_Face(engine.library, path, 0, &face))
    {
        face = nullptr;
        ZV_FATAL("FreeType cannot read TTF [%s] !", name);
    }
    ZV_LOG("FreeType: Face [%s] ", name);
    ZV_LOG("FreeType: Num Glyphs   %i ", int(face->num_glyphs));
    ZV_LOG("FreeType: Num Charmaps %i ", int(face->num_charmaps));
    ZV_LOG("FreeType: Num Names    %i ", int(FT_Get_Sfnt_Name_Count(face)));
    ZV_LOG("FreeType: Num Faces    %i ", int(face->num_faces));
    // The Windows Unicode charmap places Latin-1 at its byte values; without one, charmap 0.
    FT_CharMap chosen = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 1)
            chosen = face->charmaps[i];
    if (!chosen || FT_Set_Charmap(face, chosen))
    {
        if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]))
            ZV_FATAL("FreeType could not create charmap for [%s] !", name);
        ZV_LOG("WARNING::Using '0' charmap ! (platform charmap failed!) for [%s]", name);
    }
    ReadRemapFile();
}

void FreetypeGlyphTesselator::ReadRemapFile()
{
    char path[ZV_NAME_SIZE];
    zvCopyName(path, name, sizeof path);
    const size_t n = std::strlen(path);
    if (n == 0)
        return;
    path[n - 1] = 't';
    const c_READING_FILE reading(path);
    FILE* f = zvOpenFile(path, "rb");
    if (!f)
        return;
    ZV_LOG("FreeType: Hack for PL chars: [%s] ", path);
    for (c_REMAP& r : remap)
    {
        char line[ZV_NAME_SIZE];
        char c = 0;
        if (!std::fgets(line, sizeof line, f) || std::sscanf(line, "%c %i", &c, &r.glyphIndex) != 2)
        {
            std::fclose(f);
            ZV_FATAL("Error parsing *.TTT file !");
        }
        r.character = static_cast<unsigned char>(c);
        ZV_LOG("FreeType: plHack-Scaned [%c][%i][%i] ", c, r.character, r.glyphIndex);
    }
    std::fclose(f);
}

unsigned FreetypeGlyphTesselator::CharIndex(unsigned code) const
{
    for (const c_REMAP& r : remap)
        if (r.character != 0 && unsigned(r.character) == (code & 0xFFFF))
            return unsigned(r.glyphIndex);
    return FT_Get_Char_Index(face, code);
}

FT_Outline* FreetypeGlyphTesselator::LoadOutline(int code, int italic, int ch)
{
    if (FT_Load_Glyph(face, CharIndex(unsigned(code)), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP))
        ZV_FATAL("FreeType TT_Load_Glyph failed !");
    FT_Outline* outline = &face->glyph->outline;
    if (italic)
        Slant(outline, ch);
    FT_Outline_Translate(outline, RASTER_ORIGIN, RASTER_ORIGIN);
    return outline;
}

c_TEXMAP* FreetypeGlyphTesselator::Tesselate(c_GLYPH_INFO* table, int sizeX, int sizeY, int italic, int bold,
                                             int underline, int filter)
{
    if (sizeX < MIN_SIZE || sizeX > MAX_SIZE || sizeY < MIN_SIZE || sizeY > MAX_SIZE)
        ZV_FATAL_NOMSG();
    if (underline)
        ZV_LOG("WARNING::FreetypeGlyphTesselator ignores Underline flag !");
    const int cw = int(1.5f * float(sizeX)), ch = int(1.5f * float(sizeY));
    if (FT_Set_Char_Size(face, cw * 64, ch * 64, 96, 96))
        ZV_FATAL_NOMSG();

    // Every glyph's pixel box in the raster and its advance. Keeping 256 outline copies for the
    // second pass would take more memory than a small font's atlas: the glyphs are loaded again.
    c_GLYPH_BOX boxes[GLYPH_COUNT];
    int widths[GLYPH_COUNT], heights[GLYPH_COUNT];
    int cellW = 0, cellH = 0;
    bool clipped = false;
    for (int c = 0; c < GLYPH_COUNT; ++c)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(LoadOutline(c, italic, ch), &box);
        c_GLYPH_BOX& b = boxes[c];
        b = {PixelLow(box.xMin), PixelLow(box.yMin), PixelHigh(box.xMax), PixelHigh(box.yMax)};
        // A glyph reaching past the raster or the largest cell is cut to fit.
        const c_GLYPH_BOX fit = {std::max(b.x0, 0), std::max(b.y0, 0),
                                 std::min({b.x1, SIDE - 1, b.x0 + MAX_CELL}),
                                 std::min({b.y1, SIDE - 1, b.y0 + MAX_CELL})};
        if (fit.x0 != b.x0 || fit.y0 != b.y0 || fit.x1 != b.x1 || fit.y1 != b.y1)
            clipped = true;
        b = fit;
        const int advance = std::max(b.x1 - b.x0 + 1, int((face->glyph->advance.x + 32) / 64));
        table[c].advance = int(float(advance) * 2.0f / 3.0f + 0.99f);
        widths[c] = b.x1 - b.x0;
        heights[c] = b.y1 - b.y0;
        cellW = std::max(cellW, widths[c] + CELL_GAP);
        cellH = std::max(cellH, heights[c] + CELL_GAP);
    }
    if (clipped)
        ZV_LOG("WARNING::FreetypeGlyphTesselator -- glyphs of [%s] at [%i %i] clipped to their cells !", name,
               sizeX, sizeY);
    if (cellW == 0 || cellH == 0)
        ZV_FATAL_NOMSG();

    s_GLYPH_PLACE places[GLYPH_COUNT];
    int W = 0, Ht = 0;
    if (!PackGlyphShelves(widths, heights, GLYPH_COUNT, CELL_GAP, MaxAtlasSide(), places, &W, &Ht))
        ZV_FATAL("BitmapGlyphTesselator texMap is too big [%i %i] for allocation !", W, Ht);
    ZV_LOG("FreetypeGlyphTesselator texMap size [%i %i]", W, Ht);
    char alphaName[ZV_NAME_SIZE];
    unsigned char* alpha = zvOstrelMakeBlankMemName(W, Ht, 1, alphaName, ZV_NAME_SIZE);
    if (!alpha)
        ZV_FATAL_NOMSG();
    const unsigned char* levels = GREY_TO_ALPHA[filter ? 1 : 0][bold ? 1 : 0];
    unsigned char toAlpha[256];
    for (int g = 0; g < 256; ++g)
        toAlpha[g] = levels[(g * 4 + 127) / 255];

    for (int c = 0; c < GLYPH_COUNT; ++c)
    {
        const c_GLYPH_BOX& b = boxes[c];
        const int w = widths[c], h = heights[c];
        const int dx = places[c].x, dy = places[c].y;
        if (w >= 1 && h >= 1)
        {
            // The outline moved so that the box's bottom-left corner is the origin, its spans
            // written into the box's texels of the atlas (top row first) through the grey table.
            FT_Outline* outline = LoadOutline(c, italic, ch);
            FT_Outline_Translate(outline, -FT_Pos(b.x0) * 64, -FT_Pos(b.y0) * 64);
            c_SPAN_TARGET target = {alpha + size_t(dy) * size_t(W) + size_t(dx), W, h, toAlpha};
            FT_Raster_Params params = {};
            params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
            params.gray_spans = WriteSpans;
            params.user = &target;
            params.clip_box = {0, 0, w, h};
            if (FT_Outline_Render(engine.library, outline, &params))
                ZV_FATAL("FreeType TT_Get_Outline_Bitmap failed !");
        }
        c_GLYPH_INFO& g = table[c];
        g.width = TwoThirdsUp(w);
        g.height = TwoThirdsUp(h);
        g.xOffset = 0;
        g.yOffset = TwoThirdsUp(256 - b.y0);
        g.u = float(dx) / float(W);
        g.v = float(dy) / float(Ht);
        g.du = float(w) / float(W);
        g.dv = float(h) / float(Ht);
    }
    // The texture is white with the glyphs in its alpha; once it is loaded the picture is not read
    // again.
    c_TEXMAP* texture = LoadFontTexture("", alphaName, filter, W, Ht);
    DropFontPictures("", alphaName);
    return texture;
}
