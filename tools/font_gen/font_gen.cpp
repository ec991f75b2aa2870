// The font generator: FreeType renders the glyphs, libpng writes the grey picture.
#include "font_gen.h"

#include "tools/freetype_face/freetype_face.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace font_gen
{
namespace
{
bool OpenFace(c_FREETYPE_FACE& face, const std::string& path, std::string& error)
{
    if (face.Open(path))
        return true;
    error = "FreeType cannot open " + path;
    return false;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& grey, int width, int height,
              std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng call that fails further down jumps back here with a non-zero value, so this one
    // branch frees the structs and closes the file for them.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, grey.data() + size_t(y) * size_t(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // The || keeps fwrite from running on a null file, which is why the branch must test f again
    // before closing it. Binary mode writes the bytes of the text unchanged.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size())
    {
        if (f)
            std::fclose(f);
        error = "cannot write " + path;
        return false;
    }
    return std::fclose(f) == 0;
}
} // namespace

bool WriteBitmapFont(const std::string& facePath, const std::string& dir, const std::string& name,
                     const c_BITMAP_FONT_SPEC& spec, std::string& error)
{
    c_FREETYPE_FACE face;
    if (!OpenFace(face, facePath, error))
        return false;
    // A width of 0 makes FreeType use the height for both directions; a non-zero result is its
    // error code.
    if (FT_Set_Pixel_Sizes(face.Face(), 0, FT_UInt(spec.pixelHeight)))
    {
        error = "FreeType cannot size " + facePath;
        return false;
    }
    std::string charset = spec.charset;
    // The default set has 94 characters, so with 16-texel frames the picture is 94 * 16 = 1504
    // texels wide.
    if (charset.empty())
        for (int c = 33; c <= 126; ++c)
            charset += char(c);
    // FreeType gives these metrics in 64ths of a pixel, with the descender negative below the
    // baseline. For example, 960 and -256 become 15 and 4, a picture 19 rows high.
    const int ascender = int(face.Face()->size->metrics.ascender / 64);
    const int descender = int(-face.Face()->size->metrics.descender / 64);
    const int height = ascender + descender;
    const int width = int(charset.size()) * spec.frameSize;
    std::vector<unsigned char> grey(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < charset.size(); ++i)
    {
        // A character that fails to load leaves its cell black but keeps its place, so cell i
        // still belongs to charset[i]. The cast keeps bytes above 127 from turning into negative
        // codes.
        if (FT_Load_Char(face.Face(), static_cast<unsigned char>(charset[i]), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot g = face.Face()->glyph;
        // A negative left bearing is raised to 0 so ink cannot start in the cell before: with
        // 16-texel frames, cell 2 starts at 32 even for a bearing of -1. The test below therefore
        // needs no left limit.
        const int left = int(i) * spec.frameSize + (g->bitmap_left > 0 ? g->bitmap_left : 0);
        // The baseline lies ascender rows down and bitmap_top counts upwards from it, so an
        // ascender of 15 and a top of 12 start the glyph at row 3.
        const int top = ascender - g->bitmap_top;
        for (int y = 0; y < int(g->bitmap.rows); ++y)
            for (int x = 0; x < int(g->bitmap.width); ++x)
            {
                const int px = left + x, py = top + y;
                if (px >= (int(i) + 1) * spec.frameSize || py < 0 || py >= height)
                    continue;
                // Rows of the glyph bitmap are pitch bytes apart, which may differ from its width.
                grey[size_t(py) * size_t(width) + size_t(px)] = g->bitmap.buffer[y * g->bitmap.pitch + x];
            }
    }
    const std::string base = dir + "/" + name;
    char description[512];
    std::snprintf(description, sizeof description, "%s.png\n%i\n%s.charset\n%i\n%i\n%i\n", name.c_str(),
                  spec.kerning, name.c_str(), spec.frameSize, spec.spaceSize, descender);
    // The description goes last, so it is written only after the picture and the charset it names.
    return WritePng(base + ".png", grey, width, height, error) &&
           WriteText(base + ".charset", charset, error) && WriteText(base + ".bmf", description, error);
}

bool WriteRemapFile(const std::string& facePath, std::string& error)
{
    // Code page 1250 bytes of the Polish letters and their Unicode characters.
    static const struct
    {
        unsigned char code;
        unsigned long unicode;
    } letters[18] = {{0xB9, 0x105}, {0xE6, 0x107}, {0xEA, 0x119}, {0xB3, 0x142}, {0xF1, 0x144},
                     {0xF3, 0xF3},  {0x9C, 0x15B}, {0x9F, 0x17A}, {0xBF, 0x17C}, {0xA5, 0x104},
                     {0xC6, 0x106}, {0xCA, 0x118}, {0xA3, 0x141}, {0xD1, 0x143}, {0xD3, 0xD3},
                     {0x8C, 0x15A}, {0x8F, 0x179}, {0xAF, 0x17B}};
    c_FREETYPE_FACE face;
    if (!OpenFace(face, facePath, error))
        return false;
    std::string text;
    for (const auto& l : letters)
    {
        char line[32];
        // The letter goes out as its raw code page byte, followed by the glyph index in decimal; a
        // letter the face lacks gets index 0.
        std::snprintf(line, sizeof line, "%c %u\n", l.code, FT_Get_Char_Index(face.Face(), l.unicode));
        text += line;
    }
    std::string path = facePath;
    path.back() = 't';
    return WriteText(path, text, error);
}

} // namespace font_gen
