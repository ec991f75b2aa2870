// The setup dialog's picture: 340 x 200 pixels, 24-bit RGB, rows from the top, drawn from
// nothing but arithmetic (a dusk sky, a sun, hills and a reading panel), so every build makes the
// same bytes.
#pragma once

#include <cstdint>
#include <vector>

constexpr int SETUP_PICTURE_WIDTH = 340;
constexpr int SETUP_PICTURE_HEIGHT = 200;

std::vector<uint8_t> DrawSetupPicture();
