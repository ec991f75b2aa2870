// The test window: SDL 1.2 video with an OpenGL context, read-back with glReadPixels and PNG
// output with libpng.
#include "support_gl/gl_window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>

namespace zvgl
{
namespace
{
// Changed only once a window has opened; SaveScreenshot sizes its read and its PNG by them.
int windowWidth = WINDOW_SIZE, windowHeight = WINDOW_SIZE; // the size the window was opened at
} // namespace

bool OpenWindow()
{
    return OpenWindow(WINDOW_SIZE, WINDOW_SIZE);
}

bool OpenWindow(int width, int height)
{
    // Kept for the whole process: after one failure later calls return false without trying SDL
    // again.
    static int state = 0; // 0 not tried, 1 open, -1 failed
    if (state == 1 && (width != windowWidth || height != windowHeight))
    {
        std::fprintf(stderr, "the test window is %d x %d, not %d x %d\n", windowWidth, windowHeight, width,
                     height);
        return false;
    }
    if (state != 0)
        return state == 1;
    // Recorded before the attempt, so each early return below leaves the failure in place.
    state = -1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    // No SDL_Quit at exit: unloading the GL driver would hide its own allocations from the leak
    // checker's suppressions (their code would be an unknown module by then).
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The attributes set above apply when this call creates the context, so they have to come
    // first.
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL))
    {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return false;
    }
    windowWidth = width;
    windowHeight = height;
    state = 1;
    return true;
}

std::vector<uint32_t> ReadPixels(int x, int y, int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    // With these settings GL packs rows without gaps, which is what the vector is sized for; a row
    // length or skip left by drawing code would shift the data or write past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // On a little-endian machine the bytes 33 22 11 FF (blue, green, red, alpha) read as the word
    // 0xFF112233.
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool SaveScreenshot(const std::string& path)
{
    const std::vector<uint32_t> pixels = ReadPixels(0, 0, windowWidth, windowHeight);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::vector<png_byte> row(size_t(windowWidth) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a write error by jumping back here, where the file and structures are
    // released. The vectors are built before this point, so the jump skips none of their
    // destructors.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(windowWidth), png_uint_32(windowHeight), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows run bottom-up and PNG rows top-down, so writing starts at the highest y, 255 in a
    // window 256 pixels high.
    for (int y = windowHeight - 1; y >= 0; --y)
    {
        for (int x = 0; x < windowWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y) * size_t(windowWidth) + size_t(x)];
            // The casts keep the low byte: 0xFF112233 gives 11, 22, 33, and alpha is dropped.
            row[size_t(x) * 3] = png_byte(p >> 16);
            row[size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}
} // namespace zvgl
