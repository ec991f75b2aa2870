// What both glyph sources share: the atlas plan and the font texture's load.
#include "renderer/AdvFontApi/glyph_tesselator.h"

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

#include <algorithm>

namespace
{
// Font atlases stay within this side whatever the driver allows.
constexpr int MAX_ATLAS_SIDE = 4096;
} // namespace

int GlyphAtlasPow2(int v)
{
    // Starting at 2 gives 2 for zero and negative sizes too; 5 gives 8. The 1 << 30 bound stops
    // the doubling before it overflows an int, so a larger v gets a result below v.
    int p = 2;
    while (p < v && p < (1 << 30))
        p *= 2;
    return p;
}

int GlyphTesselator::MaxAtlasSide() const
{
    return std::min(services->GetMaxTextureSize(), MAX_ATLAS_SIDE);
}

void GlyphTesselator::PlanAtlas(int count, int cellW, int cellH, int* perRow, int* width, int* height)
{
    const int maxTex = MaxAtlasSide();
    // One row is tried first. The unrounded width is compared here, so the rounded one can still
    // pass the limit and is tested at the end.
    if (count * cellW <= maxTex)
    {
        *perRow = count;
        *width = GlyphAtlasPow2(count * cellW);
        *height = GlyphAtlasPow2(cellH);
    }
    else
    {
        *perRow = maxTex / cellW;
        // A cell wider than the limit leaves no cell per row, which would make the next line
        // divide by zero.
        if (*perRow == 0)
            ZV_FATAL_NOMSG();
        // Rounds up so that a partly filled last row counts. For 256 cells of 40 x 40 and a limit
        // of 4096, a row holds 102 cells, (256 + 101) / 102 gives 3 rows, and the 120 texels
        // needed become a height of 128.
        const int rows = (count + *perRow - 1) / *perRow;
        *width = maxTex;
        *height = GlyphAtlasPow2(rows * cellH);
    }
    // Needed for the single row as well: with a limit of 3000, 2500 texels pass the first test but
    // round up to 4096.
    if (*width > maxTex || *height > maxTex)
        ZV_FATAL("BitmapGlyphTesselator texMap is too big [%i %i] for allocation !", *width, *height);
}

void GlyphTesselator::RegisterFontPictures(const unsigned char* luminance, const unsigned char* alpha,
                                           int width, int height, char* luminanceName, char* alphaName)
{
    // Both name buffers must have room for ZV_NAME_SIZE characters. The alpha picture is
    // registered only after the luminance picture has succeeded.
    if (!zvOstrelMakeMemName(luminance, width, height, 1, luminanceName, ZV_NAME_SIZE) ||
        !zvOstrelMakeMemName(alpha, width, height, 1, alphaName, ZV_NAME_SIZE))
        ZV_FATAL_NOMSG();
}

void GlyphTesselator::DropFontPictures(const char* luminanceName, const char* alphaName)
{
    zvOstrelDropMemName(luminanceName);
    zvOstrelDropMemName(alphaName);
}

c_TEXMAP* GlyphTesselator::LoadFontTexture(const char* luminanceName, const char* alphaName, int filter,
                                           int width, int height)
{
    // Ownership goes to the caller on success; after a failed load the record is deleted here
    // before the fatal report.
    c_TEXMAP* texture = new c_TEXMAP();
    texture->width = width;
    texture->height = height;
    zvCopyName(texture->baseName, luminanceName, sizeof texture->baseName);
    zvCopyName(texture->alphaName, alphaName, sizeof texture->alphaName);
    texture->hasInternalFormat = 0;
    texture->compress = 0;
    texture->blackIsTransparent = 0;
    texture->doNotShare = 0;
    texture->mipmap = 0;
    texture->linear = filter;
    texture->repeat = 0;
    texture->alphaFactor = 1.0f;
    texture->format = TEXMAP_FORMAT_BGRA;
    texture->type = TEXMAP_TYPE_UNSIGNED_BYTE;
    if (!services->LoadTexmap(texture))
    {
        delete texture;
        ZV_FATAL("Cannot load Font texture !");
    }
    return texture;
}
