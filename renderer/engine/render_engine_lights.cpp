// Lights: allocation, spawning and freeing through the light pool and container, the per-frame
// range computation, and the lookups of the render pool. The static light file of a level is read
// in render_engine_lights_file.cpp.
#include "renderer/engine/light_exstyle.h"
#include "renderer/engine/render_engine.h"

#include <cmath>

c_LIGHT* c_RENDER_ENGINE::AllocLight()
{
    return lightAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnLight(c_LIGHT* light)
{
    SpawnChecked(lightAllocator, lightsContainer, light);
}

void c_RENDER_ENGINE::UnspawnLight(c_LIGHT* light)
{
    UnspawnChecked(lightsContainer, light);
}

void c_RENDER_ENGINE::FreeLight(c_LIGHT* light)
{
    CheckRemovable(lightAllocator, light);
    UnspawnLight(light);
    lightStylesContainer->RemoveForLight(light);
    lightAllocator->Free(light);
}

int c_RENDER_ENGINE::FreeLightExist()
{
    return lightAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllLights()
{
    RemoveAllSpawned(lightsContainer, [this](c_LIGHT* l) { FreeLight(l); });
}

int c_RENDER_ENGINE::GetLightsCount()
{
    return lightsContainer->Count();
}

c_LIGHT* c_RENDER_ENGINE::GetNthLight(int n)
{
    return lightsContainer->GetNth(n);
}

// The distance d at which 1 / (ConstAtt + LinAtt d + QuadAtt d²) falls to 0.01 is the root of
// a d² + b d + c = 0 with a, b, c below; a light whose attenuation never gets there (or gets there
// behind the light) is unlimited.
float c_RENDER_ENGINE::ComputeLightRange(const c_LIGHT* light)
{
    if (light->Type != LT_TYPE_OMNI && light->Type != LT_TYPE_SPOT && light->Type != LT_TYPE_SPOT90)
        return ZV_UNLIMITED;
    const float a = light->QuadAtt * 0.01f;
    const float b = light->LinAtt * 0.01f;
    const float c = light->ConstAtt * 0.01f - 1.0f;
    float d;
    if (a == 0.0f)
    {
        if (b == 0.0f)
            return ZV_UNLIMITED;
        d = -c / b;
    }
    else
    {
        const float disc = b * b - 4.0f * c * a;
        if (disc < 0.0f)
            return ZV_UNLIMITED;
        if (disc < ZV_EPSILON)
            d = -b / (2.0f * a);
        else
        {
            const float root = std::sqrt(disc);
            d = std::fmax((-b - root) / (2.0f * a), (-b + root) / (2.0f * a));
        }
    }
    if (d < ZV_EPSILON)
        return ZV_UNLIMITED;
    const float squared = d * d;
    return squared < ZV_UNLIMITED ? squared : ZV_UNLIMITED;
}

void c_RENDER_ENGINE::UpdateLights()
{
    if (lightsContainer->Count() == 0)
        return;
    lightStylesContainer->UpdateAll(FrameTime);
    lightsContainer->ForEachSpawned(
        [](c_LIGHT* light, c_NO_EXTRA&)
        {
            if (light->UpdateFlag)
                light->Range = ComputeLightRange(light);
        });
    lightsContainer->ClearUpdateFlags();
}
