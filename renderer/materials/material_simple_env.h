// c_MATERIAL_SIMPLE_ENV (TypeID 3): the Simple material with a sphere-mapped environment texture
// on unit 1 multiplied onto the base: colour = base × primary colour × environment, alpha = base
// alpha × the entity's alpha factor.
#pragma once

#include "renderer/materials/material_textured.h"

class c_MATERIAL_SIMPLE_ENV : public c_MATERIAL_TEXTURED
{
  public:
    char RefMapName[ZV_NAME_SIZE];
    std::unique_ptr<c_TEXMAP> RefMap; // null until loaded
    c_MATRIX RefMapMatrix;            // texture matrix of unit 1

    explicit c_MATERIAL_SIMPLE_ENV(c_RENDER_ENGINE* engine);
    ~c_MATERIAL_SIMPLE_ENV() override;

    void LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser) override;
    int PassUsesNormals(int pass) override;
    void BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque) override;
    void EndPass(int pass) override;

  protected:
    void CheckTextures() const override;
};
