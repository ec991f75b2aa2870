// PNG files through libpng's full reader, decoded straight to B, G, R, A (or grey for grey files
// without transparency). The samples come back as stored: no gamma or colour conversion is asked
// for, so a grey alpha map or mask keeps its values whatever gAMA chunk the file carries, as JPEG
// and GIF samples do. 16-bit samples are scaled to 8 bits. libpng reports errors by longjmp to
// png_jmpbuf; DecodePng therefore holds no C++ objects with destructors, keeps what it allocated
// (the reducer among them) in volatile locals and frees it on the error branch.
#include "ostrel_local.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace ostrel
{
namespace
{
constexpr size_t kWhySize = 160;
// Deflate expands a byte into at most 1032 and a row of 1-bit samples packs 8 pixels into a byte.
constexpr long long kPixelsPerByte = 1032 * 8;

struct PngSource
{
    const unsigned char* data;
    size_t size;
    size_t pos;
    char why[kWhySize]; // libpng's message for a failed read
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos)
        png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

[[noreturn]] void ErrorExit(png_structp png, png_const_charp message)
{
    PngSource* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->why, sizeof src->why, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (benign problems libpng reads past) go nowhere.
void IgnoreWarning(png_structp, png_const_charp) {}

// Decodes into `out` through a reducer for `target`; false with `src->why` set (empty when the
// failure was already logged). Rows go to the reducer as libpng gives them; an interlaced file
// gives whole rows only in its last pass, so it is decoded whole first, within a bound.
bool DecodePng(PngSource* src, const char* name, const s_PICTURE_TARGET& target, Picture* out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, src, ErrorExit, IgnoreWarning);
    if (!png)
    {
        std::snprintf(src->why, sizeof src->why, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    c_PICTURE_REDUCER* volatile reducer = nullptr;
    unsigned char* volatile whole = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete reducer;
        if (rows)
            ZV_FREE(rows);
        if (whole)
            ZV_FREE(whole);
        return false;
    }
    if (!info)
        png_error(png, "out of memory");
    png_set_read_fn(png, src, ReadFromMemory);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (!CheckClaimedSize(w, h, src->size, kPixelsPerByte, name))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const bool grey = !(colour & PNG_COLOR_MASK_COLOR) && !alpha;
    const int ch = grey ? kGrey : kBgra;
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel
    png_set_scale_16(png);
    if (!grey)
    {
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER); // only where the file has no alpha of its own
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(w) * ch;
    if (png_get_rowbytes(png, info) != stride)
        png_error(png, "unexpected row layout");
    if (passes > 1 && stride * h > WholeDecodeLimit())
    {
        std::snprintf(src->why, sizeof src->why,
                      "interlaced %u x %u takes more than the %zu bytes decoded whole",
                      static_cast<unsigned>(w), static_cast<unsigned>(h), WholeDecodeLimit());
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    reducer = new c_PICTURE_REDUCER(static_cast<int>(w), static_cast<int>(h), ch, target);
    if (passes > 1)
    {
        // Straight into the result when the picture is kept as it is.
        unsigned char* block = reducer->Whole();
        if (!block)
        {
            whole = AllocPixels(static_cast<int>(w), static_cast<int>(h), ch);
            block = whole;
        }
        rows = static_cast<png_bytep*>(ZV_MALLOC(sizeof(png_bytep) * h));
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = block + y * stride;
        png_read_image(png, rows);
        for (png_uint_32 y = 0; whole && y < h; ++y)
        {
            std::memcpy(reducer->Row(), rows[y], stride);
            reducer->Push();
        }
        ZV_FREE(rows);
        rows = nullptr;
        if (whole)
            ZV_FREE(whole);
        whole = nullptr;
    }
    else
        for (png_uint_32 y = 0; y < h; ++y)
        {
            png_read_row(png, reducer->Row(), nullptr);
            reducer->Push();
        }
    png_destroy_read_struct(&png, &info, nullptr);
    reducer->Finish(out);
    delete reducer;
    return true;
}
} // namespace

bool IsPng(const unsigned char* data, size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

bool ReadPng(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
             Picture* out)
{
    PngSource src{data, size, 0, ""};
    Picture pic;
    if (!DecodePng(&src, name, target, &pic))
    {
        if (src.why[0])
            Reject(name, src.why);
        return false;
    }
    *out = static_cast<Picture&&>(pic);
    return true;
}

} // namespace ostrel
