// font_gen FACE.ttf DIR: writes DIR/testfont.bmf with its charset and picture drawn from the face,
// and the remap file beside the face.
#include "font_gen.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: font_gen FACE.ttf DIR\n");
        return 2;
    }
    std::string error;
    if (!font_gen::WriteBitmapFont(argv[1], argv[2], "testfont", font_gen::c_BITMAP_FONT_SPEC(), error) ||
        !font_gen::WriteRemapFile(argv[1], error))
    {
        std::fprintf(stderr, "font_gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
