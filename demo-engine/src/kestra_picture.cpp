// Picture decoders from bytes in memory: uncompressed 24-bit BMP by our own reader, PNG through
// libpng, JPEG through libjpeg-turbo. Each gives 8-bit RGB or RGBA rows, bottom row first, as
// OpenGL expects. Sizes that a header claims are checked against the bytes before anything is
// allocated. libpng and libjpeg leave their errors by longjmp back into the decoder that called
// them (their own documented way); nothing with a destructor lives across those calls.
#include "kestra_local.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace
{
constexpr uint64_t MAX_PIXELS = 64u * 1024u * 1024u; // larger pictures are refused
// Most pixels a file of one byte can decode to: deflate expands a byte into at most 1032 and a
// row of 1-bit samples packs 8 pixels into a byte; a JPEG's 8 x 8 blocks cost at least one bit.
constexpr uint64_t PNG_PIXELS_PER_BYTE = 1032 * 8;
constexpr uint64_t JPEG_PIXELS_PER_BYTE = 8 * 64;
// The coefficients a progressive JPEG keeps while it is decoded whole.
constexpr long JPEG_MAX_MEMORY = 128L << 20;

uint32_t U32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// ---- PNG ----
struct c_PNG_SOURCE
{
    const uint8_t* bytes;
    size_t size, at;
};

void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    c_PNG_SOURCE* src = static_cast<c_PNG_SOURCE*>(png_get_io_ptr(png));
    if (count > src->size - src->at)
        png_error(png, "read past the end of the entry");
    std::memcpy(out, src->bytes + src->at, count);
    src->at += count;
}

// libpng's reports: errors return to the decoder through its jump buffer, warnings are dropped
// (a picture libpng can read is read).
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Decodes into `out`; false on any libpng error.
bool PngDecode(png_structp png, png_infop info, c_PNG_SOURCE* src, c_KESTRA_PICTURE* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, src, PngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || (uint64_t)w * h > MAX_PIXELS || (uint64_t)w * h > src->size * PNG_PIXELS_PER_BYTE)
        return false;
    png_set_strip_16(png); // 16-bit samples become 8-bit before anything is stored
    png_set_packing(png);
    png_byte type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != (size_t)w * channels)
        return false;
    out->width = (int)w;
    out->height = (int)h;
    out->channels = channels;
    out->pixels.assign((size_t)w * h * channels, 0);
    size_t stride = (size_t)w * channels;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 r = 0; r < h; ++r)
            png_read_row(png, out->pixels.data() + (h - 1 - r) * stride, nullptr);
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----
struct c_JPEG_ERROR
{
    jpeg_error_mgr mgr;
    jmp_buf back;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<c_JPEG_ERROR*>(cinfo->err)->back, 1);
}

void JpegQuiet(j_common_ptr, int) {}

bool JpegDecode(jpeg_decompress_struct* cinfo, const uint8_t* bytes, size_t size, c_KESTRA_PICTURE* out)
{
    if (setjmp(reinterpret_cast<c_JPEG_ERROR*>(cinfo->err)->back))
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = JPEG_MAX_MEMORY;
    jpeg_mem_src(cinfo, bytes, (unsigned long)size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    if ((uint64_t)cinfo->image_width * cinfo->image_height > size * JPEG_PIXELS_PER_BYTE)
        return false;
    cinfo->out_color_space = JCS_RGB; // grey pictures come out as RGB too
    jpeg_start_decompress(cinfo);
    uint64_t w = cinfo->output_width, h = cinfo->output_height;
    if (w == 0 || h == 0 || w * h > MAX_PIXELS || cinfo->output_components != 3)
        return false;
    out->width = (int)w;
    out->height = (int)h;
    out->channels = 3;
    out->pixels.assign((size_t)(w * h * 3), 0);
    while (cinfo->output_scanline < h)
    {
        JSAMPROW row = out->pixels.data() + (h - 1 - cinfo->output_scanline) * w * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}
} // namespace

bool KestraDecodeBmp(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out)
{
    out = c_KESTRA_PICTURE{};
    if (size < 30 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    uint32_t dataOffset = U32(bytes + 10), w = U32(bytes + 18), h = U32(bytes + 22);
    unsigned bits = bytes[28] | bytes[29] << 8;
    if (bits != 24 || w == 0 || h == 0 || (int32_t)h < 0 || (uint64_t)w * h > MAX_PIXELS)
        return false;
    uint64_t rowBytes = ((uint64_t)w * 3 + 3) & ~(uint64_t)3; // rows are padded to 4 bytes
    if (dataOffset > size || rowBytes * (h - 1) + (uint64_t)w * 3 > size - dataOffset)
        return false;
    out.width = (int)w;
    out.height = (int)h;
    out.channels = 3;
    out.pixels.resize((size_t)w * h * 3);
    for (uint32_t y = 0; y < h; ++y) // file order: bottom row first, as GL wants
    {
        const uint8_t* src = bytes + dataOffset + y * rowBytes;
        uint8_t* dst = out.pixels.data() + (size_t)y * w * 3;
        for (uint32_t x = 0; x < w; ++x)
        {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return true;
}

bool KestraDecodePng(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out)
{
    out = c_KESTRA_PICTURE{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    c_PNG_SOURCE src{bytes, size, 0};
    bool ok = info && PngDecode(png, info, &src, &out);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        out = c_KESTRA_PICTURE{};
    return ok;
}

bool KestraDecodeJpeg(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out)
{
    out = c_KESTRA_PICTURE{};
    jpeg_decompress_struct cinfo{};
    c_JPEG_ERROR error{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegErrorExit;
    error.mgr.emit_message = JpegQuiet;
    bool ok = size > 0 && JpegDecode(&cinfo, bytes, size, &out);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        out = c_KESTRA_PICTURE{};
    return ok;
}
