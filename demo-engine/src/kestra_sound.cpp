// Sound effects: named WAV segments from the data pack (or from files when the pack is not
// open), each played by the shared mixer, optionally looping, and stopped by name. The list is
// newest first and knows each sound by the caller's name pointer.
#include "kestra_local.h"

#include "hubrik.h"
#include "mixer.h"

#include <cstring>

namespace
{
struct SoundNode
{
    const char* name;   // the caller's string
    uint32_t sample;    // the mixer's sample
    uint32_t voice = 0; // its playback, while one runs
};

struct SoundState
{
    zvMixer* mixer = nullptr;
    std::vector<SoundNode> sounds;
} sound;

SoundNode* Find(const char* name)
{
    for (SoundNode& s : sound.sounds)
        if (name && std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}
} // namespace

int SoundInit(void)
{
    if (!sound.mixer)
        sound.mixer = KestraAudioAcquire();
    if (!sound.mixer)
    {
        KESTRA_MessageBox("Sound System: %s", "No sound output device is available");
        return 0;
    }
    return 1;
}

void SoundShutdown(void)
{
    if (sound.mixer)
    {
        for (const SoundNode& s : sound.sounds)
            sound.mixer->FreeSample(s.sample);
        KestraAudioRelease();
    }
    sound.sounds.clear();
    sound.mixer = nullptr;
}

int KESTRA_LoadSound(char* name)
{
    if (!name)
        return 0;
    if (Find(name))
        return 1;
    if (!sound.mixer)
    {
        KESTRA_MessageBox("Sound System: %s", "The sound system is not initialized");
        return 0;
    }
    uint32_t sample = 0;
    if (PackIsOpen())
    {
        std::vector<uint8_t> bytes;
        if (!PackReadEntry(name, bytes))
            return 0;
        sample = KestraAudioLoadSample(sound.mixer, bytes.data(), bytes.size());
    }
    else
    {
        char path[ZV_NAME_SIZE];
        if (zvResolvePath(name, path, sizeof path))
            sample = sound.mixer->LoadSample(path, 64, ZV_MIX_BUSY_TAKE_LONGEST);
    }
    if (!sample)
    {
        KESTRA_MessageBox("Sound System: %s", "Invalid or unsupported sound file");
        return 0;
    }
    sound.sounds.insert(sound.sounds.begin(), SoundNode{name, sample});
    return 1;
}

void KESTRA_PlaySound(char* name, bool loop)
{
    SoundNode* s = Find(name);
    if (!s)
        return;
    s->voice = sound.mixer->PlaySample(s->sample, 1.0f, 0.0f);
    if (s->voice && loop)
        sound.mixer->SetLoop(s->voice, 1);
}

void KESTRA_StopSound(char* name)
{
    SoundNode* s = Find(name);
    if (!s || !s->voice)
        return;
    sound.mixer->Free(s->voice);
    s->voice = 0;
}
