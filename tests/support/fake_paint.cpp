/*
 * Replays a recorded frame onto an RGB byte canvas and writes that canvas out as a PNG.
 * PaintFakeFrame walks the calls in order, carrying the latest font window and scale forward to
 * the texts that follow, and turns letters and pictures into Box calls and lines into Put calls.
 * Every pixel goes through Put, which applies the canvas bounds and the current clip. Kinds
 * without a branch, such as Blit and Matrix, leave no mark.
 */
#include "support/fake_paint.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

// The clip is x, y, width and height as fractions of the canvas, near edges in and far edges out:
// {0.5, 0, 0.5, 1} admits x from 400 to 799.
void s_FAKE_CANVAS::Put(int x, int y, uint32_t c)
{
    if (x < 0 || y < 0 || x >= W || y >= H || x < clip[0] * W || x >= (clip[0] + clip[2]) * W ||
        y < clip[1] * H || y >= (clip[1] + clip[3]) * H)
        return;
    uint8_t* p = &rgb[static_cast<size_t>((y * W + x) * 3)];
    p[0] = (c >> 16) & 0xFF;
    p[1] = (c >> 8) & 0xFF;
    p[2] = c & 0xFF;
}

// The far edges are excluded, so boxes sharing an edge do not overlap: x from 0.25 to 0.5 fills
// columns 200 to 399.
void s_FAKE_CANVAS::Box(float x0, float y0, float x1, float y1, uint32_t c)
{
    for (int y = static_cast<int>(y0 * H); y < static_cast<int>(y1 * H); ++y)
        for (int x = static_cast<int>(x0 * W); x < static_cast<int>(x1 * W); ++x)
            Put(x, y, c);
}

bool WriteFakeCanvasPng(const char* path, const s_FAKE_CANVAS& canvas)
{
    constexpr int W = s_FAKE_CANVAS::W, H = s_FAKE_CANVAS::H;
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < H; ++y)
        png_write_row(png, canvas.rgb.data() + static_cast<size_t>(y * W * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

void PaintFakeFrame(const c_FAKE_RENDERER& r, s_FAKE_CANVAS* canvas, const t_PICTURE_COLOUR& picture)
{
    constexpr int W = s_FAKE_CANVAS::W, H = s_FAKE_CANVAS::H;
    const float all[4] = {0, 0, 1, 1};
    float window[4] = {0, 0, 1, 1}, scale[2] = {1, 1};
    for (const s_FAKE_CALL& c : r.calls)
    {
        if (c.kind == "WindowSize")
            std::copy(c.f, c.f + 4, window);
        else if (c.kind == "ScaleFactors")
            std::copy(c.f, c.f + 2, scale);
        else if (c.kind == "Clip")
            std::copy(c.mode ? c.f : all, (c.mode ? c.f : all) + 4, canvas->clip);
        else if (c.kind == "OutText")
        {
            // Removed fonts keep their map entry, so their recorded texts still paint; a handle
            // that was never made throws here.
            const auto& font = r.fonts.at(c.handle);
            std::copy(window, window + 4, canvas->clip);
            float pen = static_cast<float>(c.x);
            for (char ch : c.text)
            {
                const float x0 = window[0] + pen * scale[0],
                            y1 = window[1] + static_cast<float>(c.y) * scale[1];
                // A letter stands on y and reaches upwards, two units narrower than its advance so
                // that neighbours stay apart.
                const float x1 = x0 + (static_cast<float>(font.sizeX) - 2.0f) * scale[0];
                const float y0 = y1 - (static_cast<float>(font.sizeY) - 3.0f) * scale[1];
                if (ch != ' ')
                    canvas->Box(x0, y0, x1, y1, c.colour);
                pen += static_cast<float>(font.sizeX) + c.spacing + (ch == ' ' ? c.extra : 0.0f);
            }
            std::copy(all, all + 4, canvas->clip);
        }
        else if (c.kind == "BlitFree")
            canvas->Box(std::min(c.f[0], c.f[8]), std::min(c.f[1], c.f[9]), std::max(c.f[0], c.f[8]),
                        std::max(c.f[1], c.f[9]), picture ? picture(c) : 0x808080);
        else if (c.kind == "Line")
            for (int i = 0; i <= 1000; ++i)
            {
                // A thousand steps outnumber the 800 pixels of the longer side, so a line within
                // the canvas has no gaps.
                const float t = static_cast<float>(i) / 1000.0f;
                canvas->Put(static_cast<int>((c.f[0] + (c.f[2] - c.f[0]) * t) * W),
                            static_cast<int>((c.f[1] + (c.f[3] - c.f[1]) * t) * H), c.colour);
            }
    }
}
