// c_MATERIAL_SIMPLE_ATTENUATED_OMNI (TypeID 4): the Simple material darkened with the distance
// from a spawned dummy: the render pool's radial map, projected on unit 1 by eye-linear texture
// generation around the dummy's position with radius FarAttenuation, multiplies the colour by one
// minus its value. The dummy is looked up at every pass.
//
// Known restriction: the falloff is a projection (q = 1 − z'), exact only in the plane through
// the dummy perpendicular to world z; above and below it the circle widens or narrows.
#pragma once

#include "renderer/materials/material_textured.h"

class c_MATERIAL_SIMPLE_ATTENUATED_OMNI : public c_MATERIAL_TEXTURED
{
  public:
    char DummyName[ZV_NAME_SIZE];
    float FarAttenuation;   // radius of the falloff, at least ZV_EPSILON
    int MissingDummyWarned; // the "not spawned" warning was logged

    explicit c_MATERIAL_SIMPLE_ATTENUATED_OMNI(c_RENDER_ENGINE* engine);

    void LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser) override;
    void BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque) override;
    void EndPass(int pass) override;

  private:
    // Unit 1's radial falloff around p.
    void BeginFalloff(const c_VECTOR& p) const;
};
