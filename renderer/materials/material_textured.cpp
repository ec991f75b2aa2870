// The textured types' common part: keys, base texture, solidity and the shared shadow pass.
#include "renderer/materials/material_textured.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/texmap.h"
#include "renderer/driver/driver_local.h"

#include <cstring>

namespace
{
// Gives the textured materials their loading, solidity answers, combiner setup and shadow pass.
// ReadTexturedKeys must run before LoadBaseTexture, which uses the names, AlphaTested and Alpha it
// read. The loaded texture's solidity, together with the alpha keys, then decides whether draws
// are alpha tested and whether shadows get holes. Begin and end methods change global GL state and
// have to be paired; the end methods leave unit 0 active when two units were in use.
int IsIdentity(const c_MATRIX& m)
{
    const c_MATRIX identity;
    // The comparison is bytewise, so -0.0 in place of 0.0 counts as a difference and brings the
    // warning.
    return std::memcmp(m.m, identity.m, sizeof m.m) == 0;
}
} // namespace

c_MATERIAL_TEXTURED::c_MATERIAL_TEXTURED(c_RENDER_ENGINE* engine, int typeID)
    : c_MATERIAL_INTERFACE(engine, typeID), AlphaTested(0)
{
    BaseMapName[0] = 0;
    BaseAlphaName[0] = 0;
}

c_MATERIAL_TEXTURED::~c_MATERIAL_TEXTURED() = default;

void c_MATERIAL_TEXTURED::ReadTexturedKeys(const char* fileName, c_SCRIPT_PARSER* parser)
{
    ReadHeader(fileName, parser);
    ReadCommonKeys(parser, &AlphaTested, 0);
    parser->GetString("BaseMap", BaseMapName, sizeof BaseMapName, 1);
    parser->GetString("BaseMapAlpha", BaseAlphaName, sizeof BaseAlphaName, 0);
    parser->GetMatrix("BaseMapUVMAT", &BaseMapMatrix, 0);
    c_MATRIX alphaMatrix;
    // The base and alpha pictures end up in one texture with one texture matrix, so a separate
    // alpha matrix is read just to warn about it; an identity matrix passes silently.
    if (parser->GetMatrix("BaseMapAlpUVMAT", &alphaMatrix, 0) && !IsIdentity(alphaMatrix))
        ZV_LOG("WARNING::SimpleMaterial [%s] -- cannot utilize alpha channel matrix !", FileName);
}

std::string c_MATERIAL_TEXTURED::TexturePath(const char* name)
{
    return std::string("data/textures/") + name;
}

std::unique_ptr<c_TEXMAP> c_MATERIAL_TEXTURED::LoadTexture(const char* base, const char* alpha,
                                                           int blackIsTransparent, float alphaFactor) const
{
    auto t = std::make_unique<c_TEXMAP>();
    zvCopyName(t->baseName, base, sizeof t->baseName);
    zvCopyName(t->alphaName, alpha, sizeof t->alphaName);
    t->hasInternalFormat = 0;
    t->compress = 1;
    t->blackIsTransparent = blackIsTransparent;
    t->doNotShare = 0;
    t->mipmap = 1;
    t->linear = 1;
    t->repeat = 1;
    t->alphaFactor = alphaFactor;
    t->format = GL_BGRA;
    t->type = GL_UNSIGNED_BYTE;
    // On failure the half-filled c_TEXMAP is freed by its unique_ptr, and the caller decides
    // whether null is fatal.
    if (!EngineLoadTexture(t.get()))
        return nullptr;
    return t;
}

void c_MATERIAL_TEXTURED::LoadBaseTexture()
{
    const c_READING_FILE reading(TexturePath(BaseMapName).c_str()); // the fatal names the picture
    BaseMap = LoadTexture(BaseMapName, BaseAlphaName, AlphaTested, Alpha);
    if (!BaseMap)
        ZV_FATAL("Cannot preload texture for material [%s] !", FileName);
    // Alpha has already gone into the load as the alpha factor. A texture that still comes out
    // solid needs no transparency, so the material's own value is set to opaque.
    if (BaseMap->solidity == SOLIDITY_SOLID)
        Alpha = 1.0f;
}

int c_MATERIAL_TEXTURED::BeginTextured(float factor, float alphaFactor, int hasColours, int opaque, float* a,
                                       int* solid)
{
    CheckTextures();
    *a = ClampUnit(alphaFactor);
    // The clamped factor is stored first because the common setup and ApplyColours both take it.
    const int lit = BeginCommon(factor, *a, hasColours, opaque, 1, solid);
    ApplyColours(*a, 1.0f);
    if (Wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    return lit;
}

void c_MATERIAL_TEXTURED::CheckTextures() const
{
    if (!BaseMap)
        ZV_FATAL_NOMSG();
}

int c_MATERIAL_TEXTURED::BaseHasAlpha() const
{
    CheckTextures();
    // An alpha map or AlphaTested counts even when the loaded texture was classed as solid, so
    // this can return 1 for a material that IsSolid also accepts.
    return BaseAlphaName[0] != 0 || AlphaTested || BaseMap->solidity != SOLIDITY_SOLID;
}

int c_MATERIAL_TEXTURED::IsSolid(float, float alphaFactor)
{
    CheckTextures();
    return IsSolidByFactor(alphaFactor) && BaseMap->solidity == SOLIDITY_SOLID;
}

int c_MATERIAL_TEXTURED::PassUsesMapping(int pass)
{
    CheckPass(pass);
    return 1;
}

int c_MATERIAL_TEXTURED::ShadowPassUsesMapping(int pass)
{
    CheckPass(pass);
    // Without holes the base texture is not sampled in the shadow pass, so the mesh's mapping is
    // not needed.
    return BaseHasAlpha();
}

void c_MATERIAL_TEXTURED::BeginAlphaTest(int solid) const
{
    // A pass that is not solid gets no test from here, so its partly transparent texels are not
    // cut off at this threshold.
    if (solid && BaseHasAlpha())
    {
        // In 8-bit terms an alpha of 245 (0.961) passes and 244 (0.957) is dropped.
        glAlphaFunc(GL_GREATER, 0.96f);
        glEnable(GL_ALPHA_TEST);
    }
}

void c_MATERIAL_TEXTURED::SetUnlitCombiner(float a) const
{
    if (BlendMode == BLEND_ADD)
    {
        // Under additive blending the factor dims the colour itself: texel 0.8 with a = 0.5 gives
        // 0.4, while alpha stays the texture's own.
        SetEnvColour(a, a, a, 1.0f);
        ApplyCombiner({GL_MODULATE, GL_CONSTANT_ARB, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_COLOR, GL_REPLACE,
                       GL_TEXTURE, GL_SRC_ALPHA, 0, 0});
    }
    else
    {
        SetEnvColour(1.0f, 1.0f, 1.0f, a);
        ApplyCombiner({GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR, 0, 0, GL_MODULATE, GL_CONSTANT_ARB, GL_SRC_ALPHA,
                       GL_TEXTURE, GL_SRC_ALPHA});
    }
}

void c_MATERIAL_TEXTURED::EndTwoUnits()
{
    // Unit 1 is reset even if the pass left it unused, so callers need not say how many units they
    // set up.
    for (int unit = 0; unit < 2; ++unit)
    {
        ActivateUnit(unit);
        ResetTextureMatrix();
        ResetTexCoord(unit);
        ResetCombiner();
        ResetTexGen();
        glDisable(GL_TEXTURE_2D);
    }
    ActivateUnit(0);
    RestoreNeutralRaster();
    RestoreTexturedExtras();
    RestoreNeutralColours();
}

void c_MATERIAL_TEXTURED::BeginShadowPass(int pass, float, float, float bias)
{
    CheckPass(pass);
    CheckTextures();
    BeginShadowRaster();

    const int holes = BaseHasAlpha();
    c_TEXMAP* range = EngineRangeMap();
    if (holes)
    {
        // The hole path tests the range map's alpha. GL_INTENSITY8 returns the stored value as
        // alpha as well as colour; another format could give a different alpha and break the cut.
        if (range->format != GL_LUMINANCE || !range->hasInternalFormat ||
            range->internalFormat != GL_INTENSITY8)
            ZV_FATAL("RangeMap in unsupported format -- please update this part of code !");
        ActivateUnit(0);
        glEnable(GL_TEXTURE_2D);
        BaseMap->Bind();
        ResetTexCoord(0);
        LoadTextureMatrix(BaseMapMatrix);
        ActivateUnit(1);
        ResetTexCoord(1);
    }
    // With holes, unit 1 is active here and carries the range map; without them the map goes on
    // the unit that was already active.
    glEnable(GL_TEXTURE_2D);
    range->Bind();
    SetupRangeMapTexGen(bias);
    if (holes)
    {
        // The fragment carries the range map's depth and survives only where the base texture's
        // alpha times the range map's alpha exceeds the threshold.
        ActivateUnit(0);
        ApplyCombiner(
            {GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR, 0, 0, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA, 0, 0});
        ActivateUnit(1);
        ApplyCombiner({GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR, 0, 0, GL_MODULATE, GL_PREVIOUS_ARB, GL_SRC_ALPHA,
                       GL_TEXTURE, GL_SRC_ALPHA});
        // Base alpha 0.5 times range value 0.1 gives 0.05 and is kept; with range value 0.05 the
        // product is 0.025 and the fragment is dropped.
        glAlphaFunc(GL_GREATER, 0.04000002f);
        glEnable(GL_ALPHA_TEST);
        ActivateUnit(0);
    }
}

void c_MATERIAL_TEXTURED::EndShadowPass(int pass)
{
    CheckPass(pass);
    CheckTextures();
    // This must give the same answer as in BeginShadowPass, since it selects which units are
    // cleaned; the inputs must not change between the two calls.
    const int holes = BaseHasAlpha();
    RestoreNeutralRaster();
    glNormal3f(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (holes)
    {
        glAlphaFunc(GL_GREATER, 0.0f);
        glDisable(GL_ALPHA_TEST);
        ActivateUnit(1);
        ResetCombiner();
    }
    ResetTexGen();
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix();
    // Names the unit being reset: 1 holds the range map when there are holes, otherwise 0 is
    // assumed.
    ResetTexCoord(holes ? 1 : 0);
    if (holes)
    {
        ActivateUnit(0);
        ResetCombiner();
        ResetTextureMatrix();
        ResetTexCoord(0);
        glDisable(GL_TEXTURE_2D);
    }
}
