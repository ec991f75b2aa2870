// The render pool's projector passes (stage 5): every solid entry the projector reaches is drawn
// once more with the projector's picture generated from world positions and blended onto the
// frame. A 2D projection reaches only what lies in front of the projector; the range-attenuated
// one stops at the plane z = Position.z + Far, where its projective divide would reach zero.
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/material_planes.h"
#include "renderer/pool/pass_state.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"

namespace
{
// The far limit of a range-attenuated projection lies this far before the singular plane.
constexpr float SINGULAR_MARGIN = 1e-3f;

void ProjectorBlend(int mode)
{
    switch (mode)
    {
    case 1:
    case 3: // not implemented: drawn as mode 1 (the engine warns once)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 2:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
        break;
    case 4:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    default: // the base state's blend function applies
        break;
    }
}
} // namespace

int c_RENDER_POOL::MarkSolid(const c_MATRIX* clip)
{
    int marked = 0;
    for (int i = 0; i < entryCount; ++i)
    {
        c_POOL_ENTRY& e = entries[i];
        e.PassMark = e.Solid && (!clip || IsBoxInClipVolume(e.BoxMin, e.BoxMax, *clip));
        marked += e.PassMark;
    }
    return marked;
}

namespace
{
// Common steps of both passes, around the draw of the marked entries.
template <class Draw>
void ProjectorPass(c_ENGINE_SERVICES* services, int maxLights, const c_PROJECTOR* p, GLenum target,
                   const c_MATRIX& planes, const float (*clip)[4], int clipCount, Draw&& draw)
{
    BeginApplyPass(services, maxLights, 1.0f);
    ActivePassUnit(0);
    glEnable(target);
    EnableEyeLinearTexgen(planes);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMultMatrixf(p->Matrix.m);
    glMatrixMode(GL_MODELVIEW);
    ProjectorBlend(p->BlendMode);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    EnableWorldClipPlanes(clip, clipCount);
    draw();
    DisableWorldClipPlanes(clipCount);
    EndApplyPass();
}
} // namespace

void c_RENDER_POOL::Apply2DProjector(const c_PROJECTOR* p, c_TEXMAP* texture)
{
    if (engine->RenderStage != RENDER_STAGE_PROJECTORS)
        ZV_FATAL("Invalid renderstage !");
    if (entryCount == 0 || !hasSolid)
        return;
    if (p->Type != PR_TYPE_SPOT)
        ZV_FATAL_NOMSG();
    c_MATRIX projection, view;
    engine->GetProjectorProjection(&projection, p, 0);
    engine->GetProjectorView(&view, p, 0);
    const c_MATRIX k = MatrixProduct(projection, view);
    if (MarkSolid(p->RangeAttenuated ? nullptr : &k) == 0)
        return;
    float clip[1][4];
    c_MATRIX planes;
    if (p->RangeAttenuated)
    {
        planes = AttenuationPlanes(p->Position, p->Far);
        const float limit = p->Position.z + p->Far * (1.0f - SINGULAR_MARGIN);
        clip[0][0] = 0.0f;
        clip[0][1] = 0.0f;
        clip[0][2] = -1.0f;
        clip[0][3] = limit;
    }
    else
    {
        planes = MatrixProduct(TexgenBias(), k);
        FrontPlane(clip[0], p->Position, p->Direction);
    }
    ProjectorPass(engine->GetServices(), MaxLights(), p, GL_TEXTURE_2D, planes, clip, 1,
                  [&]
                  {
                      texture->Bind();
                      DrawMarked();
                  });
}

void c_RENDER_POOL::ApplyCubeProjector(const c_PROJECTOR* p, c_TEXMAP_CUBEMAP* texture)
{
    if (engine->RenderStage != RENDER_STAGE_PROJECTORS)
        ZV_FATAL("Invalid renderstage !");
    if (entryCount == 0 || !hasSolid)
        return;
    if (p->Type != PR_TYPE_OMNI)
        ZV_FATAL_NOMSG();
    MarkSolid(nullptr);
    ProjectorPass(engine->GetServices(), MaxLights(), p, GL_TEXTURE_CUBE_MAP_ARB,
                  CubeTexgen(p->Position, p->Far), nullptr, 0,
                  [&]
                  {
                      texture->Bind();
                      DrawMarked();
                  });
}
