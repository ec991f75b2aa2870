// c_FREETYPE_FACE: a FreeType library with one face opened from a font file, released together;
// shared by the font generators (basic_font, font_gen). Each caller words its own error.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

class c_FREETYPE_FACE
{
  public:
    c_FREETYPE_FACE() = default;
    ~c_FREETYPE_FACE();
    c_FREETYPE_FACE(const c_FREETYPE_FACE&) = delete;
    c_FREETYPE_FACE& operator=(const c_FREETYPE_FACE&) = delete;

    // Opens face 0 of the file; false when FreeType cannot start or cannot read it.
    bool Open(const std::string& path);
    FT_Face Face() const { return face; } // NULL until Open succeeds; owned by this object

  private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};
