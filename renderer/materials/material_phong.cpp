// The Phong material's keys and passes. Its shadow pass writes the range map's encoded depth with
// texture generation on unit 0.
#include "renderer/materials/material_phong.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/texmap.h"

c_MATERIAL_PHONG::c_MATERIAL_PHONG(c_RENDER_ENGINE* engine)
    : c_MATERIAL_INTERFACE(engine, MATERIAL_TYPE_PHONG)
{
}

void c_MATERIAL_PHONG::LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser)
{
    ReadHeader(fileName, parser);
    ReadCommonKeys(parser, nullptr, 1);
}

int c_MATERIAL_PHONG::IsSolid(float, float alphaFactor)
{
    return IsSolidByFactor(alphaFactor);
}

int c_MATERIAL_PHONG::PassUsesMapping(int pass)
{
    CheckPass(pass);
    return 0;
}

void c_MATERIAL_PHONG::BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque)
{
    CheckPass(pass);
    const float a = ClampUnit(alphaFactor);
    int solid = 0;
    const int lit = BeginCommon(factor, a, hasColours, opaque, 0, &solid);
    if (!lit && a != 1.0f)
        ZV_LOG("WARNING::Factor is ignored now !");
    ApplyColours(a, Alpha);
    // Unlit, GL draws the current colour: make it the material's diffuse colour and alpha so an
    // unlit Phong material is not plain white.
    if (!lit)
    {
        const float alpha = BlendMode == BLEND_ADD ? Diffuse.w : a * Alpha;
        const float k = BlendMode == BLEND_ADD ? a : 1.0f;
        glColor4f(Diffuse.x * k, Diffuse.y * k, Diffuse.z * k, alpha);
    }
    if (Wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void c_MATERIAL_PHONG::EndPass(int pass)
{
    CheckPass(pass);
    RestoreNeutralRaster();
    RestoreNeutralColours();
}

int c_MATERIAL_PHONG::ShadowPassUsesMapping(int pass)
{
    CheckPass(pass);
    return 0;
}

void c_MATERIAL_PHONG::BeginShadowPass(int pass, float, float, float bias)
{
    CheckPass(pass);
    BeginShadowRaster();
    glEnable(GL_TEXTURE_2D);
    EngineRangeMap()->Bind();
    SetupRangeMapTexGen(bias);
}

void c_MATERIAL_PHONG::EndShadowPass(int pass)
{
    CheckPass(pass);
    RestoreNeutralRaster();
    glNormal3f(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    ResetTexGen();
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix();
}
