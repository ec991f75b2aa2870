// c_FAKE_RENDERER: recording renderer seam with fixed text metrics.
#include "support/fake_renderer.h"

#include <algorithm>
#include <cstring>

// The reference points into the calls vector, so it holds only until the next Record or
// ClearCalls; callers fill in their fields at once. Floats past the sixteenth are dropped, and
// unfilled ones stay zero.
s_FAKE_CALL& c_FAKE_RENDERER::Record(const char* kind, std::initializer_list<float> floats)
{
    calls.emplace_back();
    s_FAKE_CALL& c = calls.back();
    c.kind = kind;
    std::copy(floats.begin(), floats.begin() + std::min<size_t>(floats.size(), 16), c.f);
    return c;
}

// A font whose references have run out counts as missing here, although its entry is still in the
// map.
const c_FAKE_RENDERER::s_FONT* c_FAKE_RENDERER::Font(uint32_t font) const
{
    auto it = fonts.find(font);
    return it == fonts.end() || it->second.references <= 0 ? nullptr : &it->second;
}

// Returns copies, so a result outlives a later ClearCalls.
std::vector<s_FAKE_CALL> c_FAKE_RENDERER::Calls(const std::string& kind) const
{
    std::vector<s_FAKE_CALL> out;
    for (const s_FAKE_CALL& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<std::string> c_FAKE_RENDERER::Texts() const
{
    std::vector<std::string> out;
    for (const s_FAKE_CALL& c : calls)
        if (c.kind == "OutText")
            out.push_back(c.text);
    return out;
}

// Comes to zero once each successful FontCreate has been matched by a FontRemove.
int c_FAKE_RENDERER::LiveFontReferences() const
{
    int n = 0;
    for (const auto& f : fonts)
        n += f.second.references;
    return n;
}

int c_FAKE_RENDERER::FontIsTesselatorExist(const char* file)
{
    return file && tesselators.count(file) ? 1 : 0;
}

void c_FAKE_RENDERER::FontAddTesselator(const char* file)
{
    if (file)
        ++tesselators[file];
}

// An equal live font is shared: two identical creates return one handle with two references, and
// it takes two removes to release it. A font already at zero is not revived; the same request then
// gets a new handle. Handles start at 1, which leaves 0 to mean failure.
uint32_t c_FAKE_RENDERER::FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold,
                                     int underline, int filter)
{
    if (!file)
        return 0;
    for (auto& f : fonts)
    {
        const s_FONT& s = f.second;
        if (s.references > 0 && s.face == file && s.sizeX == sizeX && s.sizeY == sizeY &&
            s.italic == italic && s.bold == bold && s.underline == underline && s.filter == filter)
        {
            ++f.second.references;
            return f.first;
        }
    }
    fonts[nextFont] = s_FONT{file, sizeX, sizeY, italic, bold, underline, filter, 1};
    return nextFont++;
}

// The entry stays at zero references instead of being erased, so PaintFakeFrame can still read its
// sizes. Unknown handles and surplus removes change nothing, which keeps the count from going
// negative.
void c_FAKE_RENDERER::FontRemove(uint32_t font)
{
    auto it = fonts.find(font);
    if (it != fonts.end() && it->second.references > 0)
        --it->second.references;
}

void c_FAKE_RENDERER::FontClearCache()
{
    Record("ClearCache");
}

// Any nonzero handle is recorded, even one no longer live, but the returned width is then 0.
int c_FAKE_RENDERER::FontOutText(uint32_t font, const char* text, int x, int y, uint32_t colour, int blend,
                                 float spacing, float spaceExtra)
{
    if (!font || !text)
        return 0;
    s_FAKE_CALL& c = Record("OutText");
    c.handle = font;
    c.text = text;
    c.x = x;
    c.y = y;
    c.colour = colour;
    c.mode = blend;
    c.spacing = spacing;
    c.extra = spaceExtra;
    return FontSizeOfStringX(font, text, spacing, spaceExtra);
}

void c_FAKE_RENDERER::FontFlushCache()
{
    Record("Flush");
}

void c_FAKE_RENDERER::FontWindowSize(float x, float y, float w, float h)
{
    Record("WindowSize", {x, y, w, h});
}

void c_FAKE_RENDERER::FontScaleFactors(float x, float y)
{
    Record("ScaleFactors", {x, y});
}

void c_FAKE_RENDERER::FontTransformationMatrix(c_MATRIX matrix)
{
    s_FAKE_CALL& c = Record("Matrix");
    std::memcpy(c.f, matrix.m, sizeof c.f);
}

// Widths add up as floats and are truncated once at the end, so fractional spacing accumulates:
// ten letters of sizeX 8 with spacing 0.25 give 82.5, returned as 82. Spacing follows the last
// character too, and a space adds spaceExtra on top: "a b" at sizeX 16, spacing 1 and spaceExtra 4
// gives 17 + 21 + 17 = 55.
int c_FAKE_RENDERER::FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra)
{
    const s_FONT* f = Font(font);
    if (!f || !text)
        return 0;
    float pen = 0.0f;
    for (const char* p = text; *p; ++p)
    {
        pen += static_cast<float>(f->sizeX) + spacing;
        if (*p == ' ')
            pen += spaceExtra;
    }
    return static_cast<int>(pen);
}

int c_FAKE_RENDERER::FontSizeOfStringY(uint32_t font, const char* text, float, float)
{
    const s_FONT* f = Font(font);
    return f && text ? f->sizeY : 0;
}

// Each load gets a fresh handle, even for a name already loaded, and a null name is kept as an
// empty one. The three flags land in f[0] to f[2] in argument order. DeleteGUITexture does not
// lower texturesLoaded.
uint32_t c_FAKE_RENDERER::LoadGUITexture(const char* name, int blackTransparent, int clamp, int compress)
{
    s_FAKE_CALL& c = Record("LoadTexture", {static_cast<float>(blackTransparent), static_cast<float>(clamp),
                                            static_cast<float>(compress)});
    c.text = name ? name : "";
    ++texturesLoaded;
    textures[nextTexture] = c.text;
    c.handle = nextTexture;
    return nextTexture++;
}

void c_FAKE_RENDERER::DeleteGUITexture(uint32_t handle)
{
    textures.erase(handle);
}

// The size is looked up by name at the time of the call, so a test may set it after the load. A
// deleted or unknown handle gives 0, not the default.
int c_FAKE_RENDERER::GetGuiTextureSizeX(uint32_t handle)
{
    auto t = textures.find(handle);
    if (t == textures.end())
        return 0;
    auto s = textureSizes.find(t->second);
    return s == textureSizes.end() ? 64 : s->second.first;
}

int c_FAKE_RENDERER::GetGuiTextureSizeY(uint32_t handle)
{
    auto t = textures.find(handle);
    if (t == textures.end())
        return 0;
    auto s = textureSizes.find(t->second);
    return s == textureSizes.end() ? 32 : s->second.second;
}

void c_FAKE_RENDERER::BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                                      uint32_t handle)
{
    s_FAKE_CALL& c = Record("Blit", {x0, y0, x1, y1});
    c.alpha = alpha;
    c.mode = additive;
    c.handle = handle;
}

// Keeps all 16 floats; PaintFakeFrame reads elements 0, 1 and 8, 9 as opposite corners of the
// picture.
void c_FAKE_RENDERER::BlittGuiTextureFree(const float corners[16], float alpha, int additive, uint32_t handle)
{
    s_FAKE_CALL& c = Record("BlitFree");
    std::memcpy(c.f, corners, sizeof c.f);
    c.alpha = alpha;
    c.mode = additive;
    c.handle = handle;
}

// The rectangle is recorded even when enable is 0; PaintFakeFrame then ignores it and clips to the
// whole canvas.
void c_FAKE_RENDERER::SetGuiClippingWindow(float x, float y, float w, float h, int enable)
{
    Record("Clip", {x, y, w, h}).mode = enable;
}

// The line width travels in the call's x field, as s_FAKE_CALL has no field for it.
void c_FAKE_RENDERER::DrawGuiLine(float x0, float y0, float x1, float y1, uint32_t colour, int additive,
                                  uint32_t width)
{
    s_FAKE_CALL& c = Record("Line", {x0, y0, x1, y1});
    c.colour = colour;
    c.mode = additive;
    c.x = static_cast<int>(width);
}

// A null colour leaves the floats at zero, so in the record it looks the same as an all-zero
// colour.
void c_FAKE_RENDERER::ClearViewPort(const c_VECTOR* colour)
{
    if (colour)
        Record("ClearViewPort", {colour->x, colour->y, colour->z, colour->w});
    else
        Record("ClearViewPort");
}

void c_FAKE_RENDERER::DiscardStates()
{
    Record("DiscardStates");
}
