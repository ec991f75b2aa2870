// GL tests: one window per test process, opened through SDL 1.2 with the program's attributes
// (8-bit red, green, blue and alpha, 16-bit depth, 1-bit stencil, double buffer) and kept until
// the process ends. Needs a display (.ci/with-display gives a private Xvfb with Mesa).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvgl
{
constexpr int WINDOW_SIZE = 256; // pixels, both sides

// Opens the window on the first call; false (with the SDL error on stderr) when it cannot.
bool OpenWindow();
// The same at another size. The first call of either decides the size; a later call that asks for
// another size is false (a test program draws in one window), with a line on stderr.
bool OpenWindow(int width, int height);
// Pixels of the current read buffer as 0xAARRGGBB words; (x, y) from the bottom-left as GL
// counts, rows bottom-up.
std::vector<uint32_t> ReadPixels(int x, int y, int width, int height);
// The whole window as a PNG, top row first; false when the file cannot be written.
bool SaveScreenshot(const std::string& path);
} // namespace zvgl

// Base of GL test fixtures: the window, of the size the fixture passes, exists and is current in
// every test.
class GlTest : public ::testing::Test
{
  protected:
    explicit GlTest(int width = zvgl::WINDOW_SIZE, int height = zvgl::WINDOW_SIZE)
        : windowWidth(width), windowHeight(height)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(zvgl::OpenWindow(windowWidth, windowHeight))
            << "no GL window of " << windowWidth << " x " << windowHeight << " (run under .ci/with-display)";
    }

    const int windowWidth, windowHeight; // pixels
};
