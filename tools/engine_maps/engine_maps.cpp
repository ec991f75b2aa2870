// The render pool's map pictures (see engine_maps.h).
#include "engine_maps.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace engine_maps
{
std::vector<unsigned char> RangeMap()
{
    std::vector<unsigned char> pixels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[y * 256 + x] = static_cast<unsigned char>(x);
    return pixels;
}

std::vector<unsigned char> RadialMap()
{
    std::vector<unsigned char> pixels(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            // The half texel moves the sample to the texel's centre and makes the picture
            // symmetric: columns 255 and 256 give dx -0.5 and +0.5.
            const double dx = x + 0.5 - 256.0, dy = y + 0.5 - 256.0;
            const double v = std::sqrt(dx * dx + dy * dy) / 256.0 * 255.0;
            // The corner texels lie about 361 texels from the centre, which gives v near 360;
            // without the cap the cast to a byte would wrap and darken them again.
            pixels[y * 512 + x] = static_cast<unsigned char>(v > 255.0 ? 255 : std::lround(v));
        }
    return pixels;
}

bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a failure by jumping back to this setjmp, so the branch cleans up for the png
    // calls below as well. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
} // namespace engine_maps
