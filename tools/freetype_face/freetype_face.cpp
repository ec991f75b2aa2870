/*
 * Starts FreeType, opens one face, and on destruction frees the face before the library it came
 * from.
 */
#include "tools/freetype_face/freetype_face.h"

c_FREETYPE_FACE::~c_FREETYPE_FACE()
{
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

bool c_FREETYPE_FACE::Open(const std::string& path)
{
    return !FT_Init_FreeType(&library) && !FT_New_Face(library, path.c_str(), 0, &face);
}
