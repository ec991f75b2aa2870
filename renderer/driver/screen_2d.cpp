// The flat 2D set-up of the GUI and the fonts.
#include "renderer/driver/screen_2d.h"

#include "renderer/driver/gl_driver.h"

void LoadScreenProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    // GL applies the last call first: y becomes y - 1, then 1 - y, so 0 lands at the top and 0.25
    // at 0.75.
    glScalef(1, -1, 1);
    glTranslatef(0, -1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetupTexturedScreen2D()
{
    // Comes first, since the calls below depart from the base state.
    c_GLDRIVER::RestoreBaseState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    LoadScreenProjection();
}
