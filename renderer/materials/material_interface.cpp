// What the four material types share: the common keys, the solidity rule, the common beginning
// of a pass, the pieces of the neutral state and the range-map texture generation of the
// shadow-buffer pass.
#include "renderer/materials/material_interface.h"
#include "PARSER/script_parser.h"
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_planes.h"
#include "renderer/driver/driver_local.h"

#include <array>
#include <cstring>

namespace
{
// Reads the part of a material script that the types have in common, and sets and undoes the GL
// state of their passes. ReadHeader runs before ReadCommonKeys, whose blend-mode error prints the
// name the header stored. BeginCommon then turns those fields and the engine's light and fog
// states into GL state, and the Restore and Reset helpers bring it back to neutral. The combiner,
// texture-generation and texture-matrix helpers act on whichever unit is active, so the unit has
// to be chosen first.
const char* const BLEND_NAMES[] = {"BLEND_ADD", "BLEND_MULL", "BLEND_BLND"}; // modes 1, 2, 3

void MaterialVector(GLenum parameter, const c_VECTOR& v)
{
    const float f[4] = {v.x, v.y, v.z, v.w};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, f);
}

GLenum TextureUnit(int unit)
{
    // The GL unit names are consecutive, so unit 1 gives GL_TEXTURE1_ARB.
    return GL_TEXTURE0_ARB + unit;
}

// One channel of a combiner: names and values of its operation, source 0, operand 0, source 1 and
// operand 1 (the last two only when the operation is not GL_REPLACE).
void CombinerChannel(const std::array<GLenum, 5>& names, const std::array<GLenum, 5>& values)
{
    // GL_REPLACE reads source 0 alone, so entries 3 and 4 are not sent. Callers may leave them 0,
    // which GL would reject as a source.
    const int used = values[0] == GL_REPLACE ? 3 : 5;
    for (int i = 0; i < used; ++i)
        glTexEnvi(GL_TEXTURE_ENV, names[i], GLint(values[i]));
}
} // namespace

void ApplyCombiner(const c_COMBINER_SETUP& c)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    CombinerChannel({GL_COMBINE_RGB_ARB, GL_SOURCE0_RGB_ARB, GL_OPERAND0_RGB_ARB, GL_SOURCE1_RGB_ARB,
                     GL_OPERAND1_RGB_ARB},
                    {c.rgbOp, c.rgbSrc0, c.rgbOperand0, c.rgbSrc1, c.rgbOperand1});
    CombinerChannel({GL_COMBINE_ALPHA_ARB, GL_SOURCE0_ALPHA_ARB, GL_OPERAND0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB,
                     GL_OPERAND1_ALPHA_ARB},
                    {c.alphaOp, c.alphaSrc0, c.alphaOperand0, c.alphaSrc1, c.alphaOperand1});
}

void SetEnvColour(float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

float ClampUnit(float v)
{
    if (v < 0.0f)
        return 0.0f;
    // Returns exactly 1.0, so callers can compare with ==: 1.7 passes their test for a full
    // factor.
    if (v >= 1.0f)
        return 1.0f;
    return v;
}

// The defaults describe an opaque white material: Alpha 1 with BLEND_BLND passes IsSolidByFactor.
c_MATERIAL_INTERFACE::c_MATERIAL_INTERFACE(c_RENDER_ENGINE* engine, int typeID)
    : RefCount(0), Private(0), TypeID(typeID), Handle(0), Engine(engine), CastShadow(1), ReceiveShadow(1),
      ViewPortRender(1), LightAffected(1), UseCTable(1), Ambient(1, 1, 1, 1), Diffuse(1, 1, 1, 1),
      Specular(1, 1, 1, 1), Emission(0, 0, 0, 1), BlendMode(BLEND_BLND), Alpha(1.0f), Wireframe(0),
      Force2Side(0), Shininess(0.0f)
{
    // The Engine accessors dereference the pointer without a check, so null has to stop here.
    if (!engine)
        ZV_FATAL_NOMSG();
    FileName[0] = 0;
    MaxName[0] = 0;
}

void c_MATERIAL_INTERFACE::LoadFromFile(const char* fileName)
{
    // The parser lives only for this call, so LoadFromScript must not keep the pointer.
    c_SCRIPT_PARSER parser(fileName, PARSER_READ, PARSER_TEXT);
    LoadFromScript(fileName, &parser);
}

int c_MATERIAL_INTERFACE::PassUsesMapping2(int pass)
{
    CheckPass(pass);
    return 0;
}

int c_MATERIAL_INTERFACE::PassUsesColors(int pass)
{
    CheckPass(pass);
    return UseCTable;
}

int c_MATERIAL_INTERFACE::PassUsesNormals(int pass)
{
    CheckPass(pass);
    // Follows the material's flag and not the engine's light state, so the answer stays the same
    // when lighting is switched off.
    return LightAffected ? 1 : 0;
}

int c_MATERIAL_INTERFACE::ShadowPassUsesMapping2(int pass)
{
    CheckPass(pass);
    return 0;
}

int c_MATERIAL_INTERFACE::ShadowPassUsesColors(int pass)
{
    CheckPass(pass);
    return 0;
}

int c_MATERIAL_INTERFACE::ShadowPassUsesNormals(int pass)
{
    CheckPass(pass);
    return 0;
}

void c_MATERIAL_INTERFACE::CheckPass(int pass)
{
    if (pass != 0)
        ZV_FATAL_NOMSG();
}

void c_MATERIAL_INTERFACE::ReadHeader(const char* fileName, c_SCRIPT_PARSER* parser)
{
    // 0 is no material type, so a value left untouched by the read still fails the check below.
    int typeID = 0;
    parser->GetInt("TypeID", &typeID, 0);
    if (typeID != TypeID)
        ZV_FATAL("Internal error ! [%i != %i]", typeID, TypeID);
    zvCopyName(FileName, fileName, sizeof FileName);
}

void c_MATERIAL_INTERFACE::ReadCommonKeys(c_SCRIPT_PARSER* parser, int* alphaTested, int colourAlphaFromAlpha)
{
    parser->GetBool("CastShadow", &CastShadow, 0);
    parser->GetBool("ReceiveShadow", &ReceiveShadow, 0);
    parser->GetBool("ViewPortRender", &ViewPortRender, 0);
    parser->GetBool("LightAffected", &LightAffected, 0);
    if (alphaTested)
        parser->GetBool("AlphaTested", alphaTested, 0);
    parser->GetString("3DSMAX_Name", MaxName, sizeof MaxName, 0);
    parser->GetBool("UseCTable", &UseCTable, 0);
    parser->GetFloat("alpha", &Alpha, 0);
    // Must come after alpha is read. With alpha 0.4 and the flag set, the three colours get w =
    // 0.4, otherwise 1.0, whatever fourth component the read stored.
    const float colourAlpha = colourAlphaFromAlpha ? Alpha : 1.0f;
    parser->GetVector("ambient", &Ambient, 0);
    Ambient.w = colourAlpha;
    parser->GetVector("diffuse", &Diffuse, 0);
    Diffuse.w = colourAlpha;
    parser->GetVector("specular", &Specular, 0);
    Specular.w = colourAlpha;
    parser->GetVector("emission", &Emission, 0);
    Emission.w = 1.0f;
    parser->GetBool("wireframe", &Wireframe, 0);
    parser->GetBool("Force2Side", &Force2Side, 0);
    parser->GetFloat("shininess", &Shininess, 0);

    char mode[ZV_NAME_SIZE] = {};
    if (parser->GetString("BlendMode", mode, sizeof mode, 0))
    {
        // 0 marks "no match", so an unknown name reaches the fatal error and does not keep the
        // earlier mode.
        BlendMode = 0;
        for (int i = 0; i < 3; ++i)
            if (std::strcmp(mode, BLEND_NAMES[i]) == 0)
                BlendMode = i + 1;
        if (!BlendMode)
            ZV_FATAL("For material script [%s] -- unknown blend mode [%s]", FileName, mode);
    }
}

int c_MATERIAL_INTERFACE::IsSolidByFactor(float alphaFactor) const
{
    // The comparisons are exact: a factor of 1.2 clamps to 1 and counts as solid, 0.99 does not.
    // BLEND_ADD and BLEND_MULL are never solid.
    return Alpha == 1.0f && BlendMode == BLEND_BLND && ClampUnit(alphaFactor) == 1.0f;
}

int c_MATERIAL_INTERFACE::IsLit() const
{
    return LightAffected && EngineLightState();
}

int c_MATERIAL_INTERFACE::BeginCommon(float factor, float a, int hasColours, int opaque, int separateSpecular,
                                      int* solid)
{
    const int lit = IsLit();
    if (lit)
    {
        glEnable(GL_LIGHTING);
        if (separateSpecular)
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    }
    if (EngineFogState())
        glEnable(GL_FOG);
    *solid = IsSolid(factor, a);
    // Vertex colours not marked opaque may carry alpha below 1, which overrides the material's own
    // answer.
    if (hasColours && !opaque)
        *solid = 0;
    if (!Force2Side)
        glEnable(GL_CULL_FACE);
    // A see-through surface must not write depth, or it would hide whatever is drawn behind it
    // later.
    if (!*solid)
        glDepthMask(GL_FALSE);
    if (hasColours && UseCTable)
    {
        // While this is on, ambient and diffuse follow the current colour, so vertex colours
        // replace those two values from ApplyColours. Specular and emission still come from the
        // material.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    }
    glNormal3f(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    ApplyBlendFunc();
    // Blending is on for solid passes too. Under BLEND_BLND a source alpha of 1 gives source × 1 +
    // destination × 0, so the result is still opaque.
    glEnable(GL_BLEND);
    // GL refuses an exponent outside 0..128 and would keep the old one; -3 becomes 0 and 200
    // becomes 128.
    float shininess = Shininess < 0.0f ? 0.0f : Shininess;
    if (shininess > 128.0f)
        shininess = 128.0f;
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    return lit;
}

void c_MATERIAL_INTERFACE::ApplyColours(float a, float alphaScale) const
{
    const c_VECTOR* colours[3] = {&Ambient, &Diffuse, &Specular};
    const GLenum names[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    for (int i = 0; i < 3; ++i)
    {
        c_VECTOR v = *colours[i];
        // With a = 0.5, a diffuse of (0.8, 0.6, 0.4) is sent as (0.4, 0.3, 0.2) with its own w
        // under BLEND_ADD. In the other modes the colour stays and w becomes 0.5 × alphaScale.
        if (BlendMode == BLEND_ADD)
        {
            v.x *= a;
            v.y *= a;
            v.z *= a;
        }
        else
            v.w = a * alphaScale;
        MaterialVector(names[i], v);
    }
    MaterialVector(GL_EMISSION, Emission);
}

void c_MATERIAL_INTERFACE::ApplyBlendFunc() const
{
    switch (BlendMode)
    {
    case BLEND_ADD:
        glBlendFunc(BLEND_ADD_SOURCE_FACTOR, BLEND_ADD_DEST_FACTOR);
        break;
    case BLEND_MULL:
        // Gives source × destination: 0.5 over 0.6 stores 0.3, and white leaves the buffer as it
        // was.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    case BLEND_BLND:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    default:
        ZV_FATAL("Unknown blend mode !");
    }
}

void c_MATERIAL_INTERFACE::BeginShadowRaster() const
{
    if (!Force2Side)
        glEnable(GL_CULL_FACE);
    // The white current colour lets GL_MODULATE pass the range-map texel through unchanged.
    RestoreNeutralColours();
    // No blending: the range map is an intensity map, so blending by its own alpha over the
    // buffer's white would store I² + (1 - I), which does not rise with the depth and breaks the
    // comparison of the apply pass.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    if (Wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

// At the end of a pass, call this after RestoreNeutralRaster: while GL_COLOR_MATERIAL is on,
// ambient and diffuse track the current colour and the values below would not hold.
void c_MATERIAL_INTERFACE::RestoreNeutralColours()
{
    glNormal3f(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    MaterialVector(GL_AMBIENT, c_VECTOR(0.2f, 0.2f, 0.2f, 1.0f));
    MaterialVector(GL_DIFFUSE, c_VECTOR(0.8f, 0.8f, 0.8f, 1.0f));
    MaterialVector(GL_SPECULAR, c_VECTOR(0.0f, 0.0f, 0.0f, 1.0f));
    MaterialVector(GL_EMISSION, c_VECTOR(0.0f, 0.0f, 0.0f, 1.0f));
}

void c_MATERIAL_INTERFACE::RestoreNeutralRaster()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    // Depth clears obey this mask too, so leaving it off would also stop the next clear of the
    // depth buffer.
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void c_MATERIAL_INTERFACE::RestoreTexturedExtras()
{
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_ALPHA_TEST);
    // Undoes separateSpecular of BeginCommon; RestoreNeutralRaster does not touch it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
}

void c_MATERIAL_INTERFACE::ResetCombiner()
{
    ApplyCombiner({GL_REPLACE, GL_TEXTURE, GL_SRC_COLOR, 0, 0, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA, 0, 0});
    // ApplyCombiner leaves the unit in GL_COMBINE_ARB, so the mode has to be set after it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetEnvColour(0.0f, 0.0f, 0.0f, 1.0f);
}

void c_MATERIAL_INTERFACE::ApplyEyePlanes(const c_MATRIX& planes)
{
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i)
    {
        float plane[4];
        PlaneRow(planes, i, plane);
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        // GL multiplies the plane by the inverse of the modelview current at this call. With the
        // view loaded, coordinates depend on world positions, and entity matrices loaded later do
        // not disturb the planes.
        glTexGenfv(coords[i], GL_EYE_PLANE, plane);
        glEnable(enables[i]);
    }
}

void c_MATERIAL_INTERFACE::SetupRangeMapTexGen(float bias) const
{
    // After the divide by q, s = 0.5 × z/w + 0.5 + bias and t = 128 × z/w + 128. With bias 0, z/w
    // of -1, 0 and 1 gives s of 0, 0.5 and 1.
    ApplyEyePlanes(RangeMapPlanes(EngineClipMatrix(), bias));
    // Generated coordinates still pass through the texture matrix, so a leftover one would distort
    // the encoded depth.
    ResetTextureMatrix();
}

void c_MATERIAL_INTERFACE::ResetTexGen()
{
    const float s[4] = {1, 0, 0, 0}, t[4] = {0, 1, 0, 0}, zero[4] = {0, 0, 0, 0};
    glTexGenfv(GL_S, GL_EYE_PLANE, s);
    glTexGenfv(GL_T, GL_EYE_PLANE, t);
    glTexGenfv(GL_R, GL_EYE_PLANE, zero);
    glTexGenfv(GL_Q, GL_EYE_PLANE, zero);
    for (GLenum coord : {GL_S, GL_T, GL_R, GL_Q})
        glTexGeni(coord, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    // The Q plane is now zero, so generation left on would give q = 0 and spoil the divide in
    // later textured draws.
    glDisable(GL_TEXTURE_GEN_Q);
}

void c_MATERIAL_INTERFACE::ResetTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Otherwise the next modelview load would land in the texture matrix.
    glMatrixMode(GL_MODELVIEW);
}

void c_MATERIAL_INTERFACE::LoadTextureMatrix(const c_MATRIX& m)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The array is column-major, with translation in m[12] to m[14], so GL takes it without a
    // transpose.
    glLoadMatrixf(m.m);
    glMatrixMode(GL_MODELVIEW);
}

void c_MATERIAL_INTERFACE::ActivateUnit(int unit)
{
    zglActiveTextureARB(TextureUnit(unit));
    // The first call selects the unit for texture state, this one for the coordinate array; they
    // must agree or the array would feed another unit.
    zglClientActiveTextureARB(TextureUnit(unit));
}

void c_MATERIAL_INTERFACE::ResetTexCoord(int unit)
{
    // Names its unit itself, so the active unit does not matter; glTexCoord4f reaches unit 0 only.
    zglMultiTexCoord4fARB(TextureUnit(unit), 0.0f, 0.0f, 0.0f, 1.0f);
}
