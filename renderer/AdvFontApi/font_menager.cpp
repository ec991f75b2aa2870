// The font manager: glyph sources by file name, shared fonts and the drawing window.
#include "renderer/AdvFontApi/font_menager.h"

#include "renderer/AdvFontApi/bitmap_glyph_tesselator.h"
#include "renderer/AdvFontApi/font_instance.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
// The name ends in "." + type, letter case aside (a shorter name is compared from its start).
bool HasEnding(const char* name, const char* type)
{
    char ending[16];
    std::snprintf(ending, sizeof ending, ".%s", type);
    const size_t n = std::strlen(name), e = std::strlen(ending);
    // For "arial.TTF" n is 9 and e is 4, so the comparison starts at offset 5, on ".TTF".
    return strcasecmp(name + (n > e ? n - e : 0), ending) == 0;
}
} // namespace

c_FONT_MENAGER::c_FONT_MENAGER(c_FONT_SERVICES* services) : services(services) {}

c_FONT_MENAGER::~c_FONT_MENAGER()
{
    // Fonts hold no pointer to their source, only their own table and texture, so the sources can
    // go first.
    tesselators.DeleteItems();
    for (c_FONT_RECORD* r : fonts)
    {
        // A record does not delete its instance by itself, so this must happen before DeleteItems
        // frees the records.
        delete r->instance;
        handles.Release(r->handle);
    }
    fonts.DeleteItems();
}

GlyphTesselator* c_FONT_MENAGER::FindTesselator(const char* name) const
{
    for (GlyphTesselator* t : tesselators)
        if (fnamecmp(t->name, name) == 0)
            return t;
    return nullptr;
}

GlyphTesselator* c_FONT_MENAGER::CreateTesselator(const char* name)
{
    // Held here until Load is done, so an exception leaving Load would free the source; release
    // then hands ownership to the caller.
    std::unique_ptr<GlyphTesselator> t;
    if (HasEnding(name, "ttf"))
        t = std::make_unique<FreetypeGlyphTesselator>(services);
    else if (HasEnding(name, "bmf"))
        t = std::make_unique<BitmapGlyphTesselator>(services);
    else
        ZV_FATAL("Cannot find GlyphTesselator type for [%s] !", name);
    const c_READING_FILE reading(name);
    t->Load(name);
    return t.release();
}

void c_FONT_MENAGER::AddTesselator(const char* name)
{
    // A repeated name keeps the source already loaded and does not read the file again.
    if (FindTesselator(name))
    {
        ZV_LOG("WARNING::GlyphTesselator with [%s] name already exist !", name);
        return;
    }
    tesselators.Add(CreateTesselator(name));
}

void c_FONT_MENAGER::RemoveTesselator(const char* name)
{
    // Fonts already made from this source stay usable, but a new size or style of it needs the
    // source added again.
    GlyphTesselator* t = FindTesselator(name);
    if (!t)
    {
        ZV_LOG("WARNING::Cannot remove GlyphTesselator [%s] couse it not exist !", name);
        return;
    }
    tesselators.Remove(t, true);
}

int c_FONT_MENAGER::IsTesselatorExist(const char* name) const
{
    return FindTesselator(name) ? 1 : 0;
}

unsigned c_FONT_MENAGER::CreateFont(const char* name, int sizeX, int sizeY, int italic, int bold,
                                    int underline, int filter)
{
    // Fonts are searched before sources, so a matching font is shared even after its source was
    // removed. Flags are compared as plain ints: bold 1 and bold 2 make two fonts.
    for (c_FONT_RECORD* r : fonts)
        if (fnamecmp(r->name, name) == 0 && r->sizeX == sizeX && r->sizeY == sizeY && r->italic == italic &&
            r->bold == bold && r->underline == underline && r->filter == filter)
        {
            // Sharing returns the same handle, so each successful CreateFont needs its own
            // RemoveFont.
            ++r->refs;
            return r->handle;
        }
    if (tesselators.IsEmpty())
        ZV_FATAL_NOMSG();
    // Sources are not loaded on demand: AddTesselator must have run for this name.
    GlyphTesselator* source = FindTesselator(name);
    if (!source)
        ZV_FATAL("Cannot find GlyphTesselator named [%s] !", name);
    c_FONT_RECORD* r = new c_FONT_RECORD{};
    zvCopyName(r->name, name, sizeof r->name);
    r->sizeX = sizeX, r->sizeY = sizeY, r->italic = italic, r->underline = underline, r->bold = bold;
    r->filter = filter;
    r->refs = 1;
    const c_READING_FILE reading(name); // the glyphs are cut from the font file's face or picture
    r->instance = new c_FONT_INSTANCE(this, source, sizeX, sizeY, italic, bold, underline, filter);
    // Registered only once the instance exists, so a handle never leads to a record without one.
    r->handle = handles.Register(r);
    fonts.Add(r);
    return r->handle;
}

c_FONT_INSTANCE* c_FONT_MENAGER::Find(unsigned handle) const
{
    if (handle == 0)
        return nullptr;
    const c_FONT_RECORD* r = handles.Lookup(handle);
    if (!r)
        ZV_LOG("WARNING::Font instance not exist !");
    return r ? r->instance : nullptr;
}

int c_FONT_MENAGER::RefsOf(unsigned handle) const
{
    // Unlike Find, an unknown handle gives 0 without a warning.
    const c_FONT_RECORD* r = handles.Lookup(handle);
    return r ? r->refs : 0;
}

void c_FONT_MENAGER::RemoveFont(unsigned handle)
{
    c_FONT_RECORD* r = handles.Lookup(handle);
    if (!r)
    {
        ZV_LOG("WARNING::Font instance not exist !");
        return;
    }
    // A font created twice has refs 2: the first removal lowers it to 1 and the handle still
    // works, the second destroys the font.
    if (r->refs >= 2)
    {
        --r->refs;
        return;
    }
    // The handle and the list entry go before the memory, so neither can lead to a freed record.
    // The instance is deleted while r can still be read.
    handles.Release(handle);
    fonts.Remove(r, false);
    delete r->instance;
    delete r;
}

void c_FONT_MENAGER::SetWindow(float x, float y, float w, float h)
{
    // Flush reads the window when it draws, so letters queued for the old window would otherwise
    // appear in the new one.
    ClearFontCache();
    windowX = x, windowY = y, windowW = w, windowH = h;
    if (w <= 0 || h <= 0 || x < 0 || y < 0)
        ZV_FATAL_NOMSG();
    // Only the upper bound needs clamping, as the test above has refused the low values. Each
    // value is clamped alone: x 0.5 with w 1.5 becomes 0.5 and 1, not a window ending at 1.
    auto clamp01 = [](float& v) { v = v > 1 ? 1 : v; };
    clamp01(windowX), clamp01(windowY), clamp01(windowW), clamp01(windowH);
}

void c_FONT_MENAGER::SetScaleFactors(float x, float y)
{
    ClearFontCache();
    scaleX = x, scaleY = y;
    // A zero factor would flatten every quad to nothing; negative factors are accepted.
    if (x == 0 || y == 0)
        ZV_FATAL_NOMSG();
}

void c_FONT_MENAGER::FlushFontCache()
{
    // The order of the two blend passes holds within one font; between fonts the list order
    // decides what lies on top. The caches stay filled until ClearFontCache.
    for (c_FONT_RECORD* r : fonts)
        r->instance->Flush();
}

void c_FONT_MENAGER::ClearFontCache()
{
    for (c_FONT_RECORD* r : fonts)
        r->instance->ClearCache();
}
