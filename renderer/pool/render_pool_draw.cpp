// The render pool's stage draws: the GL set-up of stages 1 and 2, the entry loop with its
// pass grouping and light changes, the flare draw of stage 6 and the loading of hardware lights.
#include "renderer/driver/gl_driver.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/pool/pass_batch.h"
#include "renderer/pool/pass_state.h"
#include "renderer/pool/render_pool.h"

// Ends in modelview mode with only the view loaded, so that DrawUnder can multiply each entity's
// matrix onto it and pop back to it.
void c_RENDER_POOL::LoadView(const c_VIEW& view)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMultMatrixf(view.Projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(view.View.m);
}

// Loads the entry's lights into the first slots and switches off the rest, so no light of the
// previous entry stays on: 3 lights on hardware with 8 fill slots 0 to 2 and disable 3 to 7.
void c_RENDER_POOL::SetHardwareLights(const c_POOL_ENTRY& entry)
{
    const int maxHW = MaxLights();
    for (int i = 0; i < entry.LightCount && i < maxHW; ++i)
    {
        glDriver->SetHardwareLight(entry.Lights[i], GL_LIGHT0 + i);
        glEnable(GL_LIGHT0 + i);
    }
    for (int i = entry.LightCount; i < maxHW; ++i)
        glDisable(GL_LIGHT0 + i);
}

// Draws one of the two groups. The clears come before the early return, so they happen even with
// an empty queue; lights are chosen before sorting, and sorting comes before firstBlended is read.
void c_RENDER_POOL::DrawStage()
{
    const int stage = engine->RenderStage;
    if (stage != RENDER_STAGE_SOLID && stage != RENDER_STAGE_BLENDED)
        ZV_FATAL("Invalid renderstage !");
    engine->GetServices()->RestoreBaseState();
    if (stage == RENDER_STAGE_SOLID)
    {
        // Depth is cleared in every frame, with solid entries or without: the blended entries,
        // particles and flares of a frame test against this frame's solid geometry only.
        glDepthMask(GL_TRUE);
        // glClear obeys the depth mask, which is why writes are switched on first.
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (stage == RENDER_STAGE_SOLID && engine->ClearState)
    {
        GLfloat saved[4];
        // The clear colour is GL state that other code may rely on, so it is read back and
        // restored around this one clear.
        glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
        const c_VECTOR& c = engine->ClearColor;
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(saved[0], saved[1], saved[2], saved[3]);
    }
    if (entryCount == 0 || (stage == RENDER_STAGE_SOLID && !hasSolid) ||
        (stage == RENDER_STAGE_BLENDED && !hasBlended))
        return;
    if (!lightingUpToDate)
    {
        // With lighting switched off the lists are emptied without setting lightingUpToDate, so
        // this runs again in the next stage at little cost.
        if (!engine->LightState)
            for (int i = 0; i < entryCount; ++i)
                entries[i].LightCount = 0;
        else
            UpdateLightingInformation();
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    // The flag is shared by both stages: the first one that draws sorts the whole queue, the other
    // reuses the order unless Add has run in between.
    if (needsSort)
    {
        needsSort = 0;
        Sort();
    }
    const c_VECTOR& fog = engine->FogColor;
    const GLfloat fogColour[4] = {fog.x, fog.y, fog.z, fog.w};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, engine->FogStart);
    glFogf(GL_FOG_END, engine->FogEnd);
    glFogfv(GL_FOG_COLOR, fogColour);
    // Normalising keeps lighting right when entity matrices scale the normals; it and the local
    // viewer are switched off again at the end.
    SetupPassRaster(1, 1);
    const int maxHW = MaxLights();
    DisableHardwareLights(maxHW);
    glDriver->SetHardwareLight(nullptr, GL_LIGHT0);
    // With no lights in the frame DrawEntries never touches the hardware lights, so light 0 as set
    // just above stays in force for the whole stage.
    if (lightCount == 0)
        glEnable(GL_LIGHT0);

    // Both ranges exclude their last index, so firstBlended closes the solid range and opens the
    // blended one without overlap.
    if (stage == RENDER_STAGE_SOLID)
        DrawEntries(0, firstBlended);
    else
        DrawEntries(firstBlended, entryCount);

    glDisable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    for (int i = 0; i < maxHW; ++i)
        glDisable(GL_LIGHT0 + i);
}

namespace
{
// The material calls of the stage draw.
struct c_STAGE_PASSES
{
    c_RENDER_POOL& pool;
    static int Count(c_MATERIAL_INTERFACE* m) { return m->GetNumOfPasses(); }
    static int UsesMapping2(c_MATERIAL_INTERFACE* m, int pass) { return m->PassUsesMapping2(pass); }
    // Takes its values from the key, not from an entity, because one open pass may serve several
    // entities with the same key.
    static void Begin(const c_PASS_KEY& k, int pass)
    {
        k.Material->BeginPass(pass, k.Factor, k.Alpha, k.HasColours, k.Opaque);
    }
    static void End(const c_PASS_KEY& k, int pass) { k.Material->EndPass(pass); }
    void Draw(c_MESH* mesh, c_MATERIAL_INTERFACE* m, int pass, const c_MATRIX* matrix)
    {
        pool.DrawPass(mesh, m, pass, matrix);
    }
};
} // namespace

void c_RENDER_POOL::DrawEntries(int first, int last)
{
    c_STAGE_PASSES passes{*this};
    // SameLights returns 0 for null, so the first light-affected entry always loads its lights.
    const c_POOL_ENTRY* lastLit = nullptr;
    DrawEntryPasses(*this, first, last, passes,
                    [&](const c_POOL_ENTRY& e)
                    {
                        // Entries that ignore light are skipped without changing lastLit, so lit
                        // entries on either side of them with equal lists cause one load, not two.
                        if (lightCount != 0 && e.LightAffected && !SameLights(&e, lastLit))
                        {
                            SetHardwareLights(e);
                            lastLit = &e;
                        }
                    });
}

// Draws an entity directly, without queue, culling or sorting, in the flare stage only.
void c_RENDER_POOL::DrawFlareEntity(c_ENTITY* entity)
{
    if (engine->RenderStage != RENDER_STAGE_FLARES)
        ZV_FATAL("Invalid renderstage !");
    if (!entity->Mesh)
        return;
    c_MATERIAL_INTERFACE* material = engine->GetMaterialInterface(entity->Material);
    DisableHardwareLights(MaxLights());
    const int passes = material->GetNumOfPasses();
    if (passes <= 0)
        ZV_FATAL_NOMSG();
    c_MESH* mesh = entity->Mesh;
    const int hasColours = mesh->ColorsTab != nullptr;
    // The rule of EntryOpacity, repeated because there is no pool entry here.
    const int opaque = material->UseCTable ? mesh->Opaque : 1;
    const c_MATRIX matrix = entity->Matrix;
    // The arrays are set up once for all passes, with both sets of texture coordinates, since any
    // pass may ask for the second. EndArrays must get the same mesh so that its unlock matches.
    SetupArrays(mesh, 1);
    for (int p = 0; p < passes; ++p)
    {
        // BeginPass has to come before the draw: without a colour array, DrawPass keeps the
        // current colour that the pass has set.
        material->BeginPass(p, entity->Factor, entity->AlphaFactor, hasColours, opaque);
        DrawPass(mesh, material, p, &matrix);
        material->EndPass(p);
    }
    EndArrays(mesh, 1);
}
