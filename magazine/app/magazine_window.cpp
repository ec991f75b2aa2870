#include "magazine/app/magazine_window.h"

#include "hubrik.h"

#include <GL/gl.h>
#include <SDL.h>
#include <cstdlib>

namespace
{
// A missing or unreadable icon leaves SDL's own: SDL_WM_SetIcon must not be handed NULL.
void SetWindowIcon()
{
    char path[ZV_NAME_SIZE];
    if (!zvResolvePath(WINDOW_ICON_FILE, path, sizeof path))
    {
        ZV_LOG("WARNING::Window icon [%s] not found !", WINDOW_ICON_FILE);
        return;
    }
    SDL_Surface* icon = SDL_LoadBMP(path);
    if (!icon)
    {
        ZV_LOG("WARNING::Window icon [%s] cannot be read: [%s] !", path, SDL_GetError());
        SDL_ClearError();
        return;
    }
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

const char* GlString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

int Attribute(SDL_GLattr attribute)
{
    int value = 0;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

// sdl12-compat draws an OpenGL mode into an offscreen framebuffer and copies it into the window at
// every swap, so that it can scale a mode the display lacks. A window has the size asked for and
// needs no scaling, while the copy is a full-screen pass per frame: a window draws straight into its
// own buffers, as under SDL 1.2. Full screen keeps the scaling (no display mode change). The setting
// is read when video starts and is taken back right after, so no child process inherits it; a value
// the user set stands.
void StartVideo(bool fullScreen)
{
    const char* const scaling = "SDL12COMPAT_OPENGL_SCALING";
    const bool ours = !fullScreen && !std::getenv(scaling);
    if (ours)
        setenv(scaling, "0", 1);
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (ours)
        unsetenv(scaling);
    if (failed != 0)
        ZV_FATAL("Couldn't initialize SDL: [%s]", SDL_GetError());
}
} // namespace

void OpenMagazineWindow(const c_ENGINE_SETUP& setup)
{
    StartVideo(setup.FullScreen != 0);
    SetWindowIcon();
    int width = 0, height = 0;
    ResolutionSize(setup.Resolution, &width, &height);
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    ZV_LOG("Current bpp: [%i]", desktop && desktop->vfmt ? int(desktop->vfmt->BitsPerPixel) : 0);

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Surface* screen =
        SDL_SetVideoMode(width, height, 32, SDL_OPENGL | (setup.FullScreen ? SDL_FULLSCREEN : 0));
    if (!screen)
        ZV_FATAL("Couldn't set GL mode: [%s]", SDL_GetError());

    ZV_LOG("Mode infos: ");
    ZV_LOG("BPP     : [%i]", int(screen->format->BitsPerPixel));
    ZV_LOG("Vendor  : [%s]", GlString(GL_VENDOR));
    ZV_LOG("Renderer: [%s]", GlString(GL_RENDERER));
    ZV_LOG("Version : [%s]", GlString(GL_VERSION));
    ZV_LOG("RedSize:        [%i] ", Attribute(SDL_GL_RED_SIZE));
    ZV_LOG("GreenSize:      [%i] ", Attribute(SDL_GL_GREEN_SIZE));
    ZV_LOG("BlueSize:       [%i] ", Attribute(SDL_GL_BLUE_SIZE));
    ZV_LOG("AlphaSize:      [%i] ", Attribute(SDL_GL_ALPHA_SIZE));
    ZV_LOG("StencilSize:    [%i]", Attribute(SDL_GL_STENCIL_SIZE));
    ZV_LOG("DepthSize:      [%i] ", Attribute(SDL_GL_DEPTH_SIZE));
    ZV_LOG("DoubleBuffered: [%i] ", Attribute(SDL_GL_DOUBLEBUFFER));

    SDL_WM_SetCaption(WINDOW_CAPTION, WINDOW_CAPTION);
    if (setup.Gamma != 0.0f)
        SDL_SetGamma(setup.Gamma, setup.Gamma, setup.Gamma);
    SDL_EnableKeyRepeat(1000, 10);
    if (setup.SoftCursor)
        SDL_ShowCursor(SDL_DISABLE);
}

void SwapBuffersProc()
{
    SDL_GL_SwapBuffers();
}
