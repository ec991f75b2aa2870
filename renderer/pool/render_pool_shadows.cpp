// The render pool's shadow passes. Stage 3 draws the casters of one emitter view with their
// materials' shadow passes (each writes its range value, the depth from the emitter mapped
// through the range map) and copies the frame buffer into the emitter's buffer. Stage 4 draws the
// shadow-receiving solid entries once more, comparing each pixel's own range from the emitter
// with the stored one and darkening where something nearer was stored.
//
// Omni emitters on the generic and ATI types: each cube side was rendered as a 90-degree spot
// view, so the stored value is a depth of that side's projection. The apply pass therefore runs
// once per side, exactly as the spot pass (unit 1 computes the receiver's range in that side's
// projection) with unit 0 reading the cube buffer by the direction from the emitter, and four
// user clip planes keep each side's pass inside its own pyramid, where that direction selects
// the same side. The NVIDIA type compares with the radial cube map in its register combiners.
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/material_planes.h"
#include "renderer/pool/pass_batch.h"
#include "renderer/pool/pass_state.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"

#include <algorithm>
#include <cmath>

namespace
{
void ClearToWhite(GLbitfield buffers)
{
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(1, 1, 1, 1);
    glClear(buffers);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

// Unit 0 passes the stored value on as alpha (and the primary colour as colour).
void StoredValueUnit()
{
    ApplyCombiner(
        {GL_REPLACE, GL_PRIMARY_COLOR_ARB, GL_SRC_COLOR, 0, 0, GL_REPLACE, GL_TEXTURE, GL_SRC_ALPHA, 0, 0});
}

// Unit 1: colour = the constant (0.5, 0.5, 0.5), alpha = (1 - stored) + range - 0.5.
void CompareUnit()
{
    SetEnvColour(0.5f, 0.5f, 0.5f, 1.0f);
    ApplyCombiner({GL_REPLACE, GL_CONSTANT_ARB, GL_SRC_COLOR, 0, 0, GL_ADD_SIGNED_ARB, GL_PREVIOUS_ARB,
                   GL_ONE_MINUS_SRC_ALPHA, GL_TEXTURE, GL_SRC_ALPHA});
}

// NVIDIA: alpha = range (unit 1) - stored (unit 0) into spare 0; colour = constant 1 (0.5 grey).
void SetupShadowCombiners()
{
    const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    zglCombinerParameteriNV(GL_NUM_GENERAL_COMBINERS_NV, 1);
    zglCombinerParameterfvNV(GL_CONSTANT_COLOR1_NV, half);
    zglCombinerInputNV(GL_COMBINER0_NV, GL_ALPHA, GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    zglCombinerInputNV(GL_COMBINER0_NV, GL_ALPHA, GL_VARIABLE_B_NV, GL_TEXTURE0_ARB, GL_SIGNED_NEGATE_NV,
                       GL_ALPHA);
    zglCombinerInputNV(GL_COMBINER0_NV, GL_ALPHA, GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    zglCombinerInputNV(GL_COMBINER0_NV, GL_ALPHA, GL_VARIABLE_D_NV, GL_TEXTURE1_ARB, GL_SIGNED_IDENTITY_NV,
                       GL_ALPHA);
    zglCombinerOutputNV(GL_COMBINER0_NV, GL_RGB, GL_DISCARD_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE,
                        GL_NONE, GL_FALSE, GL_FALSE, GL_FALSE);
    zglCombinerOutputNV(GL_COMBINER0_NV, GL_ALPHA, GL_DISCARD_NV, GL_DISCARD_NV, GL_SPARE0_NV, GL_NONE,
                        GL_NONE, GL_FALSE, GL_FALSE, GL_FALSE);
    zglFinalCombinerInputNV(GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    zglFinalCombinerInputNV(GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    zglFinalCombinerInputNV(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    zglFinalCombinerInputNV(GL_VARIABLE_D_NV, GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    zglFinalCombinerInputNV(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    glEnable(GL_REGISTER_COMBINERS_NV);
}

// The material calls of the shadow-buffer caster draw.
struct c_CASTER_PASSES
{
    c_RENDER_POOL& pool;
    float bias;
    static int Count(c_MATERIAL_INTERFACE* m) { return m->GetNumOfShadowPasses(); }
    static int UsesMapping2(c_MATERIAL_INTERFACE* m, int pass) { return m->ShadowPassUsesMapping2(pass); }
    void Begin(const c_PASS_KEY& k, int pass) { k.Material->BeginShadowPass(pass, k.Factor, k.Alpha, bias); }
    static void End(const c_PASS_KEY& k, int pass) { k.Material->EndShadowPass(pass); }
    void Draw(c_MESH* mesh, c_MATERIAL_INTERFACE* m, int pass, const c_MATRIX* matrix)
    {
        pool.DrawShadowPass(mesh, m, pass, matrix);
    }
};
} // namespace

void c_RENDER_POOL::RenderShadowCasters(float bias)
{
    engine->GetServices()->RestoreBaseState();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    ClearToWhite(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (needsShadowSort)
    {
        needsShadowSort = 0;
        std::sort(entries, entries + entryCount,
                  [](const c_POOL_ENTRY& a, const c_POOL_ENTRY& b)
                  { return CompareShadowEntries(a, b) < 0; });
    }
    SetupPassRaster(0, 0);
    DisableHardwareLights(MaxLights());

    c_CASTER_PASSES passes{*this, bias};
    DrawEntryPasses(*this, 0, entryCount, passes, [](const c_POOL_ENTRY&) {});
}

void c_RENDER_POOL::RenderBufferCasters(float bias)
{
    if (engine->RenderStage != RENDER_STAGE_SHADOW_BUFFERS)
        ZV_FATAL("Invalid renderstage !");
    if (entryCount == 0)
    {
        engine->GetServices()->RestoreBaseState();
        ClearToWhite(GL_COLOR_BUFFER_BIT);
        return;
    }
    RenderShadowCasters(bias);
}

void c_RENDER_POOL::RenderShadowBuffer2D(c_TEXMAP* buffer, float bias)
{
    RenderBufferCasters(bias);
    glEnable(GL_TEXTURE_2D);
    buffer->Bind();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, buffer->width - 2, buffer->height - 2);
    glDisable(GL_TEXTURE_2D);
}

void c_RENDER_POOL::RenderShadowBufferCubeSide(c_TEXMAP_CUBEMAP* buffer, int side, float bias)
{
    if (engine->RenderStage != RENDER_STAGE_SHADOW_BUFFERS)
        ZV_FATAL("Invalid renderstage !");
    if (side < 0 || side > 5)
        ZV_FATAL("Invalid CubeMap Idx !");
    RenderBufferCasters(bias);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    buffer->Bind();
    glCopyTexSubImage2D(GetCubemapSideTarget(side), 0, 1, 1, 1, 1, buffer->width[side] - 2,
                        buffer->height[side] - 2);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}

int c_RENDER_POOL::MarkReceivers(const c_MATRIX& clip, int testBoxes)
{
    int marked = 0;
    for (int i = 0; i < entryCount; ++i)
    {
        c_POOL_ENTRY& e = entries[i];
        e.PassMark =
            e.Solid && e.ReceivesShadows && (!testBoxes || IsBoxInClipVolume(e.BoxMin, e.BoxMax, clip));
        marked += e.PassMark;
    }
    return marked;
}

void c_RENDER_POOL::DrawMarked()
{
    for (int i = 0; i < entryCount; ++i)
    {
        c_POOL_ENTRY& e = entries[i];
        if (!e.PassMark)
            continue;
        const c_MATRIX matrix = e.Entity->Matrix;
        if (e.Material->IsTwoSided())
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        SetupArrays(e.Entity->Mesh, 0);
        DrawPlain(e.Entity->Mesh, &matrix);
        EndArrays(e.Entity->Mesh, 0);
    }
}

namespace
{
int HasReceivers(c_POOL_ENTRY* entries, int count)
{
    for (int i = 0; i < count; ++i)
        if (entries[i].Solid && entries[i].ReceivesShadows)
            return 1;
    return 0;
}
} // namespace

void c_RENDER_POOL::ApplySpotShadow(const c_SHADOW_EMITER* emiter, c_TEXMAP* buffer)
{
    if (engine->RenderStage != RENDER_STAGE_SHADOW_APPLY)
        ZV_FATAL("Invalid renderstage !");
    if (entryCount == 0 || !hasSolid || !HasReceivers(entries, entryCount))
        return;
    c_MATRIX projection, view;
    engine->GetShadowProjection(&projection, emiter);
    engine->GetShadowView(&view, emiter, 0);
    const c_MATRIX k = MatrixProduct(projection, view);
    if (MarkReceivers(k, 1) == 0)
        return;
    const int nvidia = RendererType() == HW_TYPE_NVIDIA;
    BeginApplyPass(engine->GetServices(), MaxLights(), 0.0f);

    ActivePassUnit(0);
    glEnable(GL_TEXTURE_2D);
    buffer->Bind();
    EnableEyeLinearTexgen(MatrixProduct(TexgenBias(), k));
    if (!nvidia)
        StoredValueUnit();
    ActivePassUnit(1);
    glEnable(GL_TEXTURE_2D);
    RangeMap->Bind();
    EnableEyeLinearTexgen(RangeMapPlanes(k, 0.0f));
    if (nvidia)
    {
        const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
        SetupShadowCombiners();
    }
    else
        CompareUnit();
    ActivePassUnit(0);

    glAlphaFunc(GL_GREATER, nvidia ? 0.0f : 0.5f);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glColor4f(0, 0, 0, 1);
    glEnable(GL_BLEND);
    float front[1][4];
    FrontPlane(front[0], emiter->Position, emiter->Direction);
    EnableWorldClipPlanes(front, 1);
    DrawMarked();
    DisableWorldClipPlanes(1);
    if (nvidia)
        glDisable(GL_REGISTER_COMBINERS_NV);
    EndApplyPass();
}

void c_RENDER_POOL::ApplyOmniShadow(const c_SHADOW_EMITER* emiter, c_TEXMAP_CUBEMAP* buffer)
{
    if (engine->RenderStage != RENDER_STAGE_SHADOW_APPLY)
        ZV_FATAL("Invalid renderstage !");
    if (entryCount == 0 || !hasSolid || !HasReceivers(entries, entryCount))
        return;
    if (RendererType() == HW_TYPE_NVIDIA)
    {
        if (!RadialCubeMap)
            ZV_FATAL("Texture not loaded !");
        MarkReceivers(c_MATRIX(), 0);
        BeginApplyPass(engine->GetServices(), MaxLights(), 0.0f);
        const c_MATRIX planes = CubeTexgen(emiter->Position, emiter->Far);
        ActivePassUnit(0);
        glEnable(GL_TEXTURE_CUBE_MAP_ARB);
        buffer->Bind();
        EnableEyeLinearTexgen(planes);
        ActivePassUnit(1);
        glEnable(GL_TEXTURE_CUBE_MAP_ARB);
        RadialCubeMap->Bind();
        EnableEyeLinearTexgen(planes);
        SetupShadowCombiners();
        ActivePassUnit(0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, 1);
        glEnable(GL_BLEND);
        DrawMarked();
        glDisable(GL_REGISTER_COMBINERS_NV);
        EndApplyPass();
        return;
    }
    // Generic and ATI: one spot-like pass per cube side, inside that side's pyramid.
    c_MATRIX projection;
    MakePerspectiveMatrix(&projection, 90.0f, 1.0f, 1.0f, emiter->Far);
    // The direction from the emitter (q = 1, so no implementation flips it by a projective divide).
    const c_MATRIX direction = MatrixProduct(
        TexgenScale(1.0f / emiter->Far),
        TexgenTranslate(c_VECTOR(-emiter->Position.x, -emiter->Position.y, -emiter->Position.z, 0)));
    for (int side = 0; side < 6; ++side)
    {
        c_MATRIX view;
        engine->GetShadowView(&view, emiter, side);
        const c_MATRIX k = MatrixProduct(projection, view);
        if (MarkReceivers(k, 1) == 0)
            continue;
        BeginApplyPass(engine->GetServices(), MaxLights(), 0.0f);
        ActivePassUnit(0);
        glEnable(GL_TEXTURE_CUBE_MAP_ARB);
        buffer->Bind();
        EnableEyeLinearTexgen(direction);
        StoredValueUnit();
        ActivePassUnit(1);
        glEnable(GL_TEXTURE_2D);
        RangeMap->Bind();
        EnableEyeLinearTexgen(RangeMapPlanes(k, 0.0f));
        CompareUnit();
        ActivePassUnit(0);
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_ALPHA_TEST);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glColor4f(0, 0, 0, 1);
        glEnable(GL_BLEND);
        float planes[4][4];
        CubeSidePlanes(planes, emiter->Position, side);
        EnableWorldClipPlanes(planes, 4);
        DrawMarked();
        DisableWorldClipPlanes(4);
        EndApplyPass();
    }
}
