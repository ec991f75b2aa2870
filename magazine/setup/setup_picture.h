// The setup dialog's picture, compiled into the program (drawn at build time by tools/setup_picture).
#pragma once

constexpr int SETUP_PICTURE_PIXELS_X = 340;
constexpr int SETUP_PICTURE_PIXELS_Y = 200;

// SETUP_PICTURE_PIXELS_X * SETUP_PICTURE_PIXELS_Y pixels of R, G, B bytes, rows from the top.
extern const unsigned char SETUP_PICTURE_RGB[];
