// The attenuated-omni material's keys and passes.
#include "renderer/materials/material_simple_attenuated_omni.h"
#include "PARSER/script_parser.h"
#include "renderer-shared/record_values.h"
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_planes.h"

// Darkens a textured surface with the distance from a named dummy. BeginPass sets up the base
// texture on unit 0, then looks the dummy up; if it is found, BeginFalloff adds the radial map on
// unit 1, otherwise the surface keeps its plain look. EndPass resets both units in either case, so
// it needs no record of which path was taken.
c_MATERIAL_SIMPLE_ATTENUATED_OMNI::c_MATERIAL_SIMPLE_ATTENUATED_OMNI(c_RENDER_ENGINE* engine)
    : c_MATERIAL_TEXTURED(engine, MATERIAL_TYPE_SIMPLE_ATTENUATED_OMNI), FarAttenuation(1.0f),
      MissingDummyWarned(0)
{
    DummyName[0] = 0;
}

void c_MATERIAL_SIMPLE_ATTENUATED_OMNI::LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser)
{
    ReadTexturedKeys(fileName, parser);
    LoadBaseTexture();
    parser->GetString("DummyName", DummyName, sizeof DummyName, 1);
    parser->GetFloat("FarAttenuation", &FarAttenuation, 1);
    // The radius is a divisor in AttenuationPlanes, so a zero, negative or tiny value stops the
    // load here.
    if (FarAttenuation < ZV_EPSILON)
        ZV_FATAL_NOMSG();
}

void c_MATERIAL_SIMPLE_ATTENUATED_OMNI::BeginPass(int pass, float factor, float alphaFactor, int hasColours,
                                                  int opaque)
{
    CheckPass(pass);
    float a = 1.0f;
    int solid = 0;
    const int lit = BeginTextured(factor, alphaFactor, hasColours, opaque, &a, &solid);

    ActivateUnit(0);
    glEnable(GL_TEXTURE_2D);
    BaseMap->Bind();
    BeginAlphaTest(solid);
    if (lit)
        // The lit colour's alpha carries the entity's alpha factor (the diffuse alpha is a).
        ApplyCombiner({GL_MODULATE, GL_PRIMARY_COLOR_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_COLOR, GL_MODULATE,
                       GL_PRIMARY_COLOR_ARB, GL_SRC_ALPHA, GL_TEXTURE, GL_SRC_ALPHA});
    else
        SetUnlitCombiner(a);
    LoadTextureMatrix(BaseMapMatrix);

    c_DUMMY* dummy = Engine->FindDummyByName(DummyName);
    // A dummy without a matrix has no position to read and is fatal, while a dummy that is not
    // found merely drops the falloff.
    if (dummy && !dummy->Matrix)
        ZV_FATAL("Specified dummy has no matrix [%s] !", DummyName);
    if (dummy)
        BeginFalloff(c_VECTOR(dummy->Matrix->m[12], dummy->Matrix->m[13], dummy->Matrix->m[14], 1.0f));
    else if (!MissingDummyWarned)
    {
        // A dummy is unspawned while its object is hidden; the surface is then drawn unattenuated.
        MissingDummyWarned = 1;
        ZV_LOG("WARNING::SimpleMaterial [%s] -- specified dummy not found [%s], drawn without attenuation !",
               FileName, DummyName);
    }
    // BeginFalloff leaves unit 1 active, so unit 0 is selected again for both paths.
    ActivateUnit(0);
}

void c_MATERIAL_SIMPLE_ATTENUATED_OMNI::BeginFalloff(const c_VECTOR& p) const
{
    ActivateUnit(1);
    glEnable(GL_TEXTURE_2D);
    EngineRadialMap()->Bind();
    ResetTexCoord(1);
    ApplyEyePlanes(AttenuationPlanes(p, FarAttenuation));
    ResetTextureMatrix();
    // Colour is unit 0's result times one minus the map: a map value of 0.25 keeps 75% of the
    // colour and 1.0 gives black. Alpha passes through unchanged, so the alpha test still sees
    // unit 0's alpha.
    ApplyCombiner({GL_MODULATE, GL_PREVIOUS_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_ONE_MINUS_SRC_COLOR, GL_REPLACE,
                   GL_PREVIOUS_ARB, GL_SRC_ALPHA, 0, 0});
}

void c_MATERIAL_SIMPLE_ATTENUATED_OMNI::EndPass(int pass)
{
    CheckPass(pass);
    CheckTextures();
    EndTwoUnits();
}
