// Test fixture writers over libpng, libjpeg and giflib, row by row.
#include "picture_files.h"

#include "ostrel.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
// jpeglib.h needs FILE declared first.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

// Writes PNG, JPEG and GIF fixtures and loads pictures back in a form tests can compare. Each
// format has one core writer that asks a RowSource for rows by number, and the functions taking a
// whole picture wrap their bytes with RowsOf and go through it. A row is passed to the library
// before the next is requested, so a source may reuse a single buffer. Load32 and LoadGrey share
// LoadWith, which copies the loader's block into a Loaded and frees it, so tests never own loader
// memory.
void WritePngRows(const std::string& path, int width, int height, int channels, const RowSource& row,
                  bool interlace, double gamma)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns nonzero and the cleanup runs. Testing info first keeps png_jmpbuf away from a
    // null png.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The gamma has to be set before png_write_info, which writes the chunks that precede the
    // pixels.
    if (gamma > 0)
        png_set_gAMA(png, info, gamma);
    png_write_info(png, info);
    // Each pass of an interlaced file takes every row again; libpng picks the pass's pixels.
    const int passes = png_set_interlace_handling(png);
    // There are 7 passes for Adam7 and 1 otherwise, so the source must be able to start again at
    // row 0: 200 interlaced rows mean 1400 requests.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels)
{
    WritePngRows(path, width, height, channels, RowsOf(pixels, width * channels));
}

void WritePngWithGamma(const std::string& path, int width, int height, int channels,
                       const std::vector<unsigned char>& pixels, double gamma)
{
    WritePngRows(path, width, height, channels, RowsOf(pixels, width * channels), false, gamma);
}

void WriteJpegRows(const std::string& path, int width, int height, int channels, const RowSource& row,
                   bool progressive)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that is set before. They also overwrite quality
    // and scan settings, so those come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // next_scanline is advanced by jpeg_write_scanlines, which makes it both the loop counter
        // and the row to request. The cast is needed because JSAMPROW is not const; the row is
        // only read.
        JSAMPROW r = const_cast<unsigned char*>(row(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

void WriteJpeg(const std::string& path, int width, int height, int channels,
               const std::vector<unsigned char>& pixels, bool progressive)
{
    WriteJpegRows(path, width, height, channels, RowsOf(pixels, width * channels), progressive);
}

namespace
{
// One frame of a GIF being written: its descriptor and where its rows of indices come from.
struct s_FRAME_SOURCE
{
    const GifFrame& frame;
    RowSource row;
};

// Once a step fails, ok stays false and the remaining writes are skipped, but the colour map is
// still freed and the file closed before the exception is thrown.
void WriteGifFrames(const std::string& path, int screenWidth, int screenHeight,
                    const std::vector<Rgba>& palette, const std::vector<s_FRAME_SOURCE>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        throw std::runtime_error("cannot write " + path);
    GifColorType colours[256] = {};
    for (size_t i = 0; i < palette.size() && i < 256; ++i)
        colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // The version goes out with the screen descriptor, so it has to be chosen before that call.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) == GIF_OK;
    for (const s_FRAME_SOURCE& source : frames)
    {
        const GifFrame& frame = source.frame;
        // A graphics control block applies to the image that follows it, so it is written before
        // the image descriptor. A transparent value of -1 is giflib's own mark for no transparent
        // colour.
        GraphicsControlBlock gcb = {};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = frame.transparent;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace,
                                    nullptr) == GIF_OK;
        std::vector<int> order;
        if (frame.interlace)
        {
            // giflib stores lines in the order given, so the interlaced order is built here. For a
            // height of 10 it is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < frame.height; y += step[p])
                    order.push_back(y);
        }
        else
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        for (int y : order)
            ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(source.row(y)), frame.width) == GIF_OK;
    }
    // giflib made its own copy of the map for the screen descriptor, so this one can go before the
    // file is closed.
    GifFreeMapObject(map);
    // The close is on the left of the && so that it runs even when an earlier step failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}
} // namespace

void WriteGif(const std::string& path, int screenWidth, int screenHeight, const std::vector<Rgba>& palette,
              const std::vector<GifFrame>& frames)
{
    std::vector<s_FRAME_SOURCE> sources;
    for (const GifFrame& frame : frames)
        sources.push_back({frame, RowsOf(frame.index, frame.width)});
    WriteGifFrames(path, screenWidth, screenHeight, palette, sources);
}

void WriteGifRows(const std::string& path, int width, int height, const std::vector<Rgba>& palette,
                  const RowSource& row, bool interlace)
{
    // The offsets stay 0 and index stays empty, since the pixels come from the row source instead.
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.interlace = interlace;
    WriteGifFrames(path, width, height, palette, {{frame, row}});
}

RowSource RowsOf(const std::vector<unsigned char>& bytes, int stride)
{
    // Only a reference to the vector is captured, so no pixels are copied. The cast makes the
    // offset a size_t product, which does not overflow int for big pictures.
    return [&bytes, stride](int y) { return bytes.data() + static_cast<size_t>(y) * stride; };
}

double Luma(double r, double g, double b)
{
    // The weights add up to 1, so a grey pixel keeps its value.
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

Rgba Loaded::At(int x, int y) const
{
    // In a picture 3 wide, At(1, 0) starts at byte 4; if the bytes there are 5, 6, 7, 8, the
    // result is r 7, g 6, b 5, a 8.
    const unsigned char* p = bytes.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Rgba{p[2], p[1], p[0], p[3]}; // the loader's words are 0xAARRGGBB
}

int Loaded::GreyAt(int x, int y) const
{
    return bytes[static_cast<size_t>(y) * width + x];
}

namespace
{
template <class Pixel, class LoadFn>
Loaded LoadWith(LoadFn load, const std::string& name, int bytesPerPixel, int maxWidth, int maxHeight)
{
    Loaded out;
    Pixel* pixels = reinterpret_cast<Pixel*>(1); // must be overwritten
    // Starting from -1 lets the failure branch tell sizes set to 0 by the loader from sizes it
    // never touched.
    out.width = out.height = -1;
    out.ok = load(name.c_str(), &out.width, &out.height, &pixels, 1, maxWidth, maxHeight);
    if (out.ok)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels);
        // The copy assumes packed rows and must be made before the block is freed on the next
        // line.
        out.bytes.assign(p, p + static_cast<size_t>(out.width) * out.height * bytesPerPixel);
        zvFreePicture(pixels);
    }
    else
        out.nullOnFailure = pixels == nullptr && out.width == 0 && out.height == 0;
    return out;
}
} // namespace

Loaded Load32(const std::string& name, int maxWidth, int maxHeight)
{
    return LoadWith<unsigned int>(zvLoadPicture, name, 4, maxWidth, maxHeight);
}

Loaded LoadGrey(const std::string& name, int maxWidth, int maxHeight)
{
    return LoadWith<unsigned char>(zvLoadPictureGray, name, 1, maxWidth, maxHeight);
}
