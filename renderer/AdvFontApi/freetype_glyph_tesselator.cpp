// The TrueType glyph source: FreeType 2 outlines rasterised into a 512 x 512 grey raster, reduced
// to five grey levels and copied cell by cell into an atlas.
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"

#include "renderer/driver/texmap.h"

#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_BITMAP_H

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
    unsigned char* raster = nullptr; // RASTER_SIDE rows of RASTER_SIDE bytes, top row first
};
c_FREETYPE_ENGINE engine;

constexpr int SIDE = FreetypeGlyphTesselator::RASTER_SIDE;
constexpr FT_Pos RASTER_ORIGIN = 256 * 64; // 26.6 units
constexpr int MAX_CELL = 256;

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

// The outlines of the 256 glyphs: those made and not yet done are done on destruction.
struct c_OUTLINES
{
    explicit c_OUTLINES(FT_Library library) : library(library), list(GLYPH_COUNT) {}
    ~c_OUTLINES()
    {
        for (int c = done; c < made; ++c)
            FT_Outline_Done(library, &list[size_t(c)]);
    }
    c_OUTLINES(const c_OUTLINES&) = delete;
    c_OUTLINES& operator=(const c_OUTLINES&) = delete;
    FT_Outline& operator[](size_t c) { return list[c]; }

    FT_Library library;
    std::vector<FT_Outline> list;
    int made = 0, done = 0; // glyphs 0 .. made-1 have an outline; those of 0 .. done-1 are freed
};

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
    engine.raster = static_cast<unsigned char*>(ZV_MALLOC(SIDE * SIDE));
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
    ZV_FREE(engine.raster);
    engine.raster = nullptr;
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

    // Every glyph's outline, placed in the raster, and its pixel box. The outlines made are done
    // however the work ends: a fatal handler may leave by throwing.
    c_OUTLINES outlines(engine.library);
    std::vector<c_GLYPH_BOX> boxes(GLYPH_COUNT);
    std::vector<char> cut(GLYPH_COUNT, 0);
    int cellW = 0, cellH = 0;
    bool clipped = false;
    for (int c = 0; c < GLYPH_COUNT; ++c)
    {
        if (FT_Load_Glyph(face, CharIndex(unsigned(c)), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP))
            ZV_FATAL("FreeType TT_Load_Glyph failed !");
        const FT_Outline& source = face->glyph->outline;
        if (FT_Outline_New(engine.library, FT_UInt(source.n_points), source.n_contours, &outlines[size_t(c)]))
            ZV_FATAL("FreeType: TT_New_Outline failed !");
        outlines.made = c + 1;
        if (FT_Outline_Copy(&source, &outlines[size_t(c)]))
            ZV_FATAL("FreeType: TT_Copy_Outline !");
        FT_Outline* outline = &outlines[size_t(c)];
        if (italic)
            Slant(outline, ch);
        FT_Outline_Translate(outline, RASTER_ORIGIN, RASTER_ORIGIN);
        FT_BBox box;
        FT_Outline_Get_CBox(outline, &box);
        c_GLYPH_BOX& b = boxes[size_t(c)];
        b = {PixelLow(box.xMin), PixelLow(box.yMin), PixelHigh(box.xMax), PixelHigh(box.yMax)};
        // A glyph reaching past the raster or the largest cell is cut to fit.
        const c_GLYPH_BOX fit = {std::max(b.x0, 0), std::max(b.y0, 0),
                                 std::min({b.x1, SIDE - 1, b.x0 + MAX_CELL}),
                                 std::min({b.y1, SIDE - 1, b.y0 + MAX_CELL})};
        if (fit.x0 != b.x0 || fit.y0 != b.y0 || fit.x1 != b.x1 || fit.y1 != b.y1)
            clipped = true, cut[size_t(c)] = 1;
        b = fit;
        const int advance = std::max(b.x1 - b.x0 + 1, int((face->glyph->advance.x + 32) / 64));
        table[c].advance = int(float(advance) * 2.0f / 3.0f + 0.99f);
        cellW = std::max(cellW, b.x1 - b.x0 + 2);
        cellH = std::max(cellH, b.y1 - b.y0 + 2);
    }
    if (clipped)
        ZV_LOG("WARNING::FreetypeGlyphTesselator -- glyphs of [%s] at [%i %i] clipped to their cells !", name,
               sizeX, sizeY);
    if (cellW == 0 || cellH == 0)
        ZV_FATAL_NOMSG();

    int perRow = 0, W = 0, Ht = 0;
    PlanAtlas(GLYPH_COUNT, cellW, cellH, &perRow, &W, &Ht);
    ZV_LOG("FreetypeGlyphTesselator texMap size [%i %i]", W, Ht);
    std::vector<unsigned char> alpha(size_t(W) * size_t(Ht), 0);
    std::memset(engine.raster, 0, SIDE * SIDE);
    FT_Bitmap raster;
    FT_Bitmap_Init(&raster);
    raster.rows = SIDE;
    raster.width = SIDE;
    raster.pitch = SIDE;
    raster.buffer = engine.raster;
    raster.num_grays = 256;
    raster.pixel_mode = FT_PIXEL_MODE_GRAY;
    const unsigned char* levels = GREY_TO_ALPHA[filter ? 1 : 0][bold ? 1 : 0];

    for (int c = 0; c < GLYPH_COUNT; ++c)
    {
        const int dx = (c % perRow) * cellW, dy = (c / perRow) * cellH;
        if (FT_Outline_Get_Bitmap(engine.library, &outlines[size_t(c)], &raster))
            ZV_FATAL("FreeType TT_Get_Outline_Bitmap failed !");
        FT_Outline_Done(engine.library, &outlines[size_t(c)]);
        outlines.done = c + 1;
        const c_GLYPH_BOX& b = boxes[size_t(c)];
        const int w = b.x1 - b.x0, h = b.y1 - b.y0;
        // Raster row y (from the bottom) is buffer row SIDE - 1 - y; the glyph's top goes first.
        if (w >= 1 && h >= 1)
            for (int row = 0; row < h; ++row)
            {
                unsigned char* src = engine.raster + size_t(SIDE - 1 - (b.y1 - 1 - row)) * SIDE;
                unsigned char* dst = alpha.data() + size_t(dy + row) * size_t(W) + size_t(dx);
                for (int x = 0; x < w; ++x)
                    dst[x] = levels[(src[b.x0 + x] * 4 + 127) / 255];
            }
        // The outline inks only its box, unless it was cut to fit.
        if (cut[size_t(c)])
            std::memset(engine.raster, 0, SIDE * SIDE);
        else if (h >= 1)
            std::memset(engine.raster + size_t(SIDE - 1 - b.y1) * SIDE, 0, size_t(h + 1) * SIDE);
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
    std::vector<unsigned char> luminance(alpha.size(), 255);
    char luminanceName[ZV_NAME_SIZE], alphaName[ZV_NAME_SIZE];
    RegisterFontPictures(luminance.data(), alpha.data(), W, Ht, luminanceName, alphaName);
    return LoadFontTexture(luminanceName, alphaName, filter);
}
