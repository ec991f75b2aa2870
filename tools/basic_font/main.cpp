// basic_font_gif [--font FONT.ttf] OUTPUT.gif: writes the renderer's basic font picture and
// prints what it wrote. The committed picture is data/textures/EngineStuff/Vantel_Font.gif.
#include "tools/basic_font/font_picture.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::string output;
    bool usage = false;
    // The loop ends at the first argument it cannot place: a second output name, an unknown dash
    // option, or "--font" in last position, which has no value to take and so drops through to the
    // usage branch.
    for (int i = 1; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else if (output.empty() && argv[i][0] != '-')
            output = argv[i];
        else
            usage = true;
    }
    if (usage || output.empty())
    {
        std::fprintf(stderr, "usage: basic_font_gif [--font FONT.ttf] OUTPUT.gif\n");
        return 2;
    }

    basic_font::c_FONT_PICTURE picture;
    std::string error;
    // The || runs WriteGif only once Render has succeeded, so a font that fails leaves an existing
    // output file untouched, and error holds the message of whichever step stopped.
    if (!basic_font::Render(font, picture, error) || !basic_font::WriteGif(output, picture, error))
    {
        std::fprintf(stderr, "basic_font_gif: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s: %d x %d GIF, %d x %d cells of %d x %d texels, %zu glyphs of %s (%s), "
                "white on black, index 0 transparent\n%s",
                output.c_str(), basic_font::kSide, basic_font::kSide, basic_font::kGrid, basic_font::kGrid,
                basic_font::kCell, basic_font::kCell, picture.codes.size(), picture.fontName.c_str(),
                font.c_str(), basic_font::Describe(picture).c_str());
    return 0;
}
