// The shadow and projector passes' shared GL state (see pass_state.h).
#include "renderer/pool/pass_state.h"
#include "renderer/engine/engine_services.h"
#include "renderer/materials/material_interface.h"
#include "renderer/driver/driver_local.h"

namespace
{
// Sets and clears the fixed-function GL state that the shadow and projector passes share. A pass
// is opened by BeginApplyPass, adds its own textures, generated coordinates or clip planes through
// the helpers, and is closed by EndApplyPass. The state lives in the GL context, so the order of
// calls matters and the helpers act on whichever unit is active. COORDS and GENS are parallel
// tables: index i names the same coordinate in both and matches row i of a plane matrix.
const GLenum COORDS[4] = {GL_S, GL_T, GL_R, GL_Q};
const GLenum GENS[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

void MaterialColours(float ambientDiffuse, float specular, float emission, float alpha)
{
    const GLfloat a[4] = {ambientDiffuse, ambientDiffuse, ambientDiffuse, alpha};
    const GLfloat s[4] = {specular, specular, specular, alpha};
    const GLfloat e[4] = {emission, emission, emission, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, e);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
}

void NeutralUnit(int unit)
{
    ActivePassUnit(unit);
    SetEnvColour(0, 0, 0, 1);
    ApplyCombiner({GL_MODULATE, GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS_ARB, GL_SRC_COLOR, GL_MODULATE,
                   GL_TEXTURE, GL_SRC_ALPHA, GL_PREVIOUS_ARB, GL_SRC_ALPHA});
    // Setting plain modulate after the combiner makes it the mode in effect; the combiner
    // arguments apply again once a combine mode is selected.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    DisableEyeLinearTexgen();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Without this, later matrix calls would go on editing the texture matrix.
    glMatrixMode(GL_MODELVIEW);
    glTexCoord4f(0, 0, 0, 1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}
} // namespace

void ActivePassUnit(int unit)
{
    // The server unit governs bindings and environment, the client unit the texture coordinate
    // arrays; both move together so that they refer to the same unit.
    zglActiveTextureARB(GL_TEXTURE0_ARB + unit);
    zglClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void EnableEyeLinearTexgen(const c_MATRIX& planes)
{
    for (int i = 0; i < 4; ++i)
    {
        const GLfloat row[4] = {planes.At(i, 0), planes.At(i, 1), planes.At(i, 2), planes.At(i, 3)};
        glTexGeni(COORDS[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        // GL multiplies the plane by the inverse of the modelview matrix current at this call, so
        // that matrix decides which space the planes are given in.
        glTexGenfv(COORDS[i], GL_EYE_PLANE, row);
        glEnable(GENS[i]);
    }
}

void DisableEyeLinearTexgen()
{
    // These are GL's initial planes: S takes x, T takes y, and R and Q are zero.
    const GLfloat defaults[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        glTexGenfv(COORDS[i], GL_EYE_PLANE, defaults[i]);
        glDisable(GENS[i]);
    }
}

void EnableWorldClipPlanes(const float (*planes)[4], int count)
{
    for (int i = 0; i < count; ++i)
    {
        const GLdouble p[4] = {planes[i][0], planes[i][1], planes[i][2], planes[i][3]};
        // Clip planes are also transformed by the inverse modelview matrix at this call, so
        // world-space planes need the view transform alone loaded.
        glClipPlane(GL_CLIP_PLANE0 + i, p);
        glEnable(GL_CLIP_PLANE0 + i);
    }
}

void DisableWorldClipPlanes(int count)
{
    // The count must cover the planes enabled before, or the remaining ones go on clipping later
    // draws.
    for (int i = 0; i < count; ++i)
        glDisable(GL_CLIP_PLANE0 + i);
}

void SetupPassRaster(int localViewer, int normalise)
{
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Both sides of a surface are drawn; the face and winding set above matter once culling is
    // enabled.
    glDisable(GL_CULL_FACE);
    if (normalise)
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);
    const GLfloat ambient[4] = {0.33f, 0.33f, 0.33f, 1.0f};
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void DisableHardwareLights(int maxLights)
{
    for (int i = 0; i < maxLights; ++i)
        glDisable(GL_LIGHT0 + i);
    glDisable(GL_LIGHTING);
}

void BeginApplyPass(c_ENGINE_SERVICES* services, int maxLights, float materialColour)
{
    services->RestoreBaseState();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Fragments pass just where they match the depth already stored, so the pass lands on visible
    // surfaces drawn earlier. The geometry must be transformed identically, or the depths differ
    // and fragments drop out.
    glDepthFunc(GL_EQUAL);
    SetupPassRaster(0, 0);
    glNormal3f(0, 0, 1);
    glTexCoord4f(0, 0, 0, 1);
    DisableHardwareLights(maxLights);
    MaterialColours(materialColour, materialColour, materialColour, 1.0f);
}

void EndApplyPass()
{
    // Unit 1 goes first so that unit 0 is left active.
    NeutralUnit(1);
    NeutralUnit(0);
    // These are GL's default material colours.
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f},
                  zero[4] = {0, 0, 0, 1};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_ALPHA_TEST);
    glNormal3f(0, 0, 1);
    glColor4f(1, 1, 1, 1);
    glTexCoord4f(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    // Replaces the equal test, under which new geometry would fail against the cleared depth
    // buffer.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
}
