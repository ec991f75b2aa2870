/*
 * Answers the renderer's font calls from a real font manager, so text gets measured sizes while
 * nothing is drawn. File names gain the font folder before they reach the manager, and the handle
 * it returns is the key both to its own lookup and to the `fonts` list. Creating and removing
 * fonts keep a reference count in that list; measuring asks the manager alone.
 */
#include "support/real_font_renderer.h"

#include "renderer/AdvFontApi/font_instance.h"

#include <string>

namespace
{
// "data/fonts/" + file, as the renderer library's font exports take their names.
std::string FontPath(const char* file)
{
    return std::string("data/fonts/") + (file ? file : "");
}
} // namespace

c_REAL_FONT_RENDERER::c_REAL_FONT_RENDERER()
{
    manager = std::make_unique<c_FONT_MENAGER>(&services);
    viewportX = 800;
    viewportY = 600;
}

c_REAL_FONT_RENDERER::~c_REAL_FONT_RENDERER()
{
    // The manager was given the address of `services`, so it goes first.
    manager.reset();
}

int c_REAL_FONT_RENDERER::FontIsTesselatorExist(const char* file)
{
    return manager->IsTesselatorExist(FontPath(file).c_str());
}

void c_REAL_FONT_RENDERER::FontAddTesselator(const char* file)
{
    manager->AddTesselator(FontPath(file).c_str());
}

uint32_t c_REAL_FONT_RENDERER::FontCreate(const char* file, int sizeX, int sizeY, int italic, int bold,
                                          int underline, int filter)
{
    const uint32_t handle =
        manager->CreateFont(FontPath(file).c_str(), sizeX, sizeY, italic, bold, underline, filter);
    // try_emplace leaves an existing entry alone, so a second creation yielding the same handle
    // only raises the count from 1 to 2.
    auto made = fonts.try_emplace(handle, s_FONT{file, sizeX, sizeY, italic, bold, underline, filter, 0});
    ++made.first->second.references;
    return handle;
}

void c_REAL_FONT_RENDERER::FontRemove(uint32_t font)
{
    manager->RemoveFont(font);
    auto it = fonts.find(font);
    if (it != fonts.end() && it->second.references > 0)
        --it->second.references;
}

int c_REAL_FONT_RENDERER::FontOutText(uint32_t font, const char* text, int, int, uint32_t, int, float spacing,
                                      float spaceExtra)
{
    // Nothing is drawn: the width is what the article reads back.
    return FontSizeOfStringX(font, text, spacing, spaceExtra);
}

int c_REAL_FONT_RENDERER::FontSizeOfStringX(uint32_t font, const char* text, float spacing, float spaceExtra)
{
    // Null text, handle 0 and a handle the manager does not find all measure 0.
    const c_FONT_INSTANCE* f = text && font ? manager->Find(font) : nullptr;
    return f ? f->SizeX(text, spacing, spaceExtra) : 0;
}

int c_REAL_FONT_RENDERER::FontSizeOfStringY(uint32_t font, const char* text, float spacing, float spaceExtra)
{
    const c_FONT_INSTANCE* f = text && font ? manager->Find(font) : nullptr;
    return f ? f->SizeY(text, spacing, spaceExtra) : 0;
}
