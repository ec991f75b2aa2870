// The environment material's keys and passes.
#include "renderer/materials/material_simple_env.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/texmap.h"

// Draws a base texture multiplied by a sphere-mapped environment texture. Loading requires both
// pictures, and BeginPass chains two combiners: unit 0 joins the base with the primary colour, and
// unit 1 multiplies that result by the environment. EndPass clears both units, so it must follow
// the draw.
c_MATERIAL_SIMPLE_ENV::c_MATERIAL_SIMPLE_ENV(c_RENDER_ENGINE* engine)
    : c_MATERIAL_TEXTURED(engine, MATERIAL_TYPE_SIMPLE_ENV)
{
    RefMapName[0] = 0;
}

c_MATERIAL_SIMPLE_ENV::~c_MATERIAL_SIMPLE_ENV() = default;

void c_MATERIAL_SIMPLE_ENV::LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser)
{
    ReadTexturedKeys(fileName, parser);
    parser->GetString("RefMap", RefMapName, sizeof RefMapName, 1);
    parser->GetMatrix("RefMapUVMAT", &RefMapMatrix, 0);
    LoadBaseTexture();

    const c_READING_FILE reading(TexturePath(RefMapName).c_str()); // the fatal names the picture
    // Unit 1's combiner does not read this map's alpha, so it is loaded with no alpha picture, no
    // black-is-transparent rule and a neutral factor.
    RefMap = LoadTexture(RefMapName, "", 0, 1.0f);
    if (!RefMap)
        ZV_FATAL("Cannot preload texture envmap for material [%s] !", FileName);
}

void c_MATERIAL_SIMPLE_ENV::CheckTextures() const
{
    // This replaces the family's check, so inherited methods such as IsSolid and BeginShadowPass
    // also demand the environment map, though they do not sample it.
    if (!BaseMap || !RefMap)
        ZV_FATAL_NOMSG();
}

int c_MATERIAL_SIMPLE_ENV::PassUsesNormals(int pass)
{
    CheckPass(pass);
    return 1; // sphere mapping reads them
}

void c_MATERIAL_SIMPLE_ENV::BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque)
{
    CheckPass(pass);
    CheckTextures();
    const float a = ClampUnit(alphaFactor);
    int solid = 0;
    BeginCommon(factor, a, hasColours, opaque, 1, &solid);
    if (BlendMode == BLEND_ADD && a != 1.0f)
        ZV_LOG("WARNING::Factor is ignored now (for colors channel) !");
    // The colours are sent as stored, not scaled by a; the factor enters the fragment's alpha
    // through unit 0's constant.
    const c_VECTOR* colours[4] = {&Ambient, &Diffuse, &Specular, &Emission};
    const GLenum names[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    for (int i = 0; i < 4; ++i)
    {
        const float f[4] = {colours[i]->x, colours[i]->y, colours[i]->z, colours[i]->w};
        glMaterialfv(GL_FRONT_AND_BACK, names[i], f);
    }
    if (Wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    ActivateUnit(0);
    glEnable(GL_TEXTURE_2D);
    BaseMap->Bind();
    ResetTexCoord(0);
    LoadTextureMatrix(BaseMapMatrix);
    // The constant's alpha scales the texture's: 0.8 in the texture with a = 0.5 gives 0.4. Its
    // black colour part is not read by the combiner.
    SetEnvColour(0.0f, 0.0f, 0.0f, a);
    ApplyCombiner({GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_PRIMARY_COLOR_ARB, GL_SRC_COLOR, GL_MODULATE,
                   GL_TEXTURE, GL_SRC_ALPHA, GL_CONSTANT_ARB, GL_SRC_ALPHA});

    ActivateUnit(1);
    glEnable(GL_TEXTURE_2D);
    RefMap->Bind();
    ResetTexCoord(1);
    LoadTextureMatrix(RefMapMatrix);
    // S and T are generated from the eye-space normal and view direction, so the mesh needs
    // normals but no second mapping for this unit.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    ApplyCombiner({GL_MODULATE, GL_PREVIOUS_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_COLOR, GL_REPLACE,
                   GL_PREVIOUS_ARB, GL_SRC_ALPHA, 0, 0});
    ActivateUnit(0);
    BeginAlphaTest(solid);
}

void c_MATERIAL_SIMPLE_ENV::EndPass(int pass)
{
    CheckPass(pass);
    CheckTextures();
    EndTwoUnits();
}
