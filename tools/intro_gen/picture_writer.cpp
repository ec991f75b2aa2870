// Picture writers (see picture_writer.h).
#include "picture_writer.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

// Turns 8-bit RGB pixels into the bytes of BMP, PNG and JPEG files, entirely in memory. The
// painter fills an image by calling a function for each pixel; each writer then reads that image
// without changing it and returns a new byte vector, so the writers share no state and can run in
// any order. The BMP layout is put together by hand, while the other two feed rows to their
// library from the top down. The writers index the pixels without checks, so `rgb` must hold width
// x height x 3 bytes.
c_RGB_IMAGE zvPaintImage(int width, int height, const std::function<uint32_t(int x, int y)>& shade)
{
    c_RGB_IMAGE img{width, height, std::vector<uint8_t>((size_t)width * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t c = shade(x, y);
            uint8_t* p = &img.rgb[((size_t)y * width + x) * 3];
            p[0] = (uint8_t)(c >> 16);
            p[1] = (uint8_t)(c >> 8);
            p[2] = (uint8_t)c;
        }
    return img;
}

std::vector<uint8_t> zvWriteBmp(const c_RGB_IMAGE& img)
{
    // Rounds the row up to a multiple of 4, as BMP requires: 5 pixels are 15 bytes, (15 + 3) & ~3
    // gives 16, so one pad byte follows.
    size_t rowBytes = ((size_t)img.width * 3 + 3) & ~(size_t)3;
    // 54 is the 14-byte file header plus the 40-byte info header, which is also the offset of the
    // pixels.
    uint32_t dataSize = (uint32_t)(rowBytes * img.height), fileSize = 54 + dataSize;
    std::vector<uint8_t> out(54, 0);
    auto put32 = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = (uint8_t)(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)img.width);
    put32(22, (uint32_t)img.height);
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    // A positive height in the header means bottom-up rows, so the last image row goes out first.
    // Pixels are stored blue, green, red.
    for (int y = img.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < img.width; ++x)
        {
            const uint8_t* p = &img.rgb[((size_t)y * img.width + x) * 3];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (size_t pad = (size_t)img.width * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

namespace
{
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

bool PngEncode(png_structp png, png_infop info, const c_RGB_IMAGE& img, bool sixteen, bool interlaced,
               std::vector<uint8_t>* out)
{
    // libpng reports an error by jumping back to this point, so it has to be set before the calls
    // below. The caller then drops whatever already reached `out`.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, PngWrite, PngFlush);
    png_set_IHDR(png, info, (png_uint_32)img.width, (png_uint_32)img.height, sixteen ? 16 : 8,
                 PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // An Adam7 file needs the whole image handed over once per pass; libpng picks the pixels that
    // belong to each pass.
    int passes = interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<uint8_t> row((size_t)img.width * 3 * (sixteen ? 2 : 1));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < img.height; ++y)
        {
            const uint8_t* src = &img.rgb[(size_t)y * img.width * 3];
            // Writing the byte twice multiplies it by 257, which maps 0..255 exactly onto 0..65535
            // (0x80 becomes 0x8080) and reads the same in either byte order.
            for (size_t i = 0; i < (size_t)img.width * 3; ++i)
                if (sixteen)
                    row[2 * i] = row[2 * i + 1] = src[i];
                else
                    row[i] = src[i];
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> zvWritePng(const c_RGB_IMAGE& img, bool sixteenBits, bool interlaced)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && PngEncode(png, info, img, sixteenBits, interlaced, &out);
    // Reached on success and on failure; libpng accepts null pointers here.
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> zvWriteJpeg(const c_RGB_IMAGE& img, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager must be in place before the compressor is created, since creation can
    // already report through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates and grows its own. Address and size are final only
    // after jpeg_finish_compress, and the buffer is ours to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = (JDIMENSION)img.width;
    cinfo.image_height = (JDIMENSION)img.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they also set a quality, so
    // jpeg_set_quality has to come after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(&img.rgb[(size_t)cinfo.next_scanline * img.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}
