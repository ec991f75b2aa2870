// The sample issue's pictures (see sample_art.h).
#include "sample_art.h"

#include "hubrik.h"
#include "picture_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

namespace
{
// Paints a magazine's pictures from formulas and encodes them in memory. Paint asks a shade
// function for each pixel and fills a c_RGBA, c_TEXT_PEN may then draw text on it, and Png, Gif,
// AlphaMap or the Rgb overload with the JPEG writer turns it into bytes. zvSampleArtFiles gathers
// the results as path and bytes, and AddSceneArt appends to the same list with the same pen.
// Colours travel between functions as 0xAARRGGBB words but are stored as R, G, B, A bytes. The
// noise is hashed from coordinates, not drawn from a random source, so pictures repeat exactly.
constexpr double kPi = 3.14159265358979323846;
constexpr int kGalleryW = 1024, kGalleryH = 768; // full size: sharp at both window sizes, 4:3
constexpr int kThumbW = 160, kThumbH = 120;      // drawn at this size in the gallery

// 8-bit RGBA, top row first.
struct c_RGBA
{
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    // Points at the red byte, with green, blue and alpha behind it. There is no range check, so
    // callers keep x and y inside the picture, as Draw does.
    uint8_t* At(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
    uint32_t Get(int x, int y) const // 0xAARRGGBB
    {
        const uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

using t_SHADE = std::function<uint32_t(int x, int y)>; // 0xAARRGGBB

// Calls the shade function once for each pixel, row by row from the top, and splits its word into
// the stored byte order.
c_RGBA Paint(int w, int h, const t_SHADE& shade)
{
    c_RGBA img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t c = shade(x, y);
            uint8_t* p = img.At(x, y);
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    return img;
}

// A product, not pow(v, 2): an optimiser turns that call into this product and a build without one
// calls the library's pow, which may round it otherwise.
double Squared(double v)
{
    return v * v;
}

uint8_t Clamp(double v)
{
    // Limiting first keeps the cast within a byte, and adding 0.5 rounds to nearest: 127.5 gives
    // 128 and 300 gives 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

uint32_t Rgb(double r, double g, double b, double a = 255.0)
{
    return static_cast<uint32_t>(Clamp(a)) << 24 | static_cast<uint32_t>(Clamp(r)) << 16 |
           static_cast<uint32_t>(Clamp(g)) << 8 | Clamp(b);
}

// Blends all four channels, alpha included: black to white at 0.25 gives 63.75, stored as 64. A t
// outside 0..1 is allowed and goes past the end colour until Clamp stops the channel, which
// several pictures below make use of.
uint32_t Mix(uint32_t c0, uint32_t c1, double t)
{
    auto ch = [&](int s) { return ((c0 >> s) & 0xFF) * (1.0 - t) + ((c1 >> s) & 0xFF) * t; };
    return Rgb(ch(16), ch(8), ch(0), ch(24));
}

// Value noise on a hashed lattice, smooth between lattice points: the same everywhere it runs.
double Lattice(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so the hash has the same value on every machine,
    // for negative coordinates too. The low 16 bits divided by 65535 give 0..1 with both ends
    // included.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y, uint32_t seed)
{
    // floor keeps the fraction in 0..1 for negative input, where a bare cast would round towards
    // zero: -0.25 lies in cell -1 at fraction 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // This curve is flat at 0 and 1, so neighbouring cells join without a crease: 0.25 becomes
    // 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    // Blends along x on the cell's upper and lower edge, then between the two along y.
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double Fractal(double x, double y, uint32_t seed)
{
    double sum = 0, amp = 0.5;
    // Each octave doubles the frequency, halves the weight and takes the next seed, so a call uses
    // the seeds from seed to seed + 3.
    for (int o = 0; o < 4; ++o, x *= 2, y *= 2, amp *= 0.5)
        sum += amp * Noise(x, y, seed + static_cast<uint32_t>(o));
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so the division stretches the
    // result back to 0..1.
    return sum / 0.9375;
}

// ---- pictures ----

uint32_t Aurora(int x, int y, int w, int h, double bright)
{
    // Positions are fractions of the picture, so the curtains keep their shape at any size.
    const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
    uint32_t sky = Mix(0xFF050818, 0xFF1A2850, v);
    double curtain = 0;
    for (int k = 0; k < 3; ++k)
    {
        // The three curtains hang around 0.35, 0.47 and 0.59 of the height, and each sways by 0.08
        // with its own number of waves.
        const double centre = 0.35 + 0.12 * k + 0.08 * std::sin(u * kPi * (3 + k) + k);
        // The divisor runs between 0.05 and 0.15, so it does not reach zero, and the curtain's
        // thickness varies along its length.
        const double d = (v - centre) / (0.10 + 0.05 * std::sin(u * 11 + k));
        curtain += std::exp(-d * d) * (0.6 + 0.4 * std::sin(u * 90 + k * 2));
    }
    // The brightness multiplies before the limit of 1, so a higher value widens the fully green
    // part as well as lifting the faint one.
    curtain = std::min(1.0, curtain * 0.8 * bright);
    uint32_t c = Mix(sky, 0xFF40FFA0, curtain);
    // The hash passes 0.996 for about 4 pixels in 1000. It takes pixel coordinates, not fractions,
    // so a star is one pixel wide at every size, and it is drawn over the curtains.
    if (Lattice(x, y, 7) > 0.996 && v < 0.5)
        c = 0xFFFFFFFF; // stars
    return c;
}

uint32_t Dunes(int x, int y, int w, int h)
{
    const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
    // The skyline depends on u alone and stays within 0.35..0.70 of the height, so the division by
    // it below is sound.
    const double ridge = 0.45 + 0.15 * Fractal(u * 3, 0.5, 11) - 0.1 * std::sin(u * 7);
    // The sky is blue at the top, where the weight is 1, and turns warm as v nears the ridge.
    if (v < ridge)
        return Mix(0xFFFFC890, 0xFF7090D0, 1.0 - v / ridge);
    const double n = Fractal(u * 12, v * 24, 3);
    // Noise bends the height that goes into the sine, which turns straight bands into wind
    // ripples. The next line darkens them with the distance below the ridge.
    const double stripe = 0.5 + 0.5 * std::sin((v * 60 + n * 6) * 1.3);
    return Mix(Mix(0xFFB07030, 0xFFF0B060, stripe), 0xFF603010, (v - ridge) * 0.8);
}

// The rings' spacing is in pixels of the picture, so a bigger picture holds more rings.
uint32_t Rings(double x, double y, double w, double h)
{
    // Waves spread from two centres, and their sum makes the interference pattern.
    const double ax = x - w * 0.35, ay = y - h * 0.5, bx = x - w * 0.65, by = y - h * 0.45;
    const double s =
        std::sin(std::sqrt(ax * ax + ay * ay) * 0.35) + std::sin(std::sqrt(bx * bx + by * by) * 0.35);
    // The sum lies in -2..2, so t runs over 0..1, one full turn of the colour circle. The offsets
    // 2.1 and 4.2 put green and blue about a third and two thirds of a turn away from red.
    const double t = 0.5 + 0.25 * s;
    return Rgb(128 + 127 * std::sin(t * 2 * kPi), 128 + 127 * std::sin(t * 2 * kPi + 2.1),
               128 + 127 * std::sin(t * 2 * kPi + 4.2));
}

uint32_t Plasma(int x, int y, int frame, int frames)
{
    // The frame enters through this angle alone, and each wave below moves by a whole multiple of
    // it. Frame 16 of 16 would therefore equal frame 0, and the animation loops without a jump.
    const double t = 2 * kPi * frame / frames;
    const double v = std::sin(x * 0.11 + t) + std::sin(y * 0.13 - t) + std::sin((x + y) * 0.07 + 2 * t) +
                     std::sin(std::sqrt((x - 32.0) * (x - 32.0) + (y - 24.0) * (y - 24.0)) * 0.2 - t);
    return Rgb(128 + 127 * std::sin(v * kPi * 0.5), 128 + 127 * std::sin(v * kPi * 0.5 + 2),
               200 + 55 * std::cos(v));
}

uint32_t Beacon(int x, int y, int frame, int frames)
{
    const double dx = x - 31.5, dy = y - 31.5, r = std::sqrt(dx * dx + dy * dy);
    // The pixel's angle measured from the beam, which makes one full turn over all the frames.
    const double a = std::atan2(dy, dx) - 2 * kPi * frame / frames;
    // The high power narrows the beam. The negative half of the cosine is cut off first, because
    // an even power would otherwise raise a second beam on the opposite side. The last factor
    // fades the beam out at 32 pixels.
    const double beam = std::pow(std::max(0.0, std::cos(a)), 24) * std::max(0.0, 1 - r / 32);
    const double core = std::exp(-r * r / 40);
    return Rgb(255 * (beam + core), 230 * (beam + core), 140 * (beam * 0.6 + core));
}

uint32_t Stripes(int x, int y)
{
    // The stripes repeat every 32 pixels across, so a picture 64 pixels wide joins its own copy at
    // the sides. Half of y added to x slants them.
    const double t = 0.5 + 0.5 * std::sin(2 * kPi * (x + y * 0.5) / 64.0 * 2);
    return Mix(0xFF203060, 0xFF60C0FF, t * (0.6 + 0.4 * std::sin(2 * kPi * y / 16.0)));
}

// A cut gem: four facets lit from the top left, outside the diamond black (and clear).
uint32_t Gem(int x, int y, int side)
{
    const double c = (side - 1) / 2.0, dx = x - c, dy = y - c;
    // Points whose distances along x and y add up to the half side or less form a square standing
    // on its corner.
    if (std::fabs(dx) + std::fabs(dy) > c)
        return 0x00000000;
    // The signs of dx and dy pick the facet: top left 1.0, top right 0.65, bottom left 0.7 and
    // bottom right 0.35.
    const double light = (dx < 0 ? 0.9 : 0.55) + (dy < 0 ? 0.1 : -0.2);
    return Mix(0xFF601020, 0xFFFF6080, light);
}

// ---- text through FreeType ----

class c_TEXT_PEN
{
  public:
    explicit c_TEXT_PEN(const char* fontPath)
    {
        // FreeType returns 0 for success, so any other code from either call leads to the fatal
        // message. The || keeps the face from being opened without a library.
        if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath, 0, &face))
            ZV_FATAL("Cannot read the font [%s] for the sample pictures !", fontPath);
    }
    ~c_TEXT_PEN()
    {
        // The face has to go first: FT_Done_FreeType also destroys the faces still open, and
        // releasing one afterwards would free it twice.
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // A copy would release the same face and library a second time, so copying is ruled out.
    c_TEXT_PEN(const c_TEXT_PEN&) = delete;
    c_TEXT_PEN& operator=(const c_TEXT_PEN&) = delete;

    // Adds up the same whole-pixel advances that Draw steps by, without kerning, so a centred text
    // is measured as it will be drawn. Each byte counts as one character code, so multi-byte UTF-8
    // would come out as several glyphs.
    int Width(const char* text, int pixels)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        long w = 0;
        for (const char* c = text; *c; ++c)
            if (!FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT))
                w += face->glyph->advance.x >> 6;
        return static_cast<int>(w);
    }

    // Blends `text` in `colour` onto `img`, its baseline at y, centred on x when `centre`.
    void Draw(c_RGBA& img, const char* text, int x, int baseline, int pixels, uint32_t colour, bool centre)
    {
        if (centre)
            x -= Width(text, pixels) / 2;
        // Width has set this size only when the text is centred, so it is set here for both cases.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        for (const char* c = text; *c; ++c)
        {
            // A glyph that fails to load is left out and takes no room, just as in Width.
            if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER))
                continue;
            const FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col)
                {
                    const int px = x + g->bitmap_left + static_cast<int>(col);
                    // bitmap_top counts upwards from the baseline while picture rows count
                    // downwards, hence the subtraction.
                    const int py = baseline - g->bitmap_top + static_cast<int>(row);
                    // Parts of a glyph outside the picture are dropped pixel by pixel, so text may
                    // run over an edge.
                    if (px < 0 || py < 0 || px >= img.width || py >= img.height)
                        continue;
                    // The glyph's grey coverage times the colour's own alpha: half coverage in a
                    // colour of alpha 0xC0 gives about 0.38.
                    const double cover = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0 *
                                         ((colour >> 24) & 0xFF) / 255.0;
                    uint8_t* p = img.At(px, py);
                    // The stored bytes start with red while the word has red at bit 16, so the
                    // shift goes down as k goes up.
                    for (int k = 0; k < 3; ++k)
                        p[k] = Clamp(p[k] * (1 - cover) + ((colour >> (16 - 8 * k)) & 0xFF) * cover);
                    // Alpha can rise but not fall, so letters on a translucent plate become more
                    // solid and leave the rest of it as it was.
                    p[3] = Clamp(std::max<double>(p[3], cover * 255));
                }
            x += static_cast<int>(g->advance.x >> 6);
        }
    }

  private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// ---- writers ----

void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    // The pointer is the vector that WritePng registered. libpng delivers the file in many pieces,
    // so each is appended.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// PNG of RGBA (channels 4) or grey (channels 1) rows; fixed settings, no time stamp.
std::vector<uint8_t> WritePng(const uint8_t* px, int w, int h, int channels)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this line, so a failure in any call below ends in
    // the same message. A null info also covers the case where png itself was not created.
    if (!info || setjmp(png_jmpbuf(png)))
        ZV_FATAL("Cannot write a PNG picture !");
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows lie one after another without padding, so row y starts y * w * channels bytes in.
    for (int y = 0; y < h; ++y)
        png_write_row(png, px + static_cast<size_t>(y) * w * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Png(const c_RGBA& img)
{
    return WritePng(img.px.data(), img.width, img.height, 4);
}

// Drops the alpha channel for the JPEG writer, so a translucent pixel keeps its stored colour at
// full strength.
c_RGB_IMAGE Rgb(const c_RGBA& img)
{
    return zvPaintImage(img.width, img.height,
                        [&](int x, int y)
                        {
                            const uint8_t* p = &img.px[(static_cast<size_t>(y) * img.width + x) * 4];
                            return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
                                   p[2];
                        });
}

// Grey PNG of the alpha channel: the picture's "alpha_" map.
std::vector<uint8_t> AlphaMap(const c_RGBA& img)
{
    std::vector<uint8_t> grey(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = img.px[i * 4 + 3];
    return WritePng(grey.data(), img.width, img.height, 1);
}

int GifWrite(GifFileType* gif, const GifByteType* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    // giflib compares the returned count with what it asked for, so the full size means success.
    return size;
}

// GIF89a over a fixed 6 x 7 x 6 colour cube (252 entries, index 0 black): the nearest entry per
// pixel, so the same picture gives the same bytes.
std::vector<uint8_t> Gif(const c_RGBA& img)
{
    // giflib accepts only a power of two as the number of colours, so the table has 256 entries
    // and the four beyond the cube stay black.
    GifColorType colours[256] = {};
    for (int r = 0, i = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b, ++i)
                colours[i] = {static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 255 / 6),
                              static_cast<GifByteType>(b * 51)};
    std::vector<GifByteType> index(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < index.size(); ++i)
    {
        const uint8_t* p = &img.px[i * 4];
        // Adding 127 before the division rounds to the nearest level: red 200 gives 1127 / 255 =
        // 4, which stands for 204.
        const int r = (p[0] * 5 + 127) / 255, g = (p[1] * 6 + 127) / 255, b = (p[2] * 5 + 127) / 255;
        // This must follow the nesting of the loops that filled the table. White is level 5, 6, 5
        // and gives (35 + 6) * 6 + 5 = 251, the cube's last entry.
        index[i] = static_cast<GifByteType>((r * 7 + g) * 6 + b);
    }
    std::vector<uint8_t> out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &code);
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = gif && map;
    if (ok)
    {
        // The version is written together with the screen description, so it has to be chosen
        // before that call.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, img.width, img.height, 8, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, img.width, img.height, false, nullptr) == GIF_OK;
        // The lines must go out in order from the top, and the loop ends at the first one that
        // fails.
        for (int y = 0; ok && y < img.height; ++y)
            ok = EGifPutLine(gif, &index[static_cast<size_t>(y) * img.width], img.width) == GIF_OK;
    }
    // The encoder made its own copy of the map, so this one can go before the file is closed.
    if (map)
        GifFreeMapObject(map);
    // The close comes before the test of ok, so an open encoder is closed and freed after an
    // earlier failure too, and a null one is not passed on. Closing also writes the end of the GIF
    // into the buffer.
    if (!gif || EGifCloseFile(gif, &code) != GIF_OK || !ok)
        ZV_FATAL("Cannot write a GIF picture (giflib error %d) !", code);
    return out;
}

std::vector<uint8_t> Text(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A picture script: frame names below data/textures/, Frequency in milliseconds per frame.
std::vector<uint8_t> AniScript(const std::vector<std::string>& frames, int frequency)
{
    // The names go in unescaped, so they must not contain quotation marks. The frame count is
    // taken from the list, which keeps it in step with the Frame_ keys: two names give Frame_0 and
    // Frame_1.
    std::string s = "{\n\"__TokenID__\" \"INT\" <\"-1\">\n";
    s += "\"NumOfFrames\" \"INT\" <\"" + std::to_string(frames.size()) + "\">\n";
    s += "\"Frequency\" \"INT\" <\"" + std::to_string(frequency) + "\">\n";
    for (size_t i = 0; i < frames.size(); ++i)
        s += "\"Frame_" + std::to_string(i) + "\" \"STRING\" <\"" + frames[i] + "\">\n";
    return Text(s + "}\n");
}

c_RGBA Scaled(int w, int h, int fullW, int fullH, const std::function<uint32_t(int, int, int, int)>& art)
{
    // Thumbnails are the same art sampled on a coarser grid (2 x 2 box filter).
    return Paint(w, h,
                 [&](int x, int y)
                 {
                     double acc[4] = {};
                     // The four samples are neighbouring full-size pixels, with bit 0 of k
                     // stepping right and bit 1 stepping down. From 1024 to 160 pixels, column 10
                     // starts at 10 * 1024 / 160 = 64 and averages columns 64 and 65.
                     for (int k = 0; k < 4; ++k)
                     {
                         const uint32_t c =
                             art(x * fullW / w + (k & 1), y * fullH / h + (k >> 1), fullW, fullH);
                         for (int ch = 0; ch < 4; ++ch)
                             acc[ch] += ((c >> (8 * ch)) & 0xFF) / 4.0;
                     }
                     // The sums are indexed by byte position in the word, so blue is 0 and red is
                     // 2, the reverse of the argument order.
                     return Rgb(acc[2], acc[1], acc[0], acc[3]);
                 });
}

// A lit thumbnail: the picture a quarter of the way to white.
c_RGBA Lit(const c_RGBA& img)
{
    return Paint(img.width, img.height, [&](int x, int y) { return Mix(img.Get(x, y), 0xFFFFFFFF, 0.25); });
}

// A panel button: a rounded plate with a symbol drawn by `symbol`(u, v) (-1..1), lit or not.
c_RGBA Button(bool lit, const std::function<bool(double, double)>& symbol)
{
    return Paint(32, 32,
                 [&](int x, int y)
                 {
                     // The centre lies between pixels 15 and 16, so columns 0 and 31 map to
                     // exactly -1 and 1.
                     const double u = (x - 15.5) / 15.5, v = (y - 15.5) / 15.5;
                     // The fourth power makes the outline a square with round corners: the middle
                     // of a side has r = 1, but a corner has about 1.19 and is cut away.
                     const double r = std::pow(std::pow(std::fabs(u), 4) + std::pow(std::fabs(v), 4), 0.25);
                     if (r > 1)
                         return 0x00000000u;
                     const uint32_t plate =
                         Mix(lit ? 0xFF4080C0 : 0xFF304060, lit ? 0xFF103060 : 0xFF101828, (v + 1) / 2);
                     // Alpha falls to 0 over the last sixteenth of the radius, which smooths the
                     // rim: r = 0.97 gives 0.48.
                     const double edge = std::clamp((1 - r) * 16, 0.0, 1.0);
                     const uint32_t c = symbol(u, v) ? (lit ? 0xFFFFFF80u : 0xFFD0E0F0u) : plate;
                     // The rim's alpha replaces that of the colour. It does not depend on lit, so
                     // both versions of a button have the same outline.
                     return (c & 0x00FFFFFF) | static_cast<uint32_t>(edge * 255) << 24;
                 });
}
// A volleyball player, 64 x 64 with alpha: head, body and limbs as thick strokes. `swing` moves
// arms and legs (-1..1), `lift` raises the arms for a jump.
c_RGBA Player(uint32_t shirt, uint32_t skin, double swing, double lift)
{
    auto segment = [](double px, double py, double ax, double ay, double bx, double by)
    {
        const double vx = bx - ax, vy = by - ay;
        // Projects the point onto the stroke and limits the result to its ends, which gives round
        // caps. The two ends must differ, since the squared length is the divisor.
        const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        return std::hypot(px - ax - t * vx, py - ay - t * vy);
    };
    return Paint(64, 64,
                 [&](int x, int y)
                 {
                     const double px = x + 0.5, py = y + 0.5;
                     // The first part that covers the pixel wins, so the head lies over the body,
                     // the body over the arms and the arms over the legs.
                     if (std::hypot(px - 32, py - 12) < 7)
                         return skin;
                     if (segment(px, py, 32, 20, 32, 40) < 5)
                         return shirt;
                     // The hands are at y 34 - arm: without lift at 28, below the shoulders at 24,
                     // and with full lift at 18, above them.
                     const double arm = 6 + 10 * lift;
                     if (segment(px, py, 32, 24, 32 - 10 - 4 * swing, 34 - arm) < 2.5 ||
                         segment(px, py, 32, 24, 32 + 10 + 4 * swing, 34 - arm) < 2.5)
                         return skin;
                     // The feet spread with the swing: at 0 they stand at x 28 and 36, at 1 they
                     // stand at 20 and 44.
                     if (segment(px, py, 32, 40, 32 - 8 * swing - 4, 60) < 3 ||
                         segment(px, py, 32, 40, 32 + 8 * swing + 4, 60) < 3)
                         return Mix(shirt, 0xFF000000, 0.4);
                     return 0x00000000u;
                 });
}

// The soft mouse cursor: an arrow with its tip at the top-left corner (the point the program
// draws at the pointer), white with a dark outline, clear around it. The outline is not black,
// which the cursor's texture makes transparent.
c_RGBA Cursor()
{
    // Corners in pixels, in order round the shape. The last one joins the first.
    static const double arrow[][2] = {{0, 0}, {0, 26}, {7, 20}, {12, 31}, {17, 29}, {12, 18.5}, {21, 18.5}};
    auto inside = [](double px, double py)
    {
        // Every edge that crosses the point's row to its right flips the answer, so an odd number
        // of crossings means inside. j trails i and starts at the last corner, which brings in the
        // closing edge. The first half of the test lets no level edge through, so the division
        // cannot be by zero.
        bool in = false;
        const int n = int(std::size(arrow));
        for (int i = 0, j = n - 1; i < n; j = i++)
            if ((arrow[i][1] > py) != (arrow[j][1] > py) &&
                px < (arrow[j][0] - arrow[i][0]) * (py - arrow[i][1]) / (arrow[j][1] - arrow[i][1]) +
                         arrow[i][0])
                in = !in;
        return in;
    };
    return Paint(32, 32,
                 [&](int x, int y)
                 {
                     const double px = x + 0.5, py = y + 0.5;
                     if (!inside(px, py))
                         return 0x00000000u;
                     // A pixel belongs to the outline when a step of 1.5 pixels left, right, up or
                     // down leaves the arrow.
                     for (const double d : {-1.5, 1.5})
                         if (!inside(px + d, py) || !inside(px, py + d))
                             return 0xFF202830u;
                     return 0xFFFFFFFFu;
                 });
}

// The ball turning: two seams rotated by `angle`, alpha outside the disc.
c_RGBA Ball(double angle)
{
    return Paint(32, 32,
                 [&](int x, int y)
                 {
                     const double u = (x - 15.5) / 15, v = (y - 15.5) / 15, r = std::hypot(u, v);
                     if (r > 1)
                         return 0x00000000u;
                     // Adding the angle turns the seams and the colours together, while the
                     // shading below depends on r only and stays put.
                     const double a = std::atan2(v, u) + angle;
                     // The sine is zero at every third of a turn. Multiplying by r turns the angle
                     // into a distance, so a seam keeps about the same width from the middle to
                     // the rim.
                     const bool seam = std::fabs(std::sin(a * 1.5) * r) < 0.08;
                     const uint32_t c = std::sin(a) > 0 ? 0xFFF8F0D0u : 0xFF3070D0u;
                     return seam ? 0xFF202020u : Mix(c, 0xFF000000, r * r * 0.4);
                 });
}
// ---- the 3D scenes: the panel backdrop's and the outro's pictures, the covers, the icon ----

// A soft round glow, white at the centre: flares and dust (with its "alpha_" map).
c_RGBA Glow(int side, double sharpness)
{
    return Paint(side, side,
                 [=](int x, int y)
                 {
                     const double c = (side - 1) / 2.0, r = std::hypot(x - c, y - c) / c;
                     // The glow reaches zero at the middle of each side, and the max keeps the
                     // corners there. A higher sharpness shrinks it: halfway out, 2.2 leaves 0.22
                     // and 3.0 leaves 0.125.
                     const double a = std::pow(std::max(0.0, 1.0 - r), sharpness);
                     // Red is full from a = 0.625 on and green falls off sooner, so the glow grows
                     // warmer towards its rim.
                     return Rgb(255 * std::min(1.0, a * 1.6), 240 * std::min(1.0, a * 1.3), 200 * a, 255 * a);
                 });
}

// The night sky behind both scenes: a deep blue dome over a warm horizon, with faint aurora.
uint32_t NightSky(int x, int y, int w, int h)
{
    const double v = static_cast<double>(y) / h;
    // From 0.6 of the height down the warm colour is blended in, up to a weight of 0.8 at the
    // bottom edge.
    const uint32_t dome = Mix(Mix(0xFF04081C, 0xFF182C5C, v * 1.4), 0xFF60506A, std::max(0.0, v - 0.6) * 2.0);
    // The aurora is strongest at the top, at 0.35, and is gone at the horizon.
    const uint32_t lit = Mix(dome, Aurora(x, y, w, h, 0.6), 0.35 * (1.0 - v));
    return Lattice(x, y, 31) > 0.997 && v < 0.55 ? 0xFFE8F0FFu : lit;
}

// The picture upside down: the outro blits its covers from y 1 at the top to y 0, the way it blits
// its copies of the frame buffer, whose first row is the bottom one.
c_RGBA UpsideDown(const c_RGBA& img)
{
    c_RGBA out = img;
    const size_t row = static_cast<size_t>(img.width) * 4;
    // The copy above only supplies the size: each row is overwritten, row y landing on height - 1
    // - y.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(&img.px[static_cast<size_t>(y) * row], row,
                    &out.px[static_cast<size_t>(img.height - 1 - y) * row]);
    return out;
}

// Appends the pictures of the backdrop, the outro and the icon to the caller's list. A picture
// with transparency goes in twice, once in colour and once as a grey map under the same name with
// "alpha_" in front.
void AddSceneArt(std::vector<c_ART_FILE>& files, c_TEXT_PEN& pen)
{
    auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
        files.push_back({"data/textures/" + name, std::move(bytes)});
    };
    // The backdrop's terrain, picked per patch by height: moss below, rock above.
    add("ambient/grass.png",
        Png(Paint(128, 128,
                  [](int x, int y)
                  { return Mix(0xFF14302A, 0xFF3C6E4A, Fractal(x / 16.0, y / 16.0, 41) * 1.2 - 0.1); })));
    add("ambient/rock.png", Png(Paint(128, 128,
                                      [](int x, int y)
                                      {
                                          // The noise is stretched to twice its width in height,
                                          // and it also shifts the sine below, so the rock's level
                                          // bands come out wavy.
                                          const double n = Fractal(x / 12.0, y / 24.0, 43);
                                          return Mix(0xFF3A3444, 0xFF8A8298,
                                                     n + 0.15 * std::sin(y * 0.4 + n * 9));
                                      })));
    add("scenes/sky.jpg",
        zvWriteJpeg(Rgb(Paint(512, 256, [](int x, int y) { return NightSky(x, y, 512, 256); })), 88));
    // What the environment-mapped surfaces reflect: the sky's colours, bright at the horizon.
    add("scenes/reflection.png", Png(Paint(128, 128,
                                           [](int x, int y)
                                           {
                                               // Dividing by 127 makes v exactly 1 in the last row.
                                               // The bright band sits at 0.55 and has dropped to
                                               // 0.37 of its strength 0.12 away.
                                               const double v = y / 127.0,
                                                            band = std::exp(-Squared((v - 0.55) / 0.12));
                                               return Mix(Mix(0xFF102048, 0xFF8090C0, v), 0xFFFFE0B0,
                                                          band * (0.7 + 0.3 * std::sin(x * 0.1)));
                                           })));
    // The noise changes 32 times faster down the picture than across it, which gives the long
    // level streaks of brushed metal.
    add("scenes/metal.jpg",
        zvWriteJpeg(Rgb(Paint(128, 128,
                              [](int x, int y)
                              { return Mix(0xFF505868, 0xFFB0B8C8, Fractal(x / 64.0, y / 2.0, 47)); })),
                    90));
    // Glowing floor tiles lit by the travelling light core.
    add("scenes/tiles.png", Png(Paint(128, 128,
                                      [](int x, int y)
                                      {
                                          // The grout takes two pixels at the left and top of each
                                          // 32-pixel tile, so four tiles fill the side and the
                                          // grid carries on where the picture repeats.
                                          const bool grout = x % 32 < 2 || y % 32 < 2;
                                          const double n = Fractal(x / 20.0, y / 20.0, 53);
                                          return grout ? 0xFF101018u : Mix(0xFF405080, 0xFFA0C8FF, n);
                                      })));
    // Glass panes: a bright frame and a faint body, their transparency in the alpha map.
    const c_RGBA glass = Paint(128, 128,
                               [](int x, int y)
                               {
                                   const bool frame = x < 6 || y < 6 || x > 121 || y > 121;
                                   // The frame is opaque, while the body's alpha runs from 0x50 at
                                   // the top left to 0x30 at the bottom right, where (x + y) / 254
                                   // reaches 1.
                                   return frame ? 0xFFC0E0FFu : Mix(0x5060A0E0, 0x3080C0FF, (x + y) / 254.0);
                               });
    add("scenes/glass.png", Png(glass));
    add("scenes/alpha_glass.png", AlphaMap(glass));
    const c_RGBA flare = Glow(64, 2.2);
    add("scenes/flare.png", Png(flare));
    add("scenes/alpha_flare.png", AlphaMap(flare));
    const c_RGBA dust = Glow(32, 3.0);
    add("scenes/dust.png", Png(dust));
    add("scenes/alpha_dust.png", AlphaMap(dust));
    // The outro's grounds and columns.
    add("scenes/ground.jpg",
        zvWriteJpeg(Rgb(Paint(256, 256, [](int x, int y) { return Dunes(x, y / 2 + 128, 256, 256); })), 85));
    add("scenes/rings.png", Png(Paint(128, 128, [](int x, int y) { return Rings(x, y, 128, 128); })));
    // One still of the gallery's animation, frame 3 of its 16.
    add("scenes/plasma.png", Png(Paint(64, 64, [](int x, int y) { return Plasma(x, y, 3, 16); })));

    // The outro's end cover, shown alone, and the last cover that fades in over it.
    c_RGBA end = Paint(512, 384, [](int x, int y) { return NightSky(x, y, 512, 384); });
    pen.Draw(end, "thanks for reading", 256, 180, 44, 0xFFFFD27A, true);
    pen.Draw(end, "ORVEL issue one", 256, 230, 24, 0xFFE0E8FF, true);
    // The text is drawn upright first and the flip comes last, so that both turn over together.
    add("endcover.jpg", zvWriteJpeg(Rgb(UpsideDown(end)), 90));
    c_RGBA last = Paint(512, 384,
                        [](int x, int y)
                        {
                            const double r = std::hypot(x - 256.0, y - 192.0) / 320.0;
                            // The distance from the middle to a corner is 320, so the colour
                            // reaches black just there.
                            return Mix(0xFF281830, 0xFF000000, r);
                        });
    pen.Draw(last, "ORVEL", 256, 190, 96, 0xFFFFD27A, true);
    pen.Draw(last, "see you in issue two", 256, 250, 28, 0xFFE0E8FF, true);
    add("last_cover.png", Png(UpsideDown(last)));

    // The window icon: a gold ring on night blue (24-bit, SDL_LoadBMP).
    add("EngineStuff/icon.bmp",
        zvWriteBmp(zvPaintImage(32, 32,
                                [](int x, int y)
                                {
                                    const double r = std::hypot(x - 15.5, y - 15.5);
                                    const double ring = std::exp(-Squared((r - 10) / 2.5));
                                    // The ring is brightest at radius 10. The mask removes the
                                    // alpha byte, since the BMP picture takes 0xRRGGBB.
                                    return Mix(0xFF101C40, 0xFFFFD27A, ring) & 0xFFFFFF;
                                })));
}
} // namespace

std::vector<c_ART_FILE> zvSampleArtFiles(const char* fontPath)
{
    // One pen serves every text below, so the font is opened once, and it must outlive the call of
    // AddSceneArt.
    c_TEXT_PEN pen(fontPath);
    std::vector<c_ART_FILE> files;
    const std::string gallery = "Orvel/gallery/", tex = "data/textures/";
    // Adds the data/textures/ prefix to the file's path. The names passed in do not have it, which
    // is also the form the .ani scripts list.
    auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
        files.push_back({tex + name, std::move(bytes)});
    };

    // Gallery pictures at full size for the viewer, which stretches them over the whole window (so
    // 4:3), and their thumbnails, plain and lit for the link the reader points at.
    auto aurora = [](int x, int y, int w, int h) { return Aurora(x, y, w, h, 1.0); };
    auto auroraLit = [](int x, int y, int w, int h) { return Aurora(x, y, w, h, 1.6); };
    // Both coordinates are divided by the width, so the rings stay round: 1024 x 768 becomes a
    // plane of 256 x 192.
    auto rings = [](int x, int y, int w, int h) // as many rings as across a 256-pixel picture
    { return Rings(x * 256.0 / w, y * 256.0 / w, 256.0, 256.0 * h / w); };
    auto full = [](const std::function<uint32_t(int, int, int, int)>& art)
    { return Paint(kGalleryW, kGalleryH, [&](int x, int y) { return art(x, y, kGalleryW, kGalleryH); }); };
    // Samples the art at the gallery's full size, so pixel-sized details such as stars are the
    // same ones as in the big picture.
    auto thumb = [](const std::function<uint32_t(int, int, int, int)>& art)
    { return Scaled(kThumbW, kThumbH, kGalleryW, kGalleryH, art); };
    add(gallery + "aurora.png", Png(full(aurora)));
    add(gallery + "thumb_aurora.png", Png(thumb(aurora)));
    // The lit aurora has brighter curtains instead of the white wash that Lit gives the other two.
    add(gallery + "thumb_aurora_lit.png", Png(thumb(auroraLit)));
    add(gallery + "dunes.jpg", zvWriteJpeg(Rgb(full(Dunes)), 90));
    add(gallery + "thumb_dunes.jpg", zvWriteJpeg(Rgb(thumb(Dunes)), 90));
    add(gallery + "thumb_dunes_lit.jpg", zvWriteJpeg(Rgb(Lit(thumb(Dunes))), 90));
    add(gallery + "rings.gif", Gif(full(rings)));
    add(gallery + "thumb_rings.gif", Gif(thumb(rings)));
    add(gallery + "thumb_rings_lit.gif", Gif(Lit(thumb(rings))));

    // Frame animations: PNG plasma, GIF beacon.
    std::vector<std::string> frames;
    // The count must equal the last argument of Plasma below, or the loop would jump at its end.
    for (int f = 0; f < 16; ++f)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%splasma_%02d.png", gallery.c_str(), f);
        // The same name goes into the script and onto the file, so the two cannot drift apart.
        frames.push_back(name);
        add(name, Png(Paint(64, 48, [f](int x, int y) { return Plasma(x, y, f, 16); })));
    }
    // Sixteen frames of 60 ms make a loop of 960 ms, as do the beacon's eight of 120 ms.
    add(gallery + "plasma.ani", AniScript(frames, 60));
    // The list is used again for the beacon, so the plasma names must go first.
    frames.clear();
    for (int f = 0; f < 8; ++f)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%sbeacon_%d.gif", gallery.c_str(), f);
        frames.push_back(name);
        add(name, Gif(Paint(64, 64, [f](int x, int y) { return Beacon(x, y, f, 8); })));
    }
    add(gallery + "beacon.ani", AniScript(frames, 120));

    add(gallery + "stripes.png", Png(Paint(64, 16, Stripes)));
    const c_RGBA gem = Paint(32, 32, [](int x, int y) { return Gem(x, y, 32); });
    add(gallery + "gem.png", Png(gem));
    add(gallery + "alpha_gem.png", AlphaMap(gem));

    // The cover, shown for five seconds before the magazine opens.
    c_RGBA cover = Paint(512, 384,
                         [](int x, int y)
                         {
                             const uint32_t sky = Aurora(x, y, 512, 384, 1.2);
                             // The hill's edge lies between rows 270 and 344.
                             const double hill =
                                 300 + 30 * std::sin(x * 0.012) + 14 * Fractal(x * 0.02, 0, 5);
                             // The sky above the edge is left as it is, and the ground darkens to
                             // black 84 rows below it.
                             return y > hill ? Mix(0xFF0A1020, 0xFF000000, (y - hill) / 84) : sky;
                         });
    pen.Draw(cover, "ORVEL", 256, 170, 96, 0xFFFFD27A, true);
    pen.Draw(cover, "issue one", 256, 220, 32, 0xFFE0E8FF, true);
    pen.Draw(cover, "a magazine written at night", 256, 360, 16, 0xC0B8C8E0, true);
    add("pellan_cover.png", Png(cover));

    // The loader picture, shown while the renderer loads.
    c_RGBA loader = Paint(256, 64,
                          [](int x, int y)
                          {
                              const double glow =
                                  std::exp(-Squared((y - 32) / 20.0)) * (0.5 + 0.5 * std::sin(x * 0.05));
                              return Mix(0xFF000000, 0xFF203858, glow);
                          });
    pen.Draw(loader, "loading...", 128, 40, 24, 0xFFE0E8FF, true);
    add("EngineStuff/qmLoader.png", Png(loader));
    add("cursor.png", Png(Cursor()));

    // Panels: backgrounds with their own alpha, the title bar, scroll bar, equalizer bar, buttons.
    const std::string panels = "Orvel/panels/";
    for (int p = 0; p < 2; ++p)
    {
        // Both colours are translucent, from alpha 0xE0 at the top to 0xC0 at the bottom, while
        // the three-pixel frame is opaque.
        const uint32_t top = p ? 0xE0301828 : 0xE0101C30, bottom = p ? 0xC0100810 : 0xC0050A14;
        add(panels + "background_" + std::to_string(p) + ".png",
            Png(Paint(256, 256,
                      [&](int x, int y)
                      {
                          const bool frame = x < 3 || y < 3 || x > 252 || y > 252;
                          return frame ? (p ? 0xFFA06080u : 0xFF6080A0u) : Mix(top, bottom, y / 255.0);
                      })));
    }
    c_RGBA title = Paint(256, 32, [](int, int y) { return Mix(0xF0406890, 0xF0102038, y / 31.0); });
    // Centred on x 30, so the name stands at the left end of the bar.
    pen.Draw(title, "ORVEL", 30, 23, 18, 0xFFFFD27A, true);
    add(panels + "titlebar.png", Png(title));
    // The weight is 1 at both sides and close to 0 in the middle, so the bar looks like a groove.
    add(panels + "scrollbar.png",
        Png(Paint(16, 128,
                  [](int x, int) { return Mix(0xC0202838, 0xC0404860, std::fabs(x - 7.5) / 7.5); })));
    add(panels + "scrollknob.png",
        Png(Paint(16, 32, [](int x, int y) { return Mix(0xFFA0C0E0, 0xFF406080, (x + y) / 46.0); })));
    add(panels + "eqbar.png",
        Png(Paint(8, 64, [](int, int y) { return Mix(0xFFFF4040, 0xFF40FF80, y / 63.0); })));
    // Each function tells whether a point of the plate belongs to the symbol, with u to the right
    // and v downwards. "up" is therefore narrow at v -0.5 and widest at 0.4.
    const std::pair<const char*, std::function<bool(double, double)>> symbols[] = {
        {"up", [](double u, double v) { return v > -0.5 && v < 0.4 && std::fabs(u) < (v + 0.5) * 0.7; }},
        {"down", [](double u, double v) { return v < 0.5 && v > -0.4 && std::fabs(u) < (0.5 - v) * 0.7; }},
        {"back", [](double u, double v) { return u > -0.5 && u < 0.4 && std::fabs(v) < (u + 0.5) * 0.7; }},
        {"home",
         [](double u, double v) {
             // The first half is the house's wall. The second is its roof, which widens downwards
             // to 0.55 and so overhangs the wall at 0.35.
             return (v > 0 && v < 0.5 && std::fabs(u) < 0.35) ||
                    (v <= 0 && v > -0.5 && std::fabs(u) < v + 0.55);
         }},
        {"search",
         [](double u, double v)
         {
             // A ring set a little up and to the left, with the handle running down the diagonal
             // from it.
             const double r = std::hypot(u + 0.1, v + 0.1);
             return (r > 0.25 && r < 0.4) || (u > 0.15 && v > 0.15 && std::fabs(u - v) < 0.12 && u < 0.55);
         }},
        {"music",
         [](double u, double v)
         {
             // The note's round head, its stem and the flag at the top.
             return std::hypot(u + 0.15, v - 0.3) < 0.2 || (u > 0.0 && u < 0.1 && v > -0.5 && v < 0.3) ||
                    (v > -0.5 && v < -0.35 && u > 0 && u < 0.4);
         }},
        {"stop", [](double u, double v) { return std::fabs(u) < 0.35 && std::fabs(v) < 0.35; }},
        {"columns", [](double u, double v)
         { return std::fabs(v) < 0.45 && ((u > -0.5 && u < -0.08) || (u > 0.08 && u < 0.5)); }},
        {"exit", [](double u, double v)
         { return (std::fabs(u - v) < 0.14 || std::fabs(u + v) < 0.14) && std::fabs(u) < 0.45; }},
    };
    for (const auto& [name, symbol] : symbols)
    {
        const c_RGBA plate = Button(false, symbol), lit = Button(true, symbol);
        add(panels + "button_" + name + ".png", Png(plate));
        add(panels + "button_" + name + "_lit.png", Png(lit));
        // The name is a plain pointer, so it is made a string to compare the letters and not the
        // addresses.
        if (std::string(name) != "exit")
            continue;
        // The exit button lights up in four steps, played forward under the pointer and back
        // when it leaves.
        std::vector<std::string> frames;
        for (int f = 0; f < 4; ++f)
        {
            frames.push_back(panels + "button_exit_" + std::to_string(f) + ".png");
            add(frames.back(),
                Png(Paint(32, 32,
                          [&](int x, int y) { return Mix(plate.Get(x, y), lit.Get(x, y), (f + 1) / 4.0); })));
        }
        // Four frames of 40 ms take 160 ms.
        add(panels + "button_exit.ani", AniScript(frames, 40));
    }
    // The buttons' click mask: where the plate is opaque.
    add(panels + "button_mask.png", AlphaMap(Button(false, [](double, double) { return false; })));
    c_RGBA clock = Paint(128, 32, [](int, int y) { return Mix(0xC0203048, 0xC0080C18, y / 31.0); });
    add(panels + "clock.png", Png(clock));
    c_RGBA box = Paint(512, 128,
                       [](int x, int y)
                       {
                           const bool frame = x < 2 || y < 2 || x > 509 || y > 125;
                           return frame ? 0xFF80A0C0u : Mix(0xE0182840, 0xE0080C18, y / 127.0);
                       });
    pen.Draw(box, "search the issue", 256, 30, 16, 0xFFB8C8E0, true);
    add(panels + "searchbox.png", Png(box));
    // The volleyball game: a beach at midnight, three players' faces and poses, the ball.
    add("GameStuff/GameBackground.jpg",
        zvWriteJpeg(Rgb(Paint(512, 384,
                              [](int x, int y)
                              {
                                  // The net stands at court x 400 up to court height 300: picture
                                  // x 256 from y 192 on (the game stretches it to 800 x 600).
                                  if (y >= 192 && std::abs(x - 256) <= 1)
                                      return 0xFFC8C8D0u;
                                  // The band along the top of the net. It is tested after the
                                  // post, so the post shows in front of it.
                                  if (y >= 192 && y < 196 && std::abs(x - 256) <= 5)
                                      return 0xFFF0F0F0u;
                                  // The two remainders pick diagonals in both directions, which
                                  // cross into a mesh. x - y can be negative, but a remainder of 0
                                  // does not depend on the sign.
                                  if (y >= 196 && y < 252 && std::abs(x - 256) <= 5 &&
                                      ((x + y) % 4 == 0 || (x - y) % 4 == 0))
                                      return 0xFFB0B0B8u;
                                  // The sky is computed for a height of 300 rows, so the whole of
                                  // it fits above the sand.
                                  if (y < 300)
                                      return Aurora(x, y, 512, 300, 0.5);
                                  const double n = Fractal(x * 0.05, y * 0.1, 21);
                                  return Mix(0xFF806040, 0xFF403020, (y - 300) / 84.0 * 0.7 + n * 0.3);
                              })),
                    85));
    const struct
    {
        uint32_t shirt, skin;
        const char* initial;
    } players[] = {
        {0xFFE04040, 0xFFF0C8A0, "P"}, {0xFF40A0E0, 0xFFD8A880, "S"}, {0xFF60C060, 0xFFB08060, "T"}};
    for (int i = 0; i < 3; ++i)
    {
        char folder[64];
        // The name ends with a slash because the file names are appended to it: Player00/ to
        // Player02/.
        std::snprintf(folder, sizeof folder, "GameStuff/Player%02i/", i);
        c_RGBA face = Paint(64, 64,
                            [&](int x, int y)
                            {
                                const double r = std::hypot(x - 31.5, y - 31.5);
                                // A disc in the shirt's colour that is half darkened at its rim,
                                // where r / 60 reaches 0.5.
                                return r < 30 ? Mix(players[i].shirt, 0xFF000000, r / 60) : 0x00000000u;
                            });
        pen.Draw(face, players[i].initial, 32, 46, 40, 0xFFFFFFFF, true);
        add(std::string(folder) + "Face.png", Png(face));
        // One swing per frame. The counts passed to poses below must match these lengths, since a
        // pointer does not carry them.
        const double stand[] = {0.0, 0.1}, walk[] = {-1.0, -0.3, 1.0, 0.3}, jump[] = {0.2, 0.5};
        auto poses = [&](const char* kind, const double* swings, int n, double lift)
        {
            for (int f = 0; f < n; ++f)
            {
                char name[96];
                std::snprintf(name, sizeof name, "%s%s_%02i.png", folder, kind, f);
                add(name, Png(Player(players[i].shirt, players[i].skin, swings[f], lift)));
            }
        };
        poses("stand", stand, 2, 0.0);
        poses("walk", walk, 4, 0.0);
        // The full lift raises both arms above the shoulders in the jump frames only.
        poses("jump", jump, 2, 1.0);
    }
    for (int f = 0; f < 8; ++f)
    {
        char name[64];
        std::snprintf(name, sizeof name, "GameStuff/Ball/ball_%02i.png", f);
        // Each frame turns the ball on by an eighth of pi, 22.5 degrees.
        add(name, Png(Ball(f * kPi / 8)));
    }
    AddSceneArt(files, pen);
    return files;
}
