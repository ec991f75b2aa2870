// What both glyph sources share: the atlas plan and the font texture's load.
#include "renderer/AdvFontApi/glyph_tesselator.h"

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

#include <algorithm>

namespace
{
// Font atlases stay within this side whatever the driver allows; a 128-pixel TrueType font of 256
// uniform cells needs 8192 x 4096.
constexpr int MAX_ATLAS_SIDE = 8192;
} // namespace

int GlyphAtlasPow2(int v)
{
    int p = 2;
    while (p < v && p < (1 << 30))
        p *= 2;
    return p;
}

void GlyphTesselator::PlanAtlas(int count, int cellW, int cellH, int* perRow, int* width, int* height)
{
    const int maxTex = std::min(services->GetMaxTextureSize(), MAX_ATLAS_SIDE);
    if (count * cellW <= maxTex)
    {
        *perRow = count;
        *width = GlyphAtlasPow2(count * cellW);
        *height = GlyphAtlasPow2(cellH);
    }
    else
    {
        *perRow = maxTex / cellW;
        if (*perRow == 0)
            ZV_FATAL_NOMSG();
        const int rows = (count + *perRow - 1) / *perRow;
        *width = maxTex;
        *height = GlyphAtlasPow2(rows * cellH);
    }
    if (*width > maxTex || *height > maxTex)
        ZV_FATAL("BitmapGlyphTesselator texMap is too big [%i %i] for allocation !", *width, *height);
}

void GlyphTesselator::RegisterFontPictures(const unsigned char* luminance, const unsigned char* alpha,
                                           int width, int height, char* luminanceName, char* alphaName)
{
    if (!zvOstrelMakeMemName(luminance, width, height, 1, luminanceName, ZV_NAME_SIZE) ||
        !zvOstrelMakeMemName(alpha, width, height, 1, alphaName, ZV_NAME_SIZE))
        ZV_FATAL_NOMSG();
}

void GlyphTesselator::DropFontPictures(const char* luminanceName, const char* alphaName)
{
    zvOstrelDropMemName(luminanceName);
    zvOstrelDropMemName(alphaName);
}

void GlyphTesselator::ReleaseFontTexture(c_TEXMAP* texture, bool ownPictures)
{
    if (!texture)
        return;
    char luminanceName[ZV_NAME_SIZE], alphaName[ZV_NAME_SIZE];
    zvCopyName(luminanceName, texture->baseName, sizeof luminanceName);
    zvCopyName(alphaName, texture->alphaName, sizeof alphaName);
    delete texture;
    if (ownPictures)
        DropFontPictures(luminanceName, alphaName);
}

c_TEXMAP* GlyphTesselator::LoadFontTexture(const char* luminanceName, const char* alphaName, int filter)
{
    c_TEXMAP* texture = new c_TEXMAP();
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
