// Hardware lights: an engine light record (renderer-shared/light.h) turned into OpenGL light
// parameters, with the spot exponent and cut-off held to what OpenGL accepts.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include "renderer-shared/light.h"

#include <algorithm>

namespace
{
void Put(float* out, float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void Put(float* out, const c_VECTOR& v)
{
    Put(out, v.x, v.y, v.z, v.w);
}

// Direction - Position normalised with w 0; all zero when the two points (nearly) coincide.
void SpotDirection(const c_LIGHT* light, float* out)
{
    c_VECTOR d = light->GetDirection();
    const c_VECTOR p = light->GetPosition();
    // The light's direction is stored as a target point. Example: position (0, 10, 0) and target
    // (0, 0, 0) give (0, -10, 0), normalised to (0, -1, 0).
    d = c_VECTOR(d.x - p.x, d.y - p.y, d.z - p.z, 0.0f);
    d.Normalize();
    Put(out, d);
}

void Send(GLenum id, const c_GL_LIGHT_PARAMS& p)
{
    glLightfv(id, GL_AMBIENT, p.ambient);
    glLightfv(id, GL_DIFFUSE, p.diffuse);
    glLightfv(id, GL_SPECULAR, p.specular);
    // GL transforms position and spot direction by the model-view matrix current at this call and
    // keeps the result, so later matrix changes do not move the light.
    glLightfv(id, GL_POSITION, p.position);
    glLightfv(id, GL_SPOT_DIRECTION, p.spotDirection);
    glLightf(id, GL_SPOT_EXPONENT, p.exponent);
    glLightf(id, GL_SPOT_CUTOFF, p.cutoff);
    glLightf(id, GL_CONSTANT_ATTENUATION, p.constant);
    glLightf(id, GL_LINEAR_ATTENUATION, p.linear);
    glLightf(id, GL_QUADRATIC_ATTENUATION, p.quadratic);
}
} // namespace

// Each known type sets every field, so Send passes no leftover value from an uninitialised record.
// No GL call is made here.
void ComputeLightParams(const c_LIGHT* light, c_GL_LIGHT_PARAMS* p)
{
    Put(p->ambient, light->GetAmbient());
    Put(p->diffuse, light->GetDiffuse());
    Put(p->specular, light->GetSpecular());
    const c_VECTOR pos = light->GetPosition();
    // A w of 1 makes this a light at a point; the directional case below changes it to 0.
    Put(p->position, pos.x, pos.y, pos.z, 1.0f);
    p->constant = light->ConstAtt;
    p->linear = light->LinAtt;
    p->quadratic = light->QuadAtt;
    switch (light->Type)
    {
    case LT_TYPE_OMNI:
        Put(p->spotDirection, 0, 0, -1, 0);
        p->exponent = 0.0f;
        // 180 switches the spot cone off, so the light shines all round and the spot direction has
        // no effect.
        p->cutoff = 180.0f;
        break;
    case LT_TYPE_SPOT:
        SpotDirection(light, p->spotDirection);
        // GL refuses an exponent outside 0..128 and a cut-off outside 0..90 other than 180, and
        // would keep the old value. Here 200 becomes 128, and an angle of 120 becomes 90.
        p->exponent = std::clamp(light->Exponent, 0.0f, 128.0f);
        p->cutoff = std::clamp(light->Angle, 0.0f, 90.0f);
        break;
    case LT_TYPE_SPOT90:
        SpotDirection(light, p->spotDirection);
        p->exponent = 0.0f;
        p->cutoff = 90.0f;
        break;
    case LT_TYPE_DIRECTIONAL:
        // With w 0, GL reads x, y, z as the direction towards the light and not as a place.
        // Distance then means nothing, which fits the attenuation of 1, 0, 0.
        p->position[3] = 0.0f;
        SpotDirection(light, p->spotDirection);
        p->exponent = 0.0f;
        p->cutoff = 180.0f;
        p->constant = 1.0f;
        p->linear = 0.0f;
        p->quadratic = 0.0f;
        break;
    default:
        ZV_FATAL("Unknown light type !");
    }
}

// In GL's defaults light 0 is white and the others are black, so the index decides diffuse and
// specular.
void DefaultLightParams(int index, c_GL_LIGHT_PARAMS* p)
{
    const float on = index == 0 ? 1.0f : 0.0f;
    Put(p->ambient, 0, 0, 0, 1);
    Put(p->diffuse, on, on, on, 1);
    Put(p->specular, on, on, on, 1);
    Put(p->position, 0, 0, 1, 0);
    Put(p->spotDirection, 0, 0, -1, 0);
    p->exponent = 0.0f;
    p->cutoff = 180.0f;
    p->constant = 1.0f;
    p->linear = 0.0f;
    p->quadratic = 0.0f;
}

void c_GLDRIVER::SetHardwareLight(const c_LIGHT* light, GLenum id)
{
    // With maxLights 8 the valid ids run from GL_LIGHT0 to GL_LIGHT0 + 7.
    if (id < GL_LIGHT0 || id >= GLenum(GL_LIGHT0 + maxLights))
        ZV_FATAL("Invalid light ID !");
    ZV_CHECK_GL();
    c_GL_LIGHT_PARAMS p;
    if (light)
    {
        ComputeLightParams(light, &p);
        Send(id, p);
    }
    else
    {
        // The default position must not be transformed by whatever matrices are current.
        DefaultLightParams(int(id - GL_LIGHT0), &p);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        Send(id, p);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        // This branch leaves GL_MODELVIEW as the matrix mode, whatever was current before.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    ZV_CHECK_GL();
}
