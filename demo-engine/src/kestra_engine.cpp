// Start and shutdown of the engine's parts, and the exports that do nothing. The flags of every
// part started are kept together (a second KESTRA_InitializeKestra adds to them), so a shutdown
// releases exactly what runs; each part forgets what it released, so a second shutdown is safe.
#include "kestra_local.h"

namespace
{
long started = 0; // the flags of the parts now running
} // namespace

long KestraInitFlags(void)
{
    return started;
}

int KESTRA_InitializeKestra(long flags)
{
    if ((flags & KESTRA_INIT_MUSIC) && !(started & KESTRA_INIT_MUSIC))
    {
        if (!MusicInit())
            return 0;
        started |= KESTRA_INIT_MUSIC;
    }
    if ((flags & KESTRA_INIT_PACK) && !(started & KESTRA_INIT_PACK))
    {
        if (!PackOpen())
            return 0;
        started |= KESTRA_INIT_PACK;
    }
    if ((flags & KESTRA_INIT_SOUND) && !(started & KESTRA_INIT_SOUND))
    {
        if (!SoundInit())
            return 0;
        started |= KESTRA_INIT_SOUND;
    }
    if (flags & KESTRA_INIT_TIMER)
    {
        KestraTimerQueryFrequency();
        started |= KESTRA_INIT_TIMER;
    }
    return 1;
}

void KESTRA_DeInitializeKestra(void)
{
    if (started & KESTRA_INIT_MUSIC)
        MusicShutdown();
    if (started & KESTRA_INIT_PACK)
        PackClose();
    if (started & KESTRA_INIT_SOUND)
        SoundShutdown();
    started = 0;
    SceneListShutdown();
    TextureShutdown();
}

int KESTRA_InitializeParticleSystem(void)
{
    return 1;
}

void KESTRA_DeInitializeParticleSystem(void) {}

void KESTRA_RenderParticle(void) {}

void KESTRA_AddSceneToTrack(float, float, unsigned long) {}

unsigned long KESTRA_PlayTrack(void)
{
    return 0;
}
