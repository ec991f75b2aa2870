// The magazine's window under Xvfb: the GL attributes as granted, the size of the resolution, the
// caption, the icon picture checked before SDL gets it (missing, unreadable, present), and a
// window that draws into its own buffers rather than through an offscreen scaling copy.
#include "magazine/app/magazine_window.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tests/magazine/article/work_folder.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
// A 640 x 480 window that leaves the display's gamma alone.
c_PROGRAM_SETUP WindowSetup()
{
    c_PROGRAM_SETUP setup;
    SetupDefaults(&setup);
    setup.Setup.Resolution = 2;
    setup.Setup.FullScreen = 0;
    setup.Setup.Gamma = 0.0f;
    return setup;
}

TEST(MagazineWindow, OpensWithTheProgramsAttributesAndChecksItsIcon)
{
    WorkFolder work;
    const c_PROGRAM_SETUP setup = WindowSetup();
    std::filesystem::create_directories("data/textures/EngineStuff");

    struct
    {
        const char* what;
        int icon; // 0 none, 1 not a picture, 2 a BMP
        const char* warning;
    } const cases[] = {
        {"no icon file", 0, "WARNING::Window icon [data/textures/EngineStuff/icon.bmp] not found !"},
        {"an unreadable icon", 1, "WARNING::Window icon [data/textures/EngineStuff/icon.bmp] cannot be read"},
        {"a BMP icon", 2, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(WINDOW_ICON_FILE);
        if (c.icon == 1)
            work.Dir().Write(WINDOW_ICON_FILE, "not a picture");
        if (c.icon == 2)
        {
            SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 24, 0xFF0000, 0xFF00, 0xFF, 0);
            ASSERT_NE(nullptr, s);
            ASSERT_EQ(0, SDL_SaveBMP(s, WINDOW_ICON_FILE));
            SDL_FreeSurface(s);
        }
        LogCapture log;
        OpenMagazineWindow(setup.Setup);
        EXPECT_EQ(c.warning ? 1 : 0, log.CountContaining("WARNING::Window icon"));
        if (c.warning)
        {
            EXPECT_EQ(1, log.CountContaining(c.warning));
        }
        const SDL_Surface* screen = SDL_GetVideoSurface();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(640, screen->w);
        EXPECT_EQ(480, screen->h);
        EXPECT_TRUE(screen->flags & SDL_OPENGL);
        for (const char* line : {"RedSize:        [8] ", "GreenSize:      [8] ", "BlueSize:       [8] ",
                                 "AlphaSize:      [8] ", "DoubleBuffered: [1] "})
            EXPECT_TRUE(log.Has(line)) << line;
        EXPECT_EQ(1, log.CountContaining("DepthSize:      ["));
        EXPECT_EQ(1, log.CountContaining("Renderer: ["));
        char* caption = nullptr;
        char* iconCaption = nullptr;
        SDL_WM_GetCaption(&caption, &iconCaption);
        EXPECT_STREQ("Tarvex-3d", caption);
        EXPECT_STREQ("Tarvex-3d", iconCaption);
    }
}

// The framebuffer the window's GL context draws into: 0 is the window itself.
GLint DrawFramebuffer()
{
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// The setting is read once, when SDL's video starts: each case opens the window in a process of its
// own, which prints what it found.
TEST(MagazineWindow, AWindowDrawsIntoItsOwnBuffersAndAUsersScalingStands)
{
    WorkFolder work;
    c_PROGRAM_SETUP setup = WindowSetup();
    const char* const scaling = "SDL12COMPAT_OPENGL_SCALING";

    struct
    {
        const char* what;
        int fullScreen;
        const char* userScaling; // nullptr: not set
        const char* found;
    } const cases[] = {
        {"a window", 0, nullptr, "drawn into the window, setting unset"},
        {"a window with the user's scaling off", 0, "0", "drawn into the window, setting 0"},
        {"a window with the user's scaling on", 0, "1", "drawn offscreen, setting 1"},
        {"full screen", 1, nullptr, "drawn offscreen, setting unset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                if (c.userScaling)
                    setenv(scaling, c.userScaling, 1);
                else
                    unsetenv(scaling);
                setup.Setup.FullScreen = c.fullScreen;
                OpenMagazineWindow(setup.Setup);
                const char* left = std::getenv(scaling);
                std::fprintf(stderr, "drawn %s, setting %s\n",
                             DrawFramebuffer() == 0 ? "into the window" : "offscreen", left ? left : "unset");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), c.found);
    }
}
} // namespace
