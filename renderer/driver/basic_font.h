// c_BASIC_FONT: the library's fixed-cell bitmap font for quick text (the console, the loading
// screen, debug text). One picture holds a 16 x 16 grid of 16 x 16-texel cells; code c is cell
// (c mod 16, c div 16); black is transparent. Text goes on a grid of rows and columns, or is
// stretched into a rectangle, in screen space 0..1 with y pointing down.
// One font per library instance (made right after the GL driver); GL thread only.
#pragma once

#include "shared/math_vector.h"

class c_TEXMAP;

class c_BASIC_FONT
{
  public:
    // Loads the picture (relative to "data/textures/") through the driver's texture cache;
    // a missing driver or picture is fatal (no message).
    explicit c_BASIC_FONT(const char* pictureName);
    ~c_BASIC_FONT();
    c_BASIC_FONT(const c_BASIC_FONT&) = delete;
    c_BASIC_FONT& operator=(const c_BASIC_FONT&) = delete;

    void SetRows(int rows);       // kept only when above 0
    void SetColumns(int columns); // kept only when above 0
    int GetRows() const { return rows; }
    int GetColumns() const { return columns; }
    // Each component clamped to 0..1; NULL is ignored.
    void SetColor(const c_VECTOR* colour);
    void GetColor(c_VECTOR* out) const;
    // The 2D GL set-up of the font; skipped while the driver's state2D names it.
    void Setup2D();
    // Text from cell (column, row) of the grid; cells left of the screen are skipped, the text
    // ends at the first cell past the right edge.
    void OutText(int column, int row, const char* text);
    // The whole text stretched over width x height from (x, y).
    void OutTextFree(float x, float y, float width, float height, const char* text);

    c_TEXMAP* texture;   // owned
    float colour[4];     // r, g, b, a in 0..1
    float lastColour[4]; // the colour last given to glColor4f by this font
    int rows;            // text rows on the screen
    int columns;         // text columns on the screen

  private:
    // Draws text from (x, y) in cells of cellW x cellH.
    void DrawCells(float x, float y, float cellW, float cellH, const char* text);
};

// The library's basic font: set by the constructor, cleared by the destructor.
extern c_BASIC_FONT* basicFont;
