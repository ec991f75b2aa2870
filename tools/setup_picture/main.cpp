// setup_picture out.cpp: writes the setup dialog's picture as a C++ source file that defines
// SETUP_PICTURE_RGB (magazine/setup/setup_picture.h).
#include "tools/setup_picture/setup_picture.h"

#include <cstdio>

// Exits with 2 for a wrong argument count and 1 when the output cannot be opened or closed.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: setup_picture out.cpp\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
    {
        std::fprintf(stderr, "setup_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> rgb = DrawSetupPicture();
    std::fprintf(out, "// Written by tools/setup_picture: the setup dialog's picture, %i x %i, RGB.\n",
                 SETUP_PICTURE_WIDTH, SETUP_PICTURE_HEIGHT);
    std::fprintf(
        out, "#include \"magazine/setup/setup_picture.h\"\n\nconst unsigned char SETUP_PICTURE_RGB[] = {\n");
    // Breaks the line after every 32 numbers, at i = 31, 63 and so on. The comma after the last
    // number is allowed in a C++ initializer list.
    for (size_t i = 0; i < rgb.size(); ++i)
        std::fprintf(out, "%u,%s", rgb[i], i % 32 == 31 ? "\n" : "");
    std::fprintf(out, "};\n");
    // Closing flushes buffered text, so a write error can first show here; the result decides the
    // exit code.
    const bool ok = std::fclose(out) == 0;
    std::printf("setup_picture: %zu bytes of pixels into %s\n", rgb.size(), argv[1]);
    return ok ? 0 : 1;
}
