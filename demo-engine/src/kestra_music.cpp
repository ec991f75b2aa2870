// Music: one piece from the data pack, played looping through the shared mixer. An entry that
// the stream decoders read (MP3, WAV) plays as a stream, else it is tried as a tracker module.
#include "kestra_local.h"

#include "mixer.h"

namespace
{
constexpr double BYTES_PER_SECOND = ZV_MIX_RATE * 4.0; // positions count 16-bit stereo bytes

struct MusicState
{
    zvMixer* mixer = nullptr; // while the music part runs
    uint32_t voice = 0;       // the loaded piece
    bool module = false;
    int64_t position = 0; // the position set last
} music;

void FreeVoice()
{
    if (music.mixer && music.voice)
        music.mixer->Free(music.voice);
    music.voice = 0;
}
} // namespace

int MusicInit(void)
{
    if (!music.mixer)
        music.mixer = KestraAudioAcquire();
    if (!music.mixer)
    {
        KESTRA_MessageBox("Sound System: Can't initialize digital sound system");
        return 0;
    }
    return 1;
}

void MusicShutdown(void)
{
    FreeVoice();
    if (music.mixer)
        KestraAudioRelease();
    music.mixer = nullptr;
}

int KESTRA_LoadMusicFile(char* name)
{
    std::vector<uint8_t> bytes;
    if (!PackReadEntry(name, bytes))
        return 0;
    if (!music.mixer)
    {
        KESTRA_MessageBox("Sound System: Can't load the music file");
        return 0;
    }
    FreeVoice();
    music.module = false;
    music.voice = KestraAudioOpen(music.mixer, bytes.data(), bytes.size(), false);
    if (!music.voice)
    {
        music.module = true;
        music.voice = KestraAudioOpen(music.mixer, bytes.data(), bytes.size(), true);
    }
    if (!music.voice)
    {
        KESTRA_MessageBox("Sound System: Can't load the music file");
        return 0;
    }
    music.mixer->SetLoop(music.voice, 1);
    return 1;
}

int KESTRA_PlayMusic(void)
{
    if (!music.mixer || !music.voice)
        return 1;
    if (!music.mixer->Play(music.voice, 1))
    {
        KESTRA_MessageBox("Sound System: Can't play the music file");
        return 0;
    }
    return 1;
}

void KESTRA_StopMusic(void)
{
    if (music.mixer && music.voice)
        music.mixer->Pause(music.voice);
}

void KESTRA_SetMusicPosition(int64_t position)
{
    uint32_t low = (uint32_t)position; // only the low 32 bits count
    music.position = low;
    if (!music.mixer || !music.voice)
        return;
    if (music.module)
        music.mixer->SetModuleOrder(music.voice, (int)(low & 0xFFFF));
    else
        music.mixer->SetPositionSeconds(music.voice, low / BYTES_PER_SECOND);
}

int64_t KESTRA_GetMusicPosition(void)
{
    return music.position;
}
