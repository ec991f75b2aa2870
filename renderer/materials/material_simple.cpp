// The Simple material's keys and passes (its shadow pass is the textured family's).
#include "renderer/materials/material_simple.h"
#include "renderer/driver/texmap.h"

// Draws a surface with one base texture on unit 0. Loading reads the family's keys first, because
// they name the texture to load. BeginPass sets up the texture state for the draw and EndPass
// takes it down again, so the two calls are paired around the geometry.
c_MATERIAL_SIMPLE::c_MATERIAL_SIMPLE(c_RENDER_ENGINE* engine)
    : c_MATERIAL_TEXTURED(engine, MATERIAL_TYPE_SIMPLE)
{
}

void c_MATERIAL_SIMPLE::LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser)
{
    ReadTexturedKeys(fileName, parser);
    LoadBaseTexture();
}

void c_MATERIAL_SIMPLE::BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque)
{
    CheckPass(pass);
    float a = 1.0f;
    int solid = 0;
    // Fills a and solid, which the alpha test and the unlit combiner below read.
    const int lit = BeginTextured(factor, alphaFactor, hasColours, opaque, &a, &solid);
    glEnable(GL_TEXTURE_2D);
    BaseMap->Bind();
    BeginAlphaTest(solid);
    if (!lit)
        SetUnlitCombiner(a);
    LoadTextureMatrix(BaseMapMatrix);
}

void c_MATERIAL_SIMPLE::EndPass(int pass)
{
    CheckPass(pass);
    CheckTextures();
    ResetTextureMatrix();
    ResetCombiner();
    glDisable(GL_TEXTURE_2D);
    RestoreNeutralRaster();
    RestoreTexturedExtras();
    RestoreNeutralColours();
}
