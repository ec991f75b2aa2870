// The SDL 1.2 audio port: the mixer's output on the sound device that SDL picks (SDL_AUDIODRIVER
// chooses it; tests use "dummy" or "disk"). SDL converts to the device's format when it differs
// from 16-bit stereo at the asked rate. open and close run on the main thread; SDL's audio thread
// runs the pull function.
#include "mixer_port.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace
{
struct Port
{
    zvPortPull pull = nullptr;
    void* user = nullptr;
    char error[256] = "";
} port;

// SDL's reason, kept before the audio subsystem is shut again.
int Failed()
{
    std::snprintf(port.error, sizeof port.error, "%s", SDL_GetError());
    return 0;
}

void Callback(void*, Uint8* stream, int len)
{
    port.pull(port.user, reinterpret_cast<int16_t*>(stream), len / 4);
}

int Open(int rate, zvPortPull pull, void* user)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Failed();
    port.pull = pull;
    port.user = user;
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    if (SDL_OpenAudio(&want, nullptr) != 0) // NULL: SDL converts to what the device takes
    {
        Failed();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudio(0);
    return 1;
}

void Close()
{
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    port.pull = nullptr;
}

const char* Error()
{
    return port.error;
}

const zvMixerPort kSdlPort = {"SDL audio", Open, Close, Error};
} // namespace

const zvMixerPort* zvMixerDefaultPort(void)
{
    return &kSdlPort;
}
