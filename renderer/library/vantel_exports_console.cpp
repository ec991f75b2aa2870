// Exports of the basic font and the console: they need only the driver (and the basic font).
#include "renderer/library/vantel.h"

#include "renderer/driver/basic_font.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/library/library_local.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// A formatted console line (1024 characters or more are fatal), once the driver exists.
void ConsoleLine(void (c_GLDRIVER::*write)(const char*), const char* format, va_list args)
{
    RequireParameter(format);
    if (!vantel.driver)
        return;
    char line[ZV_NAME_SIZE];
    if (std::vsnprintf(line, ZV_NAME_SIZE, format, args) >= ZV_NAME_SIZE)
        ZV_FATAL("Internal -- too long !");
    (vantel.driver->*write)(line);
}

// Basic-font text in the given colour (the font's own colour without one), then the font's 2D state.
template <class Draw> void DrawBasicText(const c_VECTOR* colour, Draw draw)
{
    c_VECTOR previous;
    vantel.basicFont->GetColor(&previous);
    vantel.basicFont->SetColor(colour);
    draw();
    vantel.basicFont->SetColor(&previous);
    vantel.driver->state2D = c_GLDRIVER::STATE2D_BASIC_FONT;
}
} // namespace

extern "C" {

void Vantel_AddConsoleLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleLine(&c_GLDRIVER::AddConsoleLine, format, args);
    va_end(args);
}

void Vantel_ReplaceConsoleLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleLine(&c_GLDRIVER::ReplaceConsoleLine, format, args);
    va_end(args);
}

void Vantel_ClearConsole()
{
    if (vantel.driver)
        vantel.driver->ClearConsole();
}

void Vantel_RenderConsole()
{
    if (vantel.driver)
        vantel.driver->RenderConsole();
}

void Vantel_SetTextSize(int rows, int columns)
{
    if (!vantel.driver || !vantel.basicFont)
        return;
    vantel.basicFont->SetRows(rows);
    vantel.basicFont->SetColumns(columns);
}

void Vantel_OutText(char* text, int row, int column, c_VECTOR* colour)
{
    RequireParameter(text);
    if (!vantel.driver || !vantel.basicFont)
        return;
    DrawBasicText(colour, [&] { vantel.basicFont->OutText(column, row, text); });
}

void Vantel_OutTextFree(char* text, float x, float y, float w, float h, c_VECTOR* colour)
{
    RequireParameter(text);
    if (!vantel.initialised)
        return;
    DrawBasicText(colour, [&] { vantel.basicFont->OutTextFree(x, y, w, h, text); });
}
}
