// What a material reads from its engine: the render settings of the frame, the render pool's two
// maps, the current view's projection × view and the texture cache.
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"

int c_MATERIAL_INTERFACE::EngineLightState() const
{
    return Engine->LightState;
}

int c_MATERIAL_INTERFACE::EngineFogState() const
{
    return Engine->FogState;
}

const c_MATRIX& c_MATERIAL_INTERFACE::EngineClipMatrix() const
{
    return Engine->CurrentView.Clip;
}

c_TEXMAP* c_MATERIAL_INTERFACE::EngineRangeMap() const
{
    if (!Engine->RangeMap)
        ZV_FATAL("Texture not loaded !");
    return Engine->RangeMap;
}

c_TEXMAP* c_MATERIAL_INTERFACE::EngineRadialMap() const
{
    if (!Engine->RadialMap)
        ZV_FATAL("Texture not loaded !");
    return Engine->RadialMap;
}

int c_MATERIAL_INTERFACE::EngineLoadTexture(c_TEXMAP* t) const
{
    return Engine->GetServices()->LoadTexmap(t);
}
