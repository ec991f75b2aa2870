// How an entry's mesh reaches GL: the EXT vertex arrays pointed at the mesh tables in place
// (16-byte stride), locked around all the passes of one entity where the memory place allows,
// the draw under the entity's matrix with the arrays a pass asks for, and the neutral client
// state afterwards.
#include "renderer/driver/vertex_memory.h"
#include "renderer/engine/render_engine.h"
#include "renderer/materials/material_interface.h"
#include "renderer/pool/render_pool.h"
#include "renderer/driver/driver_local.h"

namespace
{
const GLsizei STRIDE = 16;

void NeutralTexCoords(int unit)
{
    zglActiveTextureARB(GL_TEXTURE0_ARB + unit);
    zglClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoord4f(0, 0, 0, 1);
}

void EnableTexCoords(int unit)
{
    zglActiveTextureARB(GL_TEXTURE0_ARB + unit);
    zglClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ActivateUnit0()
{
    zglActiveTextureARB(GL_TEXTURE0_ARB);
    zglClientActiveTextureARB(GL_TEXTURE0_ARB);
}

// materialColour: the current colour belongs to the open material pass (an unlit pass draws the
// colour its BeginPass set), so without the colour array it is left as it is; else white.
void DrawMesh(const c_MESH* mesh, int colours, int normals, int mapping, int mapping2, int materialColour)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    if (colours && mesh->ColorsTab)
        glEnableClientState(GL_COLOR_ARRAY);
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
        if (!materialColour)
            glColor4f(1, 1, 1, 1);
    }
    if (normals)
        glEnableClientState(GL_NORMAL_ARRAY);
    else
    {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 1);
    }
    if (!mapping || !mesh->MappingsTab)
    {
        NeutralTexCoords(0);
        NeutralTexCoords(1);
    }
    else if (mapping2)
    {
        EnableTexCoords(0);
        EnableTexCoords(1);
    }
    else
    {
        NeutralTexCoords(1);
        EnableTexCoords(0);
    }
    ActivateUnit0();
    if (MeshHasFaceTable(mesh))
        glDrawElements(GL_TRIANGLES, mesh->NumOfFaces, GL_UNSIGNED_INT, mesh->FacesTab);
    else
        glDrawArrays(GL_TRIANGLES, 0, mesh->NumOfVertexes);
}

void DrawUnder(const c_MESH* mesh, const c_MATRIX* matrix, int colours, int normals, int mapping,
               int mapping2, int materialColour)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(matrix->m);
    DrawMesh(mesh, colours, normals, mapping, mapping2, materialColour);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
} // namespace

int ArraysAreLocked(int rendererType, int allocPlace, int vramInUse, int varInUse)
{
    if (rendererType == HW_TYPE_GENERIC || rendererType == HW_TYPE_ATI)
        return 1;
    if (rendererType != HW_TYPE_NVIDIA)
        return -1;
    switch (allocPlace)
    {
    case ALLOC_RAM:
        return 1;
    case ALLOC_VRAM:
        return !vramInUse;
    case ALLOC_AGP:
        return !varInUse;
    default:
        return 0;
    }
}

namespace
{
int LockedFor(int type, const c_MESH* mesh, c_VERTEX_ALLOCATOR* memory)
{
    const int locked = ArraysAreLocked(type, mesh->AllocPlace, memory->IsVRAMInUse(), memory->IsVARInUse());
    if (locked < 0)
        ZV_FATAL("Unsupported renderer type !");
    return locked;
}
} // namespace

void c_RENDER_POOL::SetupArrays(c_MESH* mesh, int mapping2)
{
    const int limit = engine->GetServices()->GetVertexArrayRangeLimit();
    const int n = mesh->NumOfVertexes;
    if (n > limit)
        ZV_LOG("WARNING::Mesh have [%i] vertexes, this HW has [%i] vertexes per mesh limit !", n, limit);
    zglVertexPointerEXT(3, GL_FLOAT, STRIDE, n, mesh->VertexesTab);
    zglNormalPointerEXT(GL_FLOAT, STRIDE, n, mesh->NormalsTab);
    if (mesh->ColorsTab)
        zglColorPointerEXT(4, GL_FLOAT, 0, n, mesh->ColorsTab);
    if (mesh->MappingsTab)
    {
        if (!mapping2)
            zglTexCoordPointerEXT(2, GL_FLOAT, STRIDE, n, mesh->MappingsTab);
        else
        {
            ActivateUnit0();
            zglTexCoordPointerEXT(2, GL_FLOAT, STRIDE, n, mesh->MappingsTab);
            zglActiveTextureARB(GL_TEXTURE1_ARB);
            zglClientActiveTextureARB(GL_TEXTURE1_ARB);
            zglTexCoordPointerEXT(2, GL_FLOAT, STRIDE, n, mesh->MappingsTab + 2);
            ActivateUnit0();
        }
    }
    const int type = RendererType();
    if (type == HW_TYPE_NVIDIA)
        engine->vertexAllocator->CheckPlace(mesh->AllocPlace);
    if (!LockedFor(type, mesh, engine->vertexAllocator))
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (mesh->ColorsTab)
        glEnableClientState(GL_COLOR_ARRAY);
    if (mesh->MappingsTab)
    {
        EnableTexCoords(0);
        if (mapping2)
            EnableTexCoords(1);
        ActivateUnit0();
    }
    zglLockArraysEXT(0, n);
}

void c_RENDER_POOL::EndArrays(c_MESH* mesh, int)
{
    const int type = RendererType();
    if (type == HW_TYPE_NVIDIA)
        EmptyFunctionOneArg(mesh->AllocPlace);
    if (LockedFor(type, mesh, engine->vertexAllocator))
        zglUnlockArraysEXT();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    NeutralTexCoords(0);
    NeutralTexCoords(1);
    ActivateUnit0();
    // The current colour is left alone: a material pass may stay open over the next entities and
    // owns it until its EndPass, which (like the apply passes' end) brings back white.
    glNormal3f(0, 0, 1);
    glTexCoord4f(0, 0, 0, 1);
}

void c_RENDER_POOL::DrawPass(c_MESH* mesh, c_MATERIAL_INTERFACE* material, int pass, const c_MATRIX* matrix)
{
    DrawUnder(mesh, matrix, material->PassUsesColors(pass), material->PassUsesNormals(pass),
              material->PassUsesMapping(pass), material->PassUsesMapping2(pass), 1);
}

void c_RENDER_POOL::DrawShadowPass(c_MESH* mesh, c_MATERIAL_INTERFACE* material, int pass,
                                   const c_MATRIX* matrix)
{
    DrawUnder(mesh, matrix, material->ShadowPassUsesColors(pass), material->ShadowPassUsesNormals(pass),
              material->ShadowPassUsesMapping(pass), material->ShadowPassUsesMapping2(pass), 0);
}

void c_RENDER_POOL::DrawPlain(c_MESH* mesh, const c_MATRIX* matrix)
{
    DrawUnder(mesh, matrix, 0, 0, 0, 0, 0);
}
