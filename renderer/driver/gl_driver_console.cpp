// The text console of the driver: 32 lines of at most 1023 characters, scrolled when full, drawn
// with the library's basic font.
#include "renderer/driver/basic_font.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include <cstring>

namespace
{
// The whole slot is zeroed first, so a shorter text leaves no tail of the old one and NULL gives
// an empty line.
void FillLine(char* line, const char* text)
{
    std::memset(line, 0, ZV_NAME_SIZE);
    if (text)
        zvCopyName(line, text, ZV_NAME_SIZE);
}
} // namespace

// With 5 lines in use the text goes to index 5 and the count becomes 6. At 32 the lines move up by
// one, the text goes to index 31 and the count stays 32.
void ConsoleAddLine(int* count, char (*lines)[ZV_NAME_SIZE], const char* text)
{
    if (*count < c_GLDRIVER::CONSOLE_LINES)
    {
        FillLine(lines[(*count)++], text);
        return;
    }
    // Source and target share 30 rows, so this must be memmove and not memcpy.
    std::memmove(lines[0], lines[1], size_t(c_GLDRIVER::CONSOLE_LINES - 1) * ZV_NAME_SIZE);
    FillLine(lines[c_GLDRIVER::CONSOLE_LINES - 1], text);
}

// The count stays as it is, so below 32 the next added line overwrites this one.
void ConsoleReplaceLine(int count, char (*lines)[ZV_NAME_SIZE], const char* text)
{
    FillLine(lines[count < c_GLDRIVER::CONSOLE_LINES ? count : c_GLDRIVER::CONSOLE_LINES - 1], text);
}

void c_GLDRIVER::AddConsoleLine(const char* text)
{
    ConsoleAddLine(&consoleCount, consoleLines, text);
}

void c_GLDRIVER::ReplaceConsoleLine(const char* text)
{
    ConsoleReplaceLine(consoleCount, consoleLines, text);
}

void c_GLDRIVER::ClearConsole()
{
    consoleCount = 0;
    std::memset(consoleLines, 0, sizeof consoleLines);
}

void c_GLDRIVER::RenderConsole()
{
    c_BASIC_FONT* font = basicFont;
    if (!font)
        return;
    c_VECTOR colour;
    font->GetColor(&colour);
    const int rows = font->GetRows(), columns = font->GetColumns();
    font->SetRows(35);
    font->SetColumns(80);
    const c_VECTOR green(0, 1, 0, 1);
    font->SetColor(&green);
    // Goes through all slots and not just the counted ones, because a replaced line may sit just
    // past the count. Empty slots still take up their row.
    for (int i = 0; i < CONSOLE_LINES; ++i)
        if (consoleLines[i][0])
            font->OutText(0, i, consoleLines[i]);
    font->SetColor(&colour);
    font->SetRows(rows);
    font->SetColumns(columns);
    state2D = STATE2D_BASIC_FONT;
}
