// Picture files for the demo engine's data pack, from 8-bit RGB pixels (top row first): 24-bit
// BMP (rows bottom-up, padded to 4 bytes), PNG through libpng and JPEG through libjpeg-turbo.
// Deterministic for one library version: no time stamps, fixed compression settings.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct c_RGB_IMAGE
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // width x height x 3, top row first
};

// An image whose pixel (x, y) (y from the top) is `shade`(x, y) as 0xRRGGBB.
c_RGB_IMAGE zvPaintImage(int width, int height, const std::function<uint32_t(int x, int y)>& shade);
std::vector<uint8_t> zvWriteBmp(const c_RGB_IMAGE& img);
// 16 bits per channel when `sixteenBits` (each 8-bit value repeated in both bytes).
std::vector<uint8_t> zvWritePng(const c_RGB_IMAGE& img, bool sixteenBits = false, bool interlaced = false);
std::vector<uint8_t> zvWriteJpeg(const c_RGB_IMAGE& img, int quality);
