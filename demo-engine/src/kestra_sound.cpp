// Sound effects: named WAV segments from the data pack (or from files when the pack is not
// open) through the DirectMusic-shaped layer, played once or looping and stopped by name. The
// list is newest first and knows each sound by the caller's name pointer.
#include "kestra_dmusic_layer.h"
#include "kestra_local.h"

#include <cstring>

namespace
{
struct SOUND_NODE
{
    const char* name; // the caller's string
    std::unique_ptr<c_DM_SEGMENT> segment;
};

struct c_SOUND_STATE
{
    std::unique_ptr<c_DM_PERFORMANCE> performance;
    std::unique_ptr<c_DM_LOADER> loader;
    std::vector<SOUND_NODE> sounds; // newest first
} sound;

SOUND_NODE* Find(const char* name)
{
    for (SOUND_NODE& s : sound.sounds)
        if (name && std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

int Fail(zvDmResult result)
{
    KESTRA_MessageBox("Sound System: %s", zvDmErrorText(result));
    return 0;
}
} // namespace

int SoundInit(void)
{
    if (sound.performance)
        return 1;
    auto performance = std::make_unique<c_DM_PERFORMANCE>();
    if (zvDmResult r = performance->InitAudio(); r != ZV_DM_OK)
        return Fail(r);
    sound.loader = std::make_unique<c_DM_LOADER>(*performance);
    sound.performance = std::move(performance);
    return 1;
}

void SoundShutdown(void)
{
    if (sound.performance)
        sound.performance->Stop(nullptr);
    sound.sounds.clear(); // the segments give their samples back to the mixer
    sound.loader.reset();
    if (sound.performance)
        sound.performance->CloseDown();
    sound.performance.reset();
}

int KESTRA_LoadSound(char* name)
{
    if (!name)
        return 0;
    if (Find(name))
        return 1;
    if (!sound.loader)
        return Fail(ZV_DM_E_NOT_INIT);
    std::unique_ptr<c_DM_SEGMENT> segment;
    zvDmResult r;
    if (PackIsOpen())
    {
        std::vector<uint8_t> bytes;
        if (!PackReadEntry(name, bytes))
            return 0;
        r = sound.loader->GetObject(c_DM_OBJECT_DESC{bytes.data(), (int64_t)bytes.size()}, segment);
    }
    else
        r = sound.loader->LoadObjectFromFile(name, segment);
    if (r == ZV_DM_OK)
        r = segment->Download(sound.performance.get());
    if (r != ZV_DM_OK)
        return Fail(r);
    sound.sounds.insert(sound.sounds.begin(), SOUND_NODE{name, std::move(segment)});
    return 1;
}

void KESTRA_PlaySound(char* name, bool loop)
{
    SOUND_NODE* s = Find(name);
    if (!s)
        return;
    if (loop)
        s->segment->SetRepeats(ZV_DM_SEG_REPEAT_INFINITE);
    sound.performance->PlaySegmentEx(s->segment.get());
}

void KESTRA_StopSound(char* name)
{
    if (SOUND_NODE* s = Find(name))
        sound.performance->Stop(s->segment.get());
}
