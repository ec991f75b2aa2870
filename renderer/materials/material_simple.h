// c_MATERIAL_SIMPLE (TypeID 2): one base texture (with an optional alpha map) on unit 0, modulated
// by the lit colour when lit, through the combiner with the entity's alpha factor when unlit.
#pragma once

#include "renderer/materials/material_textured.h"

class c_MATERIAL_SIMPLE : public c_MATERIAL_TEXTURED
{
  public:
    explicit c_MATERIAL_SIMPLE(c_RENDER_ENGINE* engine);

    void LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser) override;
    void BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque) override;
    void EndPass(int pass) override;
};
