// The renderer seam's calls, each one export of the renderer library. The exports take char*
// for names and texts they only read, hence the casts; handles are registry ids that fit 32 bits.
#include "magazine/article/vantel_render_seam.h"

#include "renderer/library/vantel.h"

namespace
{
// Passes text, picture and viewport calls on to plain functions of the renderer library,
// converting argument types where the two sides differ. Nothing is stored here: a handle from
// FontCreate or LoadGUITexture goes straight to the caller, who hands it back for drawing,
// measuring and removal. Window, scale and matrix are separate calls, so the caller sets them
// before the text that is to use them.
char* Text(const char* s)
{
    // The same pointer goes on with only its const removed, so no copy is made and nothing has to
    // be freed. This holds only while the callee does not write: callers pass string literals,
    // such as the font name in game.cpp, and writing to one is undefined.
    return const_cast<char*>(s);
}
} // namespace

int c_VANTEL_RENDER_SEAM::FontIsTesselatorExist(const char* file)
{
    return Vantel_AdvFontApiIsTesselatorExist(Text(file));
}

void c_VANTEL_RENDER_SEAM::FontAddTesselator(const char* file)
{
    Vantel_AdvFontApiAddTesselator(Text(file));
}

uint32_t c_VANTEL_RENDER_SEAM::FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold,
                                          int underline, int filter)
{
    // The cast brings the result to the 32-bit handle type that FontOutText, the size calls and
    // FontRemove take. The caller must keep the value, since nothing here records it.
    return static_cast<uint32_t>(
        Vantel_AdvFontApiCreateFont(Text(file), sizeX, sizeY, italic, bold, underline, filter));
}

void c_VANTEL_RENDER_SEAM::FontRemove(uint32_t font)
{
    Vantel_AdvFontApiRemoveFont(font);
}

void c_VANTEL_RENDER_SEAM::FontClearCache()
{
    Vantel_AdvFontApiClearFontCache();
}

int c_VANTEL_RENDER_SEAM::FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour,
                                      int blend, float spacing, float spaceExtra)
{
    return Vantel_AdvFontApiOutText(font, Text(text), x, y, colour, blend, spacing, spaceExtra);
}

void c_VANTEL_RENDER_SEAM::FontFlushCache()
{
    Vantel_AdvFontApiFlushFontCache();
}

void c_VANTEL_RENDER_SEAM::FontWindowSize(float x, float y, float w, float h)
{
    Vantel_AdvFontApiWindowSize(x, y, w, h);
}

void c_VANTEL_RENDER_SEAM::FontScaleFactors(float x, float y)
{
    // c_GAME_HOOKS passes 1/800 and 1/600 here, so 400 units across become 400 / 800 = 0.5 of the
    // window.
    Vantel_AdvFontApiScaleFactors(x, y);
}

void c_VANTEL_RENDER_SEAM::FontTransformationMatrix(c_MATRIX matrix)
{
    Vantel_AdvFontApiTransformationMatrix(matrix);
}

int c_VANTEL_RENDER_SEAM::FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra)
{
    return Vantel_AdvFontApiSizeOfStringX(font, Text(text), spacing, spaceExtra);
}

int c_VANTEL_RENDER_SEAM::FontSizeOfStringY(uint32_t font, const char* text, float spacing, float spaceExtra)
{
    return Vantel_AdvFontApiSizeOfStringY(font, Text(text), spacing, spaceExtra);
}

uint32_t c_VANTEL_RENDER_SEAM::LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress)
{
    return static_cast<uint32_t>(Vantel_LoadGUITexture(Text(name), blackTransparent, clamp, compress));
}

void c_VANTEL_RENDER_SEAM::DeleteGUITexture(uint32_t handle)
{
    Vantel_DeleteGUITexture(handle);
}

int c_VANTEL_RENDER_SEAM::GetGuiTextureSizeX(uint32_t handle)
{
    return Vantel_GetGuiTextureSizeX(handle);
}

int c_VANTEL_RENDER_SEAM::GetGuiTextureSizeY(uint32_t handle)
{
    return Vantel_GetGuiTextureSizeY(handle);
}

void c_VANTEL_RENDER_SEAM::BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                           uint32_t handle)
{
    Vantel_BlittGuiTexture(x0, y0, x1, y1, alpha, additive, handle);
}

void c_VANTEL_RENDER_SEAM::BlittGuiTextureFree(const float c[16], float alpha, int additive, uint32_t handle)
{
    // The floats go out one by one in index order, so the caller's layout must match the export's
    // parameter order. An array parameter is only a pointer and the 16 is not enforced, so the
    // caller must supply sixteen readable floats and never null.
    Vantel_BlittGuiTextureFree(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                               c[12], c[13], c[14], c[15], alpha, additive, handle);
}

void c_VANTEL_RENDER_SEAM::BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha,
                                                int additive, uint32_t handle, float angle, int cellsX,
                                                int cellsY)
{
    Vantel_BlittGuiTextureSwirl(x0, y0, x1, y1, alpha, additive, handle, angle, cellsX, cellsY);
}

void c_VANTEL_RENDER_SEAM::SetGuiClippingWindow(float x, float y, float w, float h, int enable)
{
    Vantel_SetGuiClippingWindow(x, y, w, h, enable);
}

void c_VANTEL_RENDER_SEAM::DrawGuiLine(float x0, float y0, float x1, float y1, uint32_t colour, int additive,
                                       uint32_t width)
{
    Vantel_DrawGuiLine(x0, y0, x1, y1, colour, additive, width);
}

void c_VANTEL_RENDER_SEAM::ClearViewPort(const c_VECTOR* colour)
{
    // The export reads the colour only; a copy keeps the caller's vector const.
    c_VECTOR copy = colour ? *colour : c_VECTOR();
    // A null colour is handed on as null, so the default vector built above does not reach the
    // export. Otherwise the pointer refers to a local copy that ends with this call.
    Vantel_ClearViewPort(colour ? &copy : nullptr);
}

void c_VANTEL_RENDER_SEAM::DiscardStates()
{
    Vantel_DiscardStates();
}

int c_VANTEL_RENDER_SEAM::GetViewPortSizeX()
{
    return Vantel_GetViewPortSizeX();
}

int c_VANTEL_RENDER_SEAM::GetViewPortSizeY()
{
    return Vantel_GetViewPortSizeY();
}

void c_VANTEL_RENDER_SEAM::ResizeViewPort(int width, int height)
{
    Vantel_ResizeViewPort(width, height);
}

void c_VANTEL_RENDER_SEAM::CopyToTexture(const char* name, float alpha)
{
    Vantel_CopyToTexture(Text(name), alpha);
}
