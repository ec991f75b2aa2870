// Font files of the font API drawn from a TrueType face through FreeType: a bitmap font (the
// six-line ".bmf" description, its charset file and its grey cell picture as PNG) and the remap
// file (".ttt") that gives the face's glyphs to the 18 Polish letters of code page 1250.
#pragma once

#include <string>

namespace font_gen
{

struct c_BITMAP_FONT_SPEC
{
    int pixelHeight = 16; // FreeType pixel size of the face
    int frameSize = 16;   // cell width (at least 8)
    int spaceSize = 5;    // width of a space
    int kerning = 1;      // glyphs take their inked width
    std::string charset;  // the cells' characters; empty: ASCII 33 to 126
};

// Writes dir/name.bmf, dir/name.charset and dir/name.png. False with `error` set on failure.
bool WriteBitmapFont(const std::string& facePath, const std::string& dir, const std::string& name,
                     const c_BITMAP_FONT_SPEC& spec, std::string& error);

// Writes the remap file beside the face (its name with the last letter 't'). False with `error`.
bool WriteRemapFile(const std::string& facePath, std::string& error);

} // namespace font_gen
