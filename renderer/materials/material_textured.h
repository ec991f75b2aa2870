// c_MATERIAL_TEXTURED: the base of the three textured types (Simple, Simple environment, Simple
// attenuated omni). It reads their common keys and the base texture (BaseMap with an optional
// alpha map and texture matrix), applies the texture term of the solidity rule, and holds the
// shadow-buffer pass they share: the range map's encoded depth on the active unit, with holes cut
// where the base texture is transparent. The warning texts of the family name it "SimpleMaterial".
#pragma once

#include "renderer/materials/material_interface.h"

#include <memory>
#include <string>

class c_MATERIAL_TEXTURED : public c_MATERIAL_INTERFACE
{
  public:
    int AlphaTested;                   // base texture loaded black-is-transparent
    char BaseMapName[ZV_NAME_SIZE];    // picture under "data/textures/"
    char BaseAlphaName[ZV_NAME_SIZE];  // grey picture giving the alpha channel; empty = none
    std::unique_ptr<c_TEXMAP> BaseMap; // null until loaded
    c_MATRIX BaseMapMatrix;            // texture matrix of unit 0

    c_MATERIAL_TEXTURED(c_RENDER_ENGINE* engine, int typeID);
    ~c_MATERIAL_TEXTURED() override;

    int IsSolid(float factor, float alphaFactor) override;
    int PassUsesMapping(int pass) override;
    int ShadowPassUsesMapping(int pass) override;
    void BeginShadowPass(int pass, float factor, float alphaFactor, float bias) override;
    void EndShadowPass(int pass) override;

    // 1 when the base texture can be transparent anywhere: an alpha map, the black-is-transparent
    // rule or alpha in the picture itself. Alpha testing and the shadow pass's holes follow it.
    int BaseHasAlpha() const;

  protected:
    // The header, the common keys, BaseMap (required), BaseMapAlpha, BaseMapUVMAT and the
    // BaseMapAlpUVMAT warning.
    void ReadTexturedKeys(const char* fileName, c_SCRIPT_PARSER* parser);
    // Loads the base texture (mipmapped, repeat, alpha factor = alpha); a failure is fatal
    // "Cannot preload texture for material [%s] !"; an opaque result sets alpha to 1.0.
    void LoadBaseTexture();
    // A texture of the family's options (compressed when offered, mipmapped, linear, repeated,
    // GL_BGRA), loaded through the engine; null when the picture cannot be loaded.
    std::unique_ptr<c_TEXMAP> LoadTexture(const char* base, const char* alpha, int blackIsTransparent,
                                          float alphaFactor) const;
    // Where the file of a picture named as the textures name it lies ("data/textures/<name>").
    static std::string TexturePath(const char* name);
    // The start of the Simple and attenuated-omni passes: the common beginning (lit colour control
    // separate), the colours with a applied, polygon outlines. Returns whether the pass is lit and
    // stores the clamped factor and the solidity.
    int BeginTextured(float factor, float alphaFactor, int hasColours, int opaque, float* a, int* solid);
    // Fatal (no text) unless every texture of the type is loaded.
    virtual void CheckTextures() const;
    // Alpha test at 0.96 when solid and the base texture has alpha.
    void BeginAlphaTest(int solid) const;
    // For the unlit combiner of unit 0: texture × (a, a, a) under BLEND_ADD, else texture alpha × a.
    void SetUnlitCombiner(float a) const;
    // Every unit of the pass (0, then 1 when used) back to the neutral texture state, then unit 0
    // active and the rest of the neutral state.
    void EndTwoUnits();
};
