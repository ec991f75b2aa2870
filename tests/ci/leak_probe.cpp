// Three deliberate leaks for leak_report_test.cpp: one of our own, one made inside the audio
// callback that SDL's own thread calls, and an SDL surface that is never freed. Run with
// SDL_AUDIODRIVER=dummy; LeakSanitizer must report all three.
#include <SDL/SDL.h>

#include <atomic>
#include <cstring>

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
} // namespace

int main()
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
