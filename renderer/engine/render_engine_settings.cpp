// The scene-wide render settings: fog, clear colour and the light state. They take effect at the
// next frame (the render pool and the material passes read them).
#include "renderer/engine/render_engine.h"

void c_RENDER_ENGINE::SetFog(const c_VECTOR* colour, float start, float end)
{
    FogColor = *colour;
    FogStart = start;
    FogEnd = end;
}

void c_RENDER_ENGINE::SetFogState(int state)
{
    FogState = state ? 1 : 0;
}

void c_RENDER_ENGINE::SetLightState(int state)
{
    LightState = state ? 1 : 0;
}

void c_RENDER_ENGINE::SetClearColor(const c_VECTOR* colour)
{
    ClearColor = *colour;
}

void c_RENDER_ENGINE::SetClearColorState(int state)
{
    ClearState = state ? 1 : 0;
}
