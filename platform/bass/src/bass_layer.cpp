// The BASS-shaped layer: one mixer opened on the linked port (mixer_port.h) between BASS_Init and
// BASS_Free, plus the few records that BASS keeps beside the mixer's voices (module flags, syncs).
// Main thread only; the sync procedures run on the mixer's audio thread.
#include "bass_layer.h"

#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The mixer holds a raw pointer to this record as callback data, so it must stay at one address
// and outlive the callback.
struct c_BASS_SYNC
{
    HSYNC id;
    uint32_t channel;
    SYNCPROC* proc;
    uint32_t user;
};

struct c_BASS_MUSIC
{
    HMUSIC id;
    uint32_t flags; // as loaded
};

struct c_BASS_STATE
{
    std::unique_ptr<zvMixer> mixer;
    // Each record is allocated on its own, so growth of the vector moves only the owning pointers
    // and the address held by the mixer stays valid.
    std::vector<std::unique_ptr<c_BASS_SYNC>> syncs; // a sync lives until its channel is freed
    std::vector<c_BASS_MUSIC> musics;
    // Incremented before use, so the first sync gets id 1 and 0 stays free to mean failure.
    // BASS_Free does not reset it, which keeps old ids from coming back after a new BASS_Init.
    HSYNC lastSync = 0;
} bass;

// Adapts the mixer's callback to SYNCPROC. It reads only the record passed in, not bass.syncs,
// which the main thread may be changing at the same moment.
void RunSync(void* user, uint32_t channel)
{
    const c_BASS_SYNC* s = static_cast<const c_BASS_SYNC*>(user);
    s->proc(s->id, channel, 0, s->user);
}

// Frees a stream or module voice and what refers to it. 0 when it was not one of them.
int FreeChannel(uint32_t handle)
{
    if (!bass.mixer || !bass.mixer->Exists(handle))
        return 0;
    // The voice goes first: as long as it exists it may still call RunSync with a record that the
    // next step deletes.
    bass.mixer->Free(handle);
    std::erase_if(bass.syncs,
                  [handle](const std::unique_ptr<c_BASS_SYNC>& s) { return s->channel == handle; });
    std::erase_if(bass.musics, [handle](const c_BASS_MUSIC& m) { return m.id == handle; });
    return 1;
}

// A stream or module just opened (0 when it did not) with its loop flag set.
uint32_t Opened(uint32_t handle, bool loop)
{
    // A failed open passes through as 0 without touching the mixer, so callers can wrap the open
    // call directly.
    if (handle)
        bass.mixer->SetLoop(handle, loop ? 1 : 0);
    return handle;
}

// Returns the path, or nullptr when the load must be refused. The mixer test is included, so
// callers that get a path may use bass.mixer without testing it again.
const char* FromFileOnly(int mem, const void* file, uint32_t offset, uint32_t length)
{
    if (!bass.mixer || mem || offset || length || !file)
        return nullptr;
    return static_cast<const char*>(file);
}
} // namespace

uint32_t BASS_GetVersion(void)
{
    return BASS_VERSION;
}

int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window)
{
    // A second call is refused rather than replacing the open mixer, which would drop every live
    // handle. When creation fails the pointer stays empty, so a later call can try again.
    if (bass.mixer || (device != -1 && device != 1) || freq == 0)
        return 0;
    bass.mixer = zvMixer::Create(zvMixerDefaultPort());
    return bass.mixer ? 1 : 0;
}

int BASS_Start(void)
{
    return bass.mixer ? 1 : 0;
}

int BASS_Free(void)
{
    if (!bass.mixer)
        return 0;
    bass.mixer.reset(); // stops the output before the sync records go
    bass.syncs.clear();
    bass.musics.clear();
    return 1;
}

int BASS_SetVolume(uint32_t volume)
{
    if (!bass.mixer || volume > 100)
        return 0;
    bass.mixer->SetMasterVolume(static_cast<float>(volume) / 100.0f);
    return 1;
}

HSAMPLE BASS_SampleLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t max,
                        uint32_t flags)
{
    const char* path = FromFileOnly(mem, file, offset, length);
    if (!path || max < 1 || max > 65535)
        return 0;
    // The rule is fixed at load time and applies to each later playback of this sample once `max`
    // of them are busy.
    zvMixBusyRule rule = (flags & BASS_SAMPLE_OVER_POS) ? ZV_MIX_BUSY_TAKE_LONGEST : ZV_MIX_BUSY_REFUSE;
    return bass.mixer->LoadSample(path, static_cast<int>(max), rule);
}

int BASS_SampleFree(HSAMPLE sample)
{
    if (!bass.mixer || sample == 0)
        return 0;
    bass.mixer->FreeSample(sample);
    return 1;
}

HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, uint32_t start, int freq, int volume, int pan, int loop)
{
    if (!bass.mixer || start != 0)
        return 0;
    // The default markers are tested before clamping, because -1 would otherwise clamp to 0
    // (silence) and -101 to -100 (hard left). Volume 50 gives 0.5, volume 150 gives 1.0 and pan
    // -50 gives -0.5.
    float v = volume == -1 ? 1.0f : static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    float p = pan == -101 ? 0.0f : static_cast<float>(std::clamp(pan, -100, 100)) / 100.0f;
    HCHANNEL channel = bass.mixer->PlaySample(sample, v, p);
    // Only 1 turns looping on; -1 and 0 both leave the playback as the mixer started it.
    if (channel && loop == 1)
        bass.mixer->SetLoop(channel, 1);
    return channel;
}

HSTREAM BASS_StreamCreateFile(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags)
{
    const char* path = FromFileOnly(mem, file, offset, length);
    if (!path)
        return 0;
    return Opened(bass.mixer->OpenStream(path), (flags & BASS_SAMPLE_LOOP) != 0);
}

int BASS_StreamPlay(HSTREAM stream, int flush, uint32_t flags)
{
    if (!bass.mixer)
        return 0;
    // The mixer's second argument chooses a restart (1) or going on from the current position (0).
    return bass.mixer->Play(stream, flush ? 1 : 0);
}

int BASS_StreamFree(HSTREAM stream)
{
    return FreeChannel(stream);
}

HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags)
{
    const char* path = FromFileOnly(mem, file, offset, length);
    if (!path)
        return 0;
    HMUSIC music = Opened(bass.mixer->OpenModule(path), (flags & BASS_MUSIC_LOOP) != 0);
    // Only handles recorded here are accepted by BASS_MusicPlayEx, so a stream or sample channel
    // passed there fails.
    if (music)
        bass.musics.push_back({music, flags});
    return music;
}

int BASS_MusicPlayEx(HMUSIC music, uint32_t pos, int flags, int reset)
{
    if (!bass.mixer)
        return 0;
    auto it = std::find_if(bass.musics.begin(), bass.musics.end(),
                           [music](const c_BASS_MUSIC& m) { return m.id == music; });
    if (it == bass.musics.end())
        return 0;
    // New flags replace the stored ones and take effect at once, even if the order change below
    // then fails.
    if (flags != -1)
    {
        it->flags = static_cast<uint32_t>(flags);
        bass.mixer->SetLoop(music, (it->flags & BASS_MUSIC_LOOP) ? 1 : 0);
    }
    // With `pos` 0 and no reset the module goes on from where it stopped; reset with `pos` 0 moves
    // it to order 0.
    if (reset || pos != 0)
    {
        // Only the low 16 bits select the order: 0x00100002 moves to order 2.
        if (!bass.mixer->SetModuleOrder(music, static_cast<int>(pos & 0xFFFF)))
            return 0;
    }
    return bass.mixer->Play(music, 0);
}

int BASS_MusicFree(HMUSIC music)
{
    return FreeChannel(music);
}

int BASS_ChannelPause(uint32_t handle)
{
    // Pausing a channel that is not playing reports 0, so a second pause in a row fails.
    if (!bass.mixer || !bass.mixer->IsPlaying(handle))
        return 0;
    bass.mixer->Pause(handle);
    return 1;
}

int BASS_ChannelResume(uint32_t handle)
{
    if (!bass.mixer || !bass.mixer->Exists(handle))
        return 0;
    return bass.mixer->Play(handle, 0);
}

int BASS_ChannelStop(uint32_t handle)
{
    // Unlike BASS_ChannelPause, this succeeds for a channel that exists but is already halted.
    if (!bass.mixer || !bass.mixer->Exists(handle))
        return 0;
    bass.mixer->Pause(handle);
    return 1;
}

HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint64_t param, SYNCPROC* proc, uint32_t user)
{
    // Masking out the one-time bit leaves the bare sync type to compare. All tests come before the
    // id is taken, so a refused call uses up no id.
    if (!bass.mixer || !proc || (type & ~BASS_SYNC_ONETIME) != BASS_SYNC_END || !bass.mixer->Exists(handle))
        return 0;
    auto sync = std::make_unique<c_BASS_SYNC>(c_BASS_SYNC{++bass.lastSync, handle, proc, user});
    // The mixer takes the new record (under its lock) before the one it replaces is freed, so the
    // audio thread never runs a sync that is gone.
    bass.mixer->SetEndCallback(handle, RunSync, sync.get(), (type & BASS_SYNC_ONETIME) ? 1 : 0);
    std::erase_if(bass.syncs,
                  [handle](const std::unique_ptr<c_BASS_SYNC>& s) { return s->channel == handle; });
    bass.syncs.push_back(std::move(sync));
    return bass.lastSync;
}

uint32_t BASS_ChannelGetLevel(uint32_t handle)
{
    float l = 0.0f, r = 0.0f;
    if (!bass.mixer || !bass.mixer->Levels(handle, &l, &r))
        return 0;
    // Scales a 0..1 peak to 0..128. Left 0.5 and right 1.0 give 64 and 128, packed as 0x00800040.
    uint32_t left = static_cast<uint32_t>(std::lround(l * 128.0f));
    uint32_t right = static_cast<uint32_t>(std::lround(r * 128.0f));
    return left | (right << 16);
}
