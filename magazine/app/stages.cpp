/*
 * Runs one frame of the current stage, then presents it and updates the music, whichever stage it
 * was. A stage change only sets the number, so the new stage first draws on the next call, and the
 * frame that requests quitting is still finished.
 */
#include "magazine/app/stages.h"

#include "magazine/scenes/ambient_scene.h"
#include "magazine/text_engine/buffer_swap.h"
#include "magazine/scenes/outro.h"
#include "magazine/scenes/scene_seam.h"

#include "hubrik.h"

c_STAGES::c_STAGES(c_SCENE_SEAM& seam_, c_STAGE_HOOKS& hooks_, c_AMBIENT_SCENE* ambient_, c_OUTRO* outro_)
    : seam(seam_), hooks(hooks_), ambient(ambient_), outro(outro_)
{
}

void c_STAGES::StageFrame(unsigned long t, int lastKey)
{
    switch (stage)
    {
    case 1:
        if (!outro || hooks.ShowCover(t))
        {
            // The render state is set here, ahead of the ambient scene's first Frame on the next
            // call.
            stage = 2;
            if (ambient)
                ambient->ApplyRenderState();
        }
        break;
    case 2:
        if (ambient)
            ambient->Frame(t);
        else
        {
            seam.ClearViewPort(c_VECTOR(0, 0, 0, 0));
            seam.SetBackground(0);
            seam.Render(t);
        }
        if (hooks.TextEngineFrame(int(t)))
        {
            stage = 3;
            if (ambient)
                ambient->Leave();
        }
        break;
    case 3:
        if (!outro || outro->Frame(t, lastKey, &quitRequested))
            quitRequested = 1;
        break;
    default:
        ZV_FATAL("Unknown stage !");
    }
    if (!SkipBufferSwap)
        hooks.SwapBuffers();
    hooks.MusicUpdate(int(t));
}
