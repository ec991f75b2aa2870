/*
 * Computes the picture pixel by pixel from fixed formulas, without reading any image. Each pixel
 * starts as a sky gradient, then the disc, the far hills, the near hills and the panel overwrite
 * it in turn, so their order in the loop decides what lies in front.
 */
#include "tools/setup_picture/setup_picture.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clamping comes before the cast because converting an out-of-range double to uint8_t is
// undefined.
uint8_t Mix(double a, double b, double t)
{
    return static_cast<uint8_t>(std::clamp(a + (b - a) * t, 0.0, 255.0));
}
} // namespace

std::vector<uint8_t> DrawSetupPicture()
{
    const int w = SETUP_PICTURE_WIDTH, h = SETUP_PICTURE_HEIGHT;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const double t = static_cast<double>(y) / h;
            // Sky from deep blue to orange.
            p[0] = Mix(20, 250, t);
            p[1] = Mix(24, 140, t);
            p[2] = Mix(80, 60, t);
            const double dx = x - 250.0, dy = y - 120.0;
            if (dx * dx + dy * dy < 30.0 * 30.0)
                p[0] = 255, p[1] = 220, p[2] = 120;
            // Two rows of hills.
            const double far = 140.0 + 12.0 * std::sin(x * 0.03) + 6.0 * std::sin(x * 0.11);
            const double near = 165.0 + 10.0 * std::sin(x * 0.05 + 1.0);
            if (y > far)
                p[0] = 70, p[1] = 50, p[2] = 90;
            if (y > near)
                p[0] = 30, p[1] = 30, p[2] = 50;
            // A reading panel with text lines.
            if (x >= 30 && x < 150 && y >= 25 && y < 125)
            {
                const bool border = x < 33 || x >= 147 || y < 28 || y >= 122;
                // Lines are 3 rows high and repeat every 12, from row 40. The right edge shifts by
                // row: 140 at row 40, 132 at 41, 124 at 42.
                const bool line = (y - 40) % 12 < 3 && y >= 40 && y < 115 && x >= 40 && x < 140 - (y % 5) * 8;
                p[0] = border ? 230 : line ? 200 : 16;
                p[1] = border ? 200 : line ? 210 : 20;
                p[2] = border ? 90 : line ? 230 : 40;
            }
        }
    return rgb;
}
