// PNG files through libpng's simplified reading API, which keeps libpng's own error jumps inside
// libpng: a broken file comes back as a failed call with a message, never as a longjmp through us.
// 16-bit samples are taken as sRGB-encoded and cut to 8 bits, like 8-bit ones.
#include "ostrel_local.h"

#include <png.h>

#include <cstring>

namespace ostrel
{

bool IsPng(const unsigned char* data, size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

bool ReadPng(const unsigned char* data, size_t size, const char* name, Picture* out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
    {
        Reject(name, image.message);
        return false;
    }
    if (!CheckDimensions(image.width, image.height, name))
    {
        png_image_free(&image);
        return false;
    }
    const bool grey = (image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA)) == 0;
    const int channels = grey ? kGrey : kBgra;
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGRA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;

    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    unsigned char* pixels = AllocPixels(width, height, channels);
    // finish_read frees libpng's state itself; the second free on failure is a harmless no-op.
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr))
    {
        png_image_free(&image);
        ZV_FREE(pixels);
        Reject(name, image.message);
        return false;
    }
    out->Adopt(width, height, channels, pixels);
    return true;
}

} // namespace ostrel
