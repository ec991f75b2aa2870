// Paints a frame recorded by c_FAKE_RENDERER into an 800 x 600 PNG without GL: each letter a box
// of its font's fixed size in its colour, each picture a box in a colour the caller picks (grey by
// default), lines as drawn; font windows clip the letters, clipping windows the pictures. For the
// preview programs that let us look at what a component draws.
#pragma once

#include "support/fake_renderer.h"

#include <cstdint>
#include <functional>
#include <vector>

struct s_FAKE_CANVAS
{
    static constexpr int W = 800, H = 600;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(W * H * 3, 16);
    float clip[4] = {0, 0, 1, 1};

    void Put(int x, int y, uint32_t c);
    void Box(float x0, float y0, float x1, float y1, uint32_t c); // GUI units
};

// A picture's colour (0xRRGGBB) from its blit call.
using t_PICTURE_COLOUR = std::function<uint32_t(const s_FAKE_CALL&)>;

void PaintFakeFrame(const c_FAKE_RENDERER& r, s_FAKE_CANVAS* canvas, const t_PICTURE_COLOUR& picture = {});
bool WriteFakeCanvasPng(const char* path, const s_FAKE_CANVAS& canvas);
