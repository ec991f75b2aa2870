// Draws queued entities the way the render pool's stages 1 and 2 do (solid entries, then blended;
// each through its material's pass with the arrays it asks for and the entity's matrix under the
// view), with GL_LIGHT0 as a directional light. For the level tests and benchmarks, which run
// without the render pool.
#pragma once

#include "renderer-shared/entity.h"
#include "renderer/materials/material_interface.h"
#include "renderer/materials/materials_menager.h"

#include <GL/gl.h>

#include <vector>

inline void DrawEntities(c_MATERIALS_MENAGER* manager, const std::vector<c_ENTITY*>& queued,
                         const c_MATRIX& view, const c_MATRIX& projection)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    const float direction[4] = {0.4f, -0.5f, 1.0f, 0.0f}; // world space, set under the view
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    for (int solidPass = 1; solidPass >= 0; --solidPass)
        for (c_ENTITY* e : queued)
        {
            c_MATERIAL_INTERFACE* m = manager->GetByHandle(e->Material);
            const c_MESH* mesh = e->Mesh;
            const int opaque = m->UseCTable ? mesh->Opaque : 1;
            if ((m->IsSolid(e->Factor, e->AlphaFactor) && opaque) != solidPass)
                continue;
            const int colours = mesh->ColorsTab != nullptr;
            m->BeginPass(0, e->Factor, e->AlphaFactor, colours, opaque);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(4, GL_FLOAT, 0, mesh->VertexesTab);
            if (m->PassUsesNormals(0))
            {
                glEnableClientState(GL_NORMAL_ARRAY);
                glNormalPointer(GL_FLOAT, 16, mesh->NormalsTab);
            }
            if (m->PassUsesMapping(0))
            {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(4, GL_FLOAT, 0, mesh->MappingsTab);
            }
            if (m->PassUsesColors(0) && colours)
            {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(4, GL_FLOAT, 0, mesh->ColorsTab);
            }
            glPushMatrix();
            glMultMatrixf(e->Matrix.m);
            glDrawElements(GL_TRIANGLES, mesh->NumOfFaces, GL_UNSIGNED_INT, mesh->FacesTab);
            glPopMatrix();
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
            m->EndPass(0);
        }
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_NORMALIZE);
}
