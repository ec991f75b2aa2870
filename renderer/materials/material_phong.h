// c_MATERIAL_PHONG (TypeID 1): OpenGL material colours only, no texture; lit by the hardware
// lights when LightAffected is set and the engine's light state is on, optionally with vertex
// colours. Unlit, it draws its diffuse colour with the entity's alpha factor applied.
#pragma once

#include "renderer/materials/material_interface.h"

class c_MATERIAL_PHONG : public c_MATERIAL_INTERFACE
{
  public:
    explicit c_MATERIAL_PHONG(c_RENDER_ENGINE* engine);

    void LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser) override;
    int IsSolid(float factor, float alphaFactor) override;
    int PassUsesMapping(int pass) override;
    void BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque) override;
    void EndPass(int pass) override;
    int ShadowPassUsesMapping(int pass) override;
    void BeginShadowPass(int pass, float factor, float alphaFactor, float bias) override;
    void EndShadowPass(int pass) override;
};
