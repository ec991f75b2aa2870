// The level code's calls into the render engine.
#include "renderer/level/level_engine.h"
#include "renderer/engine/render_engine.h"

void LevelFilePath(const c_RENDER_ENGINE* engine, const char* name, char (&out)[ZV_NAME_SIZE])
{
    char folder[ZV_NAME_SIZE];
    zvJoinName(folder, sizeof folder, "data/scenes/", engine->LevelDirectory);
    zvJoinName(out, sizeof out, folder, name);
}

int LevelBoxVisible(const c_RENDER_ENGINE* engine, const c_VECTOR& boxMin, const c_VECTOR& boxMax)
{
    const c_MATRIX& k = engine->Camera.Clip;
    int all = 63;
    for (int corner = 0; corner < 8; ++corner)
    {
        const c_VECTOR p((corner & 1) ? boxMax.x : boxMin.x, (corner & 2) ? boxMax.y : boxMin.y,
                         (corner & 4) ? boxMax.z : boxMin.z, 1.0f);
        c_VECTOR c;
        k.TransformPoint(&p, &c);
        int code = 0;
        code |= c.x > c.w ? 1 : 0;
        code |= c.x < -c.w ? 2 : 0;
        code |= c.y > c.w ? 4 : 0;
        code |= c.y < -c.w ? 8 : 0;
        code |= c.z > c.w ? 16 : 0;
        code |= c.z < -c.w ? 32 : 0;
        all &= code;
        if (!all)
            return 1;
    }
    return 0;
}

c_VECTOR LevelEyePosition(const c_RENDER_ENGINE* engine)
{
    // The view is a rotation R and a translation t: the eye is -Rᵀ t.
    const c_MATRIX& v = engine->Camera.View;
    c_VECTOR eye;
    eye.x = -(v.At(0, 0) * v.m[12] + v.At(1, 0) * v.m[13] + v.At(2, 0) * v.m[14]);
    eye.y = -(v.At(0, 1) * v.m[12] + v.At(1, 1) * v.m[13] + v.At(2, 1) * v.m[14]);
    eye.z = -(v.At(0, 2) * v.m[12] + v.At(1, 2) * v.m[13] + v.At(2, 2) * v.m[14]);
    eye.w = 1.0f;
    return eye;
}

void LevelQueueVisible(c_RENDER_ENGINE* engine, c_ENTITY* entity)
{
    engine->GetServices()->PoolAdd(entity, 1, 0);
}

void LevelProgress(c_RENDER_ENGINE* engine, const char* text, int replace)
{
    engine->GetServices()->ShowLoadingProgress(text, replace);
}
