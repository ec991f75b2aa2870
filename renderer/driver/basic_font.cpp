// The basic font: cell lookup and quads over the font picture, drawn in GUI space.
// Characters are indexed as unsigned bytes; codes whose cell row lies below the picture are
// skipped (the pen still moves), so no code selects a wrong cell.
#include "renderer/driver/basic_font.h"

#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"
#include "renderer/driver/screen_2d.h"

#include <algorithm>
#include <cstring>
#include <memory>

c_BASIC_FONT* basicFont = nullptr;

namespace
{
constexpr int CELL_TEXELS = 16;
constexpr int CELLS_PER_ROW = 16;
} // namespace

c_BASIC_FONT::c_BASIC_FONT(const char* pictureName)
{
    // The unique_ptr owns the record until the load has succeeded; release then hands it to the
    // texture member, which the destructor deletes.
    std::unique_ptr<c_TEXMAP> picture = std::make_unique<c_TEXMAP>();
    zvCopyName(picture->baseName, pictureName ? pictureName : "", sizeof picture->baseName);
    picture->compress = 0;
    picture->blackIsTransparent = 1;
    picture->mipmap = 0;
    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, "data/textures/", picture->baseName);
    const c_READING_FILE reading(path); // the fatal below names the picture
    if (!glDriver || !glDriver->LoadTexmap(picture.get()))
        ZV_FATAL_NOMSG();
    texture = picture.release();
    for (int i = 0; i < 4; ++i)
        colour[i] = lastColour[i] = 1.0f;
    // Until the setters change it, a cell is 1/60 of the screen wide and 1/20 high.
    rows = 20;
    columns = 60;
    // The font constructed last becomes the shared one.
    basicFont = this;
}

c_BASIC_FONT::~c_BASIC_FONT()
{
    delete texture;
    // An older font that is destroyed after a newer one was made must not clear the newer one's
    // pointer.
    if (basicFont == this)
        basicFont = nullptr;
}

void c_BASIC_FONT::SetRows(int r)
{
    // OutText divides by rows and columns, so zero must never be stored.
    if (r > 0)
        rows = r;
}

void c_BASIC_FONT::SetColumns(int c)
{
    if (c > 0)
        columns = c;
}

void c_BASIC_FONT::SetColor(const c_VECTOR* c)
{
    if (!c)
        return;
    colour[0] = std::clamp(c->x, 0.0f, 1.0f);
    colour[1] = std::clamp(c->y, 0.0f, 1.0f);
    colour[2] = std::clamp(c->z, 0.0f, 1.0f);
    colour[3] = std::clamp(c->w, 0.0f, 1.0f);
}

void c_BASIC_FONT::GetColor(c_VECTOR* out) const
{
    *out = c_VECTOR(colour[0], colour[1], colour[2], colour[3]);
}

void c_BASIC_FONT::Setup2D()
{
    // state2D stands for the whole set-up below, texture binding and blending included. Code that
    // changes this GL state must also change state2D, or the next text is drawn with the wrong
    // state.
    if (glDriver->state2D == c_GLDRIVER::STATE2D_BASIC_FONT)
        return;
    SetupTexturedScreen2D();
    texture->Bind();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(colour);
    std::copy(colour, colour + 4, lastColour);
    glDriver->state2D = c_GLDRIVER::STATE2D_BASIC_FONT;
}

void c_BASIC_FONT::DrawCells(float x, float y, float cellW, float cellH, const char* text)
{
    Setup2D();
    // Catches a SetColor made while state2D still named this font, when Setup2D returned early.
    // After a full set-up both colours are equal and nothing is sent.
    if (!std::equal(colour, colour + 4, lastColour))
    {
        glColor4fv(colour);
        std::copy(colour, colour + 4, lastColour);
    }
    const float texW = float(texture->width), texH = float(texture->height);
    // The size of one cell in texture coordinates. In a 256 x 256 picture it is 0.0625, and code
    // 65 (column 1, row 4) starts at (0.0625, 0.25).
    const float su = CELL_TEXELS / texW, sv = CELL_TEXELS / texH;
    // Whole cell rows only: a picture 128 texels high has 8, so codes from 128 up draw nothing.
    const int cellRows = texture->height / CELL_TEXELS;
    glBegin(GL_QUADS);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        const int c = *p;
        const float x1 = x + cellW;
        // A cell that ends at or before the left edge gets no quad, but x still advances, so the
        // later letters keep their places.
        if (x1 > 0.0f && c / CELLS_PER_ROW < cellRows)
        {
            const float tu = float((c % CELLS_PER_ROW) * CELL_TEXELS) / texW;
            const float tv = float((c / CELLS_PER_ROW) * CELL_TEXELS) / texH;
            glTexCoord2f(tu, tv);
            glVertex2f(x, y);
            glTexCoord2f(tu + su, tv);
            glVertex2f(x1, y);
            glTexCoord2f(tu + su, tv + sv);
            glVertex2f(x1, y + cellH);
            glTexCoord2f(tu, tv + sv);
            glVertex2f(x, y + cellH);
        }
        x = x1;
        // x is already the left edge of the next cell here, so a cell that starts exactly at 1.0
        // is still drawn.
        if (x > 1.0f)
            break;
    }
    glEnd();
}

void c_BASIC_FONT::OutText(int column, int row, const char* text)
{
    if (!text || !*text)
        return;
    // The grid maps to screen space 0..1: with 60 columns and 20 rows, column 30 and row 10 start
    // at (0.5, 0.5).
    const float cellW = 1.0f / float(columns), cellH = 1.0f / float(rows);
    const float x = float(column) / float(columns), y = float(row) / float(rows);
    const float length = float(std::strlen(text));
    // Text wholly off the screen returns before DrawCells, so it leaves the GL state and state2D
    // untouched.
    if (x > 1.0f || x + length * cellW < 0.0f || y > 1.0f || y + cellH < 0.0f)
        return;
    DrawCells(x, y, cellW, cellH, text);
}

void c_BASIC_FONT::OutTextFree(float x, float y, float width, float height, const char* text)
{
    if (!text || !*text || width == 0.0f || height == 0.0f)
        return;
    if (x > 1.0f || x + width < 0.0f || y > 1.0f || y + height < 0.0f)
        return;
    // The empty-text test above keeps this divisor above zero. Ten letters over a width of 0.5 get
    // cells 0.05 wide.
    DrawCells(x, y, width / float(std::strlen(text)), height, text);
}
