// The basic font picture of the renderer: a 256 x 256 grey picture of 16 x 16 cells of 16 x 16
// texels, character code c in column c % 16 and row c / 16 (row 0 at the top). White glyphs on
// black; black is the transparent colour (the GIF says so too). Codes 33 to 126 hold ASCII,
// 161 to 255 Latin-1; controls, space, 127 to 160 stay empty. Every glyph keeps one empty texel
// on each side of its cell, so linear filtering never pulls in a neighbour.
#pragma once

#include <string>
#include <vector>

namespace basic_font
{

constexpr int kCell = 16;            // cell side in texels
constexpr int kGrid = 16;            // cells per row and rows
constexpr int kSide = kCell * kGrid; // picture side in texels

struct c_FONT_PICTURE
{
    std::vector<unsigned char> grey; // kSide * kSide coverage values, rows top first
    std::vector<int> codes;          // character codes that received a glyph, ascending
    std::string fontName;            // family and style of the face used
};

// Renders the grid from the TrueType font at `fontPath`. False with `error` set when FreeType
// cannot open or size the font.
bool Render(const std::string& fontPath, c_FONT_PICTURE& out, std::string& error);

// Writes `picture` as a GIF89a with a 256-entry grey palette (index = grey) and index 0
// transparent. Same picture, same bytes. False with `error` set when the file cannot be written.
bool WriteGif(const std::string& path, const c_FONT_PICTURE& picture, std::string& error);

// One line per cell row listing the characters drawn in it, for the tool's report.
std::string Describe(const c_FONT_PICTURE& picture);

} // namespace basic_font
