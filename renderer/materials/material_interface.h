// c_MATERIAL_INTERFACE: how an entity's mesh is drawn. A material sets the GL state of its drawing
// passes and of its shadow-buffer pass, says which vertex arrays a pass needs and whether an
// entity counts as solid. Four types derive from it (TypeID 1 Phong, 2 Simple, 3 Simple
// environment, 4 Simple attenuated omni); c_MATERIALS_MENAGER loads them from material scripts
// (text form) and shares them by file name. A material reads from its engine the light and fog
// states, the render pool's range and radial maps and the current view's projection × view.
//
// GL state rule (every type keeps it):
//   - BeginPass / BeginShadowPass set only the state of the pass; EndPass / EndShadowPass bring
//     back the neutral state (lighting, fog, culling, colour material, blending, alpha test,
//     textures and texture generation off on every unit used, depth writes on, the GL default
//     current values and material colours, polygon fill, GL_MODULATE, unit 0 active).
//   - All four leave the matrix mode at GL_MODELVIEW, and never change the modelview matrix. The
//     render pool loads the entity's modelview itself before each entity; at a Begin call the
//     modelview is the view of the pass (eye planes set there are referred to it).
//   - A pass depends only on (material, factor, alphaFactor, hasColours, opaque): the pool may
//     draw several entities between one BeginPass and its EndPass.
//
// pass is always 0 (every operation that takes one is fatal for another). Renderer thread only.
#pragma once

#include "hubrik.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <GL/gl.h>

class c_RENDER_ENGINE;
class c_SCRIPT_PARSER;
class c_TEXMAP;

enum _c_MATERIAL_TYPE
{
    MATERIAL_TYPE_PHONG = 1,
    MATERIAL_TYPE_SIMPLE = 2,
    MATERIAL_TYPE_SIMPLE_ENV = 3,
    MATERIAL_TYPE_SIMPLE_ATTENUATED_OMNI = 4
};

enum _c_BLEND_MODE
{
    BLEND_ADD = 1,
    BLEND_MULL = 2,
    BLEND_BLND = 3
};

// BLEND_ADD's factors are (source alpha, one minus source colour), not (one, one): every stored
// scene was authored and looks right with exactly these. Do not "fix" them.
constexpr GLenum BLEND_ADD_SOURCE_FACTOR = GL_SRC_ALPHA;
constexpr GLenum BLEND_ADD_DEST_FACTOR = GL_ONE_MINUS_SRC_COLOR;

class c_MATERIAL_INTERFACE
{
  public:
    int RefCount;                // 1 after a load
    int Private;                 // loaded with private set: never shared by a later load
    int TypeID;                  // _c_MATERIAL_TYPE of the class
    unsigned Handle;             // registry id given by the manager, 0 until registered
    c_RENDER_ENGINE* Engine;     // owner of the manager; never null
    int CastShadow;              // may be drawn into shadow buffers
    int ReceiveShadow;           // receives shadows
    int ViewPortRender;          // drawn in the ordinary stages
    int LightAffected;           // lit by hardware lights while the engine's light state is on
    int UseCTable;               // the mesh's colours feed the material colours; its opaque flag counts
    char FileName[ZV_NAME_SIZE]; // the script it was loaded from

    // Values every type reads with the common keys.
    c_VECTOR Ambient, Diffuse, Specular, Emission;
    int BlendMode;              // _c_BLEND_MODE
    float Alpha;                // opacity
    int Wireframe;              // polygon outlines
    int Force2Side;             // no back-face culling
    float Shininess;            // specular exponent, clamped to 0..128 when applied
    char MaxName[ZV_NAME_SIZE]; // "3DSMAX_Name": the material's name in the modelling tool

    // engine must not be null (fatal without text).
    c_MATERIAL_INTERFACE(c_RENDER_ENGINE* engine, int typeID);
    virtual ~c_MATERIAL_INTERFACE() = default;
    c_MATERIAL_INTERFACE(const c_MATERIAL_INTERFACE&) = delete;
    c_MATERIAL_INTERFACE& operator=(const c_MATERIAL_INTERFACE&) = delete;

    // Opens fileName as a text script and reads it with LoadFromScript.
    virtual void LoadFromFile(const char* fileName);
    virtual void LoadFromScript(const char* fileName, c_SCRIPT_PARSER* parser) = 0;
    // 1 when an entity with these factors is drawn solid (factor is not used).
    virtual int IsSolid(float factor, float alphaFactor) = 0;
    virtual int GetNumOfPasses() { return 1; }
    virtual int PassUsesMapping(int pass) = 0;
    virtual int PassUsesMapping2(int pass);
    virtual int PassUsesColors(int pass);
    virtual int PassUsesNormals(int pass);
    virtual void BeginPass(int pass, float factor, float alphaFactor, int hasColours, int opaque) = 0;
    virtual void EndPass(int pass) = 0;
    virtual int GetNumOfShadowPasses() { return 1; }
    virtual int ShadowPassUsesMapping(int pass) = 0;
    virtual int ShadowPassUsesMapping2(int pass);
    virtual int ShadowPassUsesColors(int pass);
    virtual int ShadowPassUsesNormals(int pass);
    // bias shifts the encoded depth (the shadow emitter's ZBias).
    virtual void BeginShadowPass(int pass, float factor, float alphaFactor, float bias) = 0;
    virtual void EndShadowPass(int pass) = 0;
    virtual const char* Get3DSMaxName() { return MaxName; }
    virtual int GetSortPriority() { return 0; }
    virtual int IsTwoSided() { return Force2Side; }

  protected:
    // Fatal (no text) for a pass other than 0.
    static void CheckPass(int pass);
    // The TypeID check and the name copy that open every LoadFromScript.
    void ReadHeader(const char* fileName, c_SCRIPT_PARSER* parser);
    // The common keys in their order; withAlphaTested reads AlphaTested into *alphaTested after
    // LightAffected (textured types). colourAlphaFromAlpha: ambient, diffuse and specular take the
    // alpha read so far as their fourth component (Phong), else 1.0.
    void ReadCommonKeys(c_SCRIPT_PARSER* parser, int* alphaTested, int colourAlphaFromAlpha);
    // The common solidity rule without a texture term.
    int IsSolidByFactor(float alphaFactor) const;

    // The common beginning of BeginPass (steps 1 to 10); returns whether the pass is lit and
    // stores whether it is solid. separateSpecular: textured types' lit colour control.
    int BeginCommon(float factor, float a, int hasColours, int opaque, int separateSpecular, int* solid);
    // glMaterialfv of ambient, diffuse and specular scaled by a as the blend mode says
    // (BLEND_ADD: red, green, blue × a; others: fourth = a × alphaScale), emission as stored.
    void ApplyColours(float a, float alphaScale) const;
    // glBlendFunc by the stored mode; a mode outside 1..3 is fatal "Unknown blend mode !".
    void ApplyBlendFunc() const;
    int IsLit() const;

    // The opening every BeginShadowPass shares: culling unless two-sided, neutral current values
    // and material colours, the neutral blend function with blending off (the pass stores its
    // range value as it is), polygon outlines when wireframe.
    void BeginShadowRaster() const;

    // Neutral-state pieces the End calls share.
    static void RestoreNeutralColours(); // current values and material colours
    static void RestoreNeutralRaster();  // cull, blend, polygon mode, depth writes
    static void RestoreTexturedExtras(); // alpha test, colour control
    // Combiner of the active unit back to GL_MODULATE with the reset parameters and colour.
    static void ResetCombiner();
    // Eye-linear generation of S, T, R and Q from the rows of planes (active unit), enabled; the
    // planes are referred to the modelview matrix current now.
    static void ApplyEyePlanes(const c_MATRIX& planes);
    // Range-map texture coordinates on the active unit from the engine's projection × view.
    void SetupRangeMapTexGen(float bias) const;
    // Eye planes to the defaults, texture generation S, T, R, Q off (active unit).
    static void ResetTexGen();
    // Texture matrix of the active unit to identity, then matrix mode GL_MODELVIEW.
    static void ResetTextureMatrix();
    // Identity and then m as the active unit's texture matrix; the mode goes back to GL_MODELVIEW.
    static void LoadTextureMatrix(const c_MATRIX& m);
    // Makes unit (0 or 1) active for glActiveTextureARB and glClientActiveTextureARB.
    static void ActivateUnit(int unit);
    // Current texture coordinate (0, 0, 0, 1) of unit.
    static void ResetTexCoord(int unit);

    // What the material reads from its engine.
    int EngineLightState() const;
    int EngineFogState() const;
    const c_MATRIX& EngineClipMatrix() const;
    c_TEXMAP* EngineRangeMap() const;
    c_TEXMAP* EngineRadialMap() const;
    // Loads t through the engine's texture cache: 1 on success.
    int EngineLoadTexture(c_TEXMAP* t) const;
};

// Clamps to 0..1 (below 0 gives 0, 1 or more gives 1).
float ClampUnit(float v);

// One GL_COMBINE_ARB set-up of the active unit (the materials' passes, the render pool's units):
// rgb = op(src0, src1) and alpha likewise, each with its operand; src1 of a GL_REPLACE is not used.
struct c_COMBINER_SETUP
{
    GLenum rgbOp, rgbSrc0, rgbOperand0, rgbSrc1, rgbOperand1;
    GLenum alphaOp, alphaSrc0, alphaOperand0, alphaSrc1, alphaOperand1;
};
void ApplyCombiner(const c_COMBINER_SETUP& c);
void SetEnvColour(float r, float g, float b, float a);
