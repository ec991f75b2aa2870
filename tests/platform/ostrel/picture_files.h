// Writers of small picture files with known pixels, for the Ostrel tests. Each throws
// std::runtime_error when the file cannot be written.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Rgba
{
    unsigned char r, g, b, a;
};

// Where a writer takes row y of a picture (the bytes stay valid until the next call), so that
// pictures too big to hold can be written.
using RowSource = std::function<const unsigned char*(int y)>;
// The rows of a picture held in `bytes`, `stride` bytes each (the vector must outlive the source).
RowSource RowsOf(const std::vector<unsigned char>& bytes, int stride);

// 8-bit RGBA PNG (channels 4) or 8-bit grey PNG (channels 1), rows top first; Adam7-interlaced on
// request, with a gAMA chunk when gamma > 0.
void WritePngRows(const std::string& path, int width, int height, int channels, const RowSource& row,
                  bool interlace = false, double gamma = 0);
// The same from rows held in memory.
void WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels);
// The same through libpng's full writer, with a gAMA chunk of `gamma` (file gamma, e.g. 1/2.2).
void WritePngWithGamma(const std::string& path, int width, int height, int channels,
                       const std::vector<unsigned char>& pixels, double gamma);
// JPEG at quality 95, baseline or progressive: RGB (channels 3) or grey (channels 1).
void WriteJpegRows(const std::string& path, int width, int height, int channels, const RowSource& row,
                   bool progressive = false);
void WriteJpeg(const std::string& path, int width, int height, int channels,
               const std::vector<unsigned char>& pixels, bool progressive = false);

struct GifFrame
{
    int left = 0, top = 0, width = 0, height = 0;
    bool interlace = false;
    int transparent = -1;             // palette index written as transparent, -1 none
    std::vector<unsigned char> index; // width*height palette indices, rows top first
};
// GIF89a with a 256-entry global palette (missing entries black) and the frames in order.
void WriteGif(const std::string& path, int screenWidth, int screenHeight, const std::vector<Rgba>& palette,
              const std::vector<GifFrame>& frames);
// A GIF whose one frame covers its screen, the palette indices of each row from `row`.
void WriteGifRows(const std::string& path, int width, int height, const std::vector<Rgba>& palette,
                  const RowSource& row, bool interlace = false);

// Rec. 601 luminance as the textbook gives it, for checking grey conversions within 1.
double Luma(double r, double g, double b);

// What a load call returned, copied out of the loader's block (which is freed at once).
struct Loaded
{
    int ok = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> bytes; // width*height*4 (R, G, B, A) or width*height (grey)
    bool nullOnFailure = true;        // on failure: pixels NULL and sizes 0
    Rgba At(int x, int y) const;      // 32-bit loads
    int GreyAt(int x, int y) const;   // grey loads
};
Loaded Load32(const std::string& name, int maxWidth = 0, int maxHeight = 0);
Loaded LoadGrey(const std::string& name, int maxWidth = 0, int maxHeight = 0);
