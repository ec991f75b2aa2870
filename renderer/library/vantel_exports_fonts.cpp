// Exports of the font API: font file names are taken relative to "data/fonts/".
#include "renderer/library/vantel.h"

#include "renderer/AdvFontApi/font_instance.h"
#include "renderer/AdvFontApi/font_menager.h"
#include "renderer/library/library_local.h"

namespace
{
// "data/fonts/" + file; a path that would be cut is fatal naming it.
struct c_FONT_PATH
{
    // The joined path lives in the object itself, so c_FONT_PATH(file).path stays valid until the
    // end of the full expression that makes it. For example "a.ttf" is passed on as
    // "data/fonts/a.ttf".
    explicit c_FONT_PATH(const char* file) { zvJoinName(path, sizeof path, "data/fonts/", file); }
    char path[ZV_NAME_SIZE];
};

// Turns a caller's handle into the font object for the text calls below. Handle 0 and a library
// that is not created both give null without a lookup, so the callers need only one null test.
c_FONT_INSTANCE* FontOf(unsigned long font)
{
    return vantel.initialised && font ? vantel.fontManager->Find(unsigned(font)) : nullptr;
}
} // namespace

extern "C" {

void Vantel_AdvFontApiAddTesselator(char* file)
{
    // The null test on file has to come before c_FONT_PATH, which joins the name without testing
    // it.
    if (vantel.initialised && file)
        vantel.fontManager->AddTesselator(c_FONT_PATH(file).path);
}

void Vantel_AdvFontApiRemoveTesselator(char* file)
{
    if (vantel.initialised && file)
        vantel.fontManager->RemoveTesselator(c_FONT_PATH(file).path);
}

int Vantel_AdvFontApiIsTesselatorExist(char* file)
{
    // The answer 0 also stands for a null name or a library that is not created.
    return vantel.initialised && file ? vantel.fontManager->IsTesselatorExist(c_FONT_PATH(file).path) : 0;
}

unsigned long Vantel_AdvFontApiCreateFont(char* file, int sizeX, int sizeY, int italic, int bold,
                                          int underline, int filter)
{
    // Returning 0 here fits FontOf, which treats 0 as no font.
    if (!vantel.initialised || !file)
        return 0;
    const unsigned handle =
        vantel.fontManager->CreateFont(c_FONT_PATH(file).path, sizeX, sizeY, italic, bold, underline, filter);
    // Drops the driver's record of the current 2D state after the manager has worked, so later 2D
    // drawing does not rely on a state set up earlier.
    Vantel_DiscardStates();
    return handle;
}

void Vantel_AdvFontApiRemoveFont(unsigned long font)
{
    if (!vantel.initialised || !font)
        return;
    vantel.fontManager->RemoveFont(unsigned(font));
    Vantel_DiscardStates();
}

int Vantel_AdvFontApiOutText(unsigned long font, char* text, int x, int y, unsigned long colour, int blend,
                             float spacing, float spaceExtra)
{
    // A null text skips the lookup and ends in the same null font, so one test on the next line
    // covers both cases and nothing is drawn.
    c_FONT_INSTANCE* f = text ? FontOf(font) : nullptr;
    return f ? f->OutText(text, x, y, colour, blend, spacing, spaceExtra) : 0;
}

void Vantel_AdvFontApiFlushFontCache()
{
    if (!vantel.initialised)
        return;
    // Flushing is followed by a discard of the 2D state, while Vantel_AdvFontApiClearFontCache
    // leaves that state as it is.
    vantel.fontManager->FlushFontCache();
    Vantel_DiscardStates();
}

void Vantel_AdvFontApiClearFontCache()
{
    if (vantel.initialised)
        vantel.fontManager->ClearFontCache();
}

int Vantel_AdvFontApiSizeOfStringX(unsigned long font, char* text, float spacing, float spaceExtra)
{
    c_FONT_INSTANCE* f = text ? FontOf(font) : nullptr;
    return f ? f->SizeX(text, spacing, spaceExtra) : 0;
}

int Vantel_AdvFontApiSizeOfStringY(unsigned long font, char* text, float spacing, float spaceExtra)
{
    c_FONT_INSTANCE* f = text ? FontOf(font) : nullptr;
    return f ? f->SizeY(text, spacing, spaceExtra) : 0;
}

int Vantel_AdvFontApiMaxLenOfStringX(unsigned long font, char* text, float spacing, float spaceExtra,
                                     int width)
{
    // A width below 1 is answered with 0 here, so the font is asked only about widths of at least
    // one.
    c_FONT_INSTANCE* f = text && width >= 1 ? FontOf(font) : nullptr;
    return f ? f->MaxLenX(text, spacing, spaceExtra, width) : 0;
}

int Vantel_AdvFontApiPointInside(unsigned long font, char* text, int x, int y, float spacing,
                                 float spaceExtra, int px, int py, int windowRelative)
{
    c_FONT_INSTANCE* f = text ? FontOf(font) : nullptr;
    return f ? f->PointInside(text, x, y, spacing, spaceExtra, px, py, windowRelative) : 0;
}

void Vantel_AdvFontApiScaleFactors(float x, float y)
{
    if (vantel.initialised)
        vantel.fontManager->SetScaleFactors(x, y);
}

void Vantel_AdvFontApiTransformationMatrix(c_MATRIX matrix)
{
    if (vantel.initialised)
        vantel.fontManager->SetTransformationMatrix(matrix);
}

void Vantel_AdvFontApiWindowSize(float x, float y, float w, float h)
{
    if (vantel.initialised)
        vantel.fontManager->SetWindow(x, y, w, h);
}
}
