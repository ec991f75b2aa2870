// The level code's calls into the render engine.
#include "renderer/level/level_engine.h"
#include "renderer/engine/render_engine.h"

void LevelFilePath(const c_RENDER_ENGINE* engine, const char* name, char (&out)[ZV_NAME_SIZE])
{
    char folder[ZV_NAME_SIZE];
    // The folder is joined first in a buffer of its own, so a level directory that is too long
    // already fails here, before the name is added.
    zvJoinName(folder, sizeof folder, "data/scenes/", engine->LevelDirectory);
    zvJoinName(out, sizeof out, folder, name);
}

int LevelBoxVisible(const c_RENDER_ENGINE* engine, const c_VECTOR& boxMin, const c_VECTOR& boxMax)
{
    return engine->IsBoxVisible(&boxMin, &boxMax, nullptr);
}

c_VECTOR LevelEyePosition(const c_RENDER_ENGINE* engine)
{
    // Returned by value: the caller's copy does not follow later changes of the view.
    return engine->CurrentView.Eye;
}

void LevelQueueVisible(c_RENDER_ENGINE* engine, c_ENTITY* entity)
{
    // No visibility test happens here; callers check with LevelBoxVisible first.
    engine->GetServices()->PoolAdd(entity, 1, 0);
}

void LevelProgress(c_RENDER_ENGINE* engine, const char* text, int replace)
{
    engine->GetServices()->ShowLoadingProgress(text, replace);
}
