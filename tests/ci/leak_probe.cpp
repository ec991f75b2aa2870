// Deliberate leaks for leak_report_test.cpp, made as a test program makes them: with the libraries
// it loads kept loaded (support/loaded_modules.h).
//   leak_probe       one leak of our own, one made inside the audio callback that SDL's own thread
//                    calls, and an SDL surface that is never freed (run with SDL_AUDIODRIVER=dummy);
//   leak_probe gl    through Mesa's GL driver, which the process loads for its display and unloads
//                    when the display closes: a block made inside the debug callback that the
//                    driver calls, and a visual that glXChooseVisual handed out and nobody freed;
//   leak_probe tls   one leak of our own, after placing the thread-local block of a library loaded
//                    with dlopen (thread_local_module.h) right after the chunk header that starts a
//                    heap page; it prints the block's offset in its page. Clang 14's LeakSanitizer,
//                    when it records the block, takes that header for the C library's own header
//                    of the block, and its scan at exit crashes on the bounds it read there.
// LeakSanitizer must report every one of them. Exit status 2 or 3: what the leaks need failed.
#include "support/loaded_modules.h"
#include "thread_local_module.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <SDL/SDL.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
std::atomic<int> callbacks{0};

// Overwrites the dead part of the stack, so no stale copy of a leaked pointer keeps it reachable.
[[gnu::noinline]] void ClobberStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof scratch);
}

[[gnu::noinline]] void OwnLeak()
{
    char* volatile block = new char[111];
    block[0] = 1;
}

void LeakInAudioCallback(void*, Uint8* stream, int length)
{
    std::memset(stream, 0, static_cast<size_t>(length));
    if (callbacks++ == 0)
    {
        char* volatile block = new char[222];
        block[0] = 1;
    }
}

[[gnu::noinline]] void ForgottenSurface()
{
    SDL_Surface* volatile surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 3, 32, 0xff0000, 0xff00, 0xff, 0);
    (void)surface;
}

int SdlLeaks()
{
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return 2;
    SDL_AudioSpec want = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = LeakInAudioCallback;
    if (SDL_OpenAudio(&want, nullptr) != 0)
        return 3;
    SDL_PauseAudio(0);
    while (callbacks < 3)
        SDL_Delay(1);
    SDL_CloseAudio(); // ends the audio thread, so its stack holds nothing at the check
    OwnLeak();
    ForgottenSurface();
    ClobberStack();
    SDL_Quit();
    return 0;
}

int glMessages = 0;

void LeakInGlDebugCallback(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*)
{
    if (glMessages++ == 0)
    {
        char* volatile block = new char[333];
        block[0] = 1;
    }
}

int visualAttributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_DEPTH_SIZE, 16, None};

[[gnu::noinline]] void ForgottenVisual(Display* display)
{
    XVisualInfo* volatile visual = glXChooseVisual(display, DefaultScreen(display), visualAttributes);
    (void)visual;
}

int GlLeaks()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), visualAttributes);
    GLXContext context = visual ? glXCreateContext(display, visual, nullptr, True) : nullptr;
    if (!context)
        return 3;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes = {};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const Window window = XCreateWindow(display, root, 0, 0, 16, 16, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap, &attributes);
    glXMakeCurrent(display, window, context);
    using t_DEBUG_MESSAGE_CALLBACK = void (*)(GLDEBUGPROC, const void*);
    const auto debugMessageCallback = reinterpret_cast<t_DEBUG_MESSAGE_CALLBACK>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glDebugMessageCallback")));
    if (debugMessageCallback)
    {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        debugMessageCallback(LeakInGlDebugCallback, nullptr);
        glEnable(GL_TEXTURE_ENV); // not a capability: GL_INVALID_ENUM, reported to the callback
    }
    ForgottenVisual(display);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFreeColormap(display, attributes.colormap);
    XFree(visual);
    XCloseDisplay(display); // Mesa unloads its driver here
    ClobberStack();
    return glMessages > 0 ? 0 : 3;
}

constexpr std::uintptr_t HEAP_PAGE = 4096;

int ThreadLocalLeaks()
{
    void* module = dlopen(ZV_THREAD_LOCAL_MODULE, RTLD_NOW);
    const auto block = module ? reinterpret_cast<void* (*)()>(dlsym(module, "ThreadLocalBlock")) : nullptr;
    if (!block)
        return 2;
    // Chunks of one size come to this thread in address order, each after its header: once a chunk
    // that ends a page is taken, the next one of the block's size (the block) starts the next page.
    static void* taken[HEAP_PAGE / THREAD_LOCAL_BLOCK_SIZE];
    size_t count = 0;
    while (count < std::size(taken))
    {
        taken[count] = std::malloc(THREAD_LOCAL_BLOCK_SIZE);
        if ((reinterpret_cast<std::uintptr_t>(taken[count++]) + THREAD_LOCAL_BLOCK_SIZE) % HEAP_PAGE == 0)
            break;
    }
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block()) % HEAP_PAGE;
    std::fprintf(stderr, "thread-local block at page offset %zu\n", size_t(offset));
    for (size_t i = 0; i < count; ++i)
        std::free(taken[i]);
    OwnLeak();
    ClobberStack();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    KeepModulesLoaded();
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "gl") == 0)
        return GlLeaks();
    if (std::strcmp(mode, "tls") == 0)
        return ThreadLocalLeaks();
    return SdlLeaks();
}
