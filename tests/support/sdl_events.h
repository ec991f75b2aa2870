// SDL 1.2 events as a window delivers them, for tests of the SDL event handler and of what it
// feeds: keys, buttons at a window pixel and pointer motion.
#pragma once

#include <SDL.h>

#include <cstring>

inline SDL_Event SdlKey(Uint8 type, int symbol)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = SDLKey(symbol);
    return e;
}

inline SDL_Event SdlButton(Uint8 type, int button, int x = 0, int y = 0)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = Uint8(button);
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    return e;
}

inline SDL_Event SdlMotion(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x);
    e.motion.y = Uint16(y);
    return e;
}
