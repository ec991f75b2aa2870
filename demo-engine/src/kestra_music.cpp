// Music: one piece from the data pack through the BASS-shaped layer. The layer reads the entry's
// own bytes (offset and size from the directory), never what follows it in the pack; an entry
// the stream decoders read (MP3, WAV) plays as a stream, else it is tried as a tracker module.
#include "kestra_bass_layer.h"
#include "kestra_local.h"

using namespace kbass;

namespace
{
constexpr uint32_t MODULE_FLAGS = 514; // as the engine has always asked for modules

struct c_MUSIC_STATE
{
    bool running = false; // between MusicInit and MusicShutdown
    uint32_t stream = 0;
    uint32_t module = 0;
} music;
} // namespace

int MusicInit(void)
{
    if (!BASS_Init(-1, 44100, 0, nullptr))
    {
        KESTRA_MessageBox("Sound System: Can't initialize digital sound system");
        return 0;
    }
    BASS_Start();
    music.running = true;
    return 1;
}

void MusicShutdown(void)
{
    if (music.module)
        BASS_MusicFree(music.module);
    if (music.stream)
        BASS_StreamFree(music.stream);
    if (music.running)
        BASS_Free();
    music = c_MUSIC_STATE{};
}

int KESTRA_LoadMusicFile(char* name)
{
    if (!PackLookup(name))
        return 0;
    const PACK_ENTRY* e = PackCurrentEntry();
    if (music.module)
        BASS_MusicFree(music.module);
    if (music.stream)
        BASS_StreamFree(music.stream);
    music.module = 0;
    // An empty entry is no music (a length of 0 would mean "to the end of the pack").
    music.stream = e->size ? BASS_StreamCreateFile(0, KESTRA_PACK_NAME, e->offset, e->size, 0) : 0;
    if (music.stream)
        return 1;
    music.module = e->size ? BASS_MusicLoad(0, KESTRA_PACK_NAME, e->offset, e->size, MODULE_FLAGS) : 0;
    if (!music.module)
    {
        KESTRA_MessageBox("Sound System: Can't load the music file");
        return 0;
    }
    return 1;
}

int KESTRA_PlayMusic(void)
{
    int ok = 1;
    if (music.stream)
        ok = BASS_StreamPlay(music.stream, 0, BASS_SAMPLE_LOOP);
    else if (music.module)
        ok = BASS_MusicPlayEx(music.module, 0, BASS_SAMPLE_LOOP, 1);
    if (!ok)
        KESTRA_MessageBox("Sound System: Can't play the music file");
    return ok;
}

void KESTRA_StopMusic(void)
{
    BASS_Stop();
}

void KESTRA_SetMusicPosition(int64_t position)
{
    BASS_ChannelSetPosition(music.stream ? music.stream : music.module, (uint32_t)position);
}

int64_t KESTRA_GetMusicPosition(void)
{
    return (int64_t)BASS_ChannelGetPosition(music.stream ? music.stream : music.module);
}
