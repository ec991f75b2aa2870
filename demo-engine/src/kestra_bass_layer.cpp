// The BASS-shaped music layer (see kestra_bass_layer.h).
#include "kestra_bass_layer.h"
#include "kestra_local.h"

#include "hubrik.h"
#include "mixer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Maps stream and module calls onto voices of the shared mixer and keeps a list of the voices it
// opened. BASS_Init has to come first, since opening needs the mixer. Calls that take a handle
// look it up in the list, so an unknown or freed one gives 0 without reaching the mixer. BASS_Free
// empties the list and gives the mixer back.
constexpr int BYTES_PER_FRAME = 4; // 16-bit stereo
// At the 44,100 Hz named in the header, 176,400 bytes make one second.
constexpr double BYTES_PER_SECOND = ZV_MIX_RATE * (double)BYTES_PER_FRAME;

struct c_BASS_CHANNEL
{
    uint32_t voice;
    bool module;
};

// Channels are listed only while mixer is set, so a handle that Find knows also proves mixer is
// not null.
struct c_BASS_STATE
{
    zvMixer* mixer = nullptr; // between BASS_Init and BASS_Free
    std::vector<c_BASS_CHANNEL> channels;
} bass;

// The result points into the vector: it holds only until a channel is added or removed.
c_BASS_CHANNEL* Find(uint32_t handle)
{
    for (c_BASS_CHANNEL& c : bass.channels)
        if (c.voice == handle)
            return &c;
    return nullptr;
}

// The byte range [offset, offset + length) of `file` (to its end for length 0).
bool ReadRange(const char* file, uint32_t offset, uint32_t length, std::vector<uint8_t>& out)
{
    FILE* f = zvOpenFile(file, "rb");
    if (!f)
        return false;
    long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    bool ok = end >= 0 && offset <= (uint64_t)end;
    // In a file of 1,000 bytes, offset 200 with length 0 gives 800 bytes; with length 900 the
    // range would end at 1,100 and is refused.
    uint64_t size = ok ? (length ? length : (uint64_t)end - offset) : 0;
    ok = ok && offset + size <= (uint64_t)end && std::fseek(f, (long)offset, SEEK_SET) == 0;
    if (ok)
    {
        out.resize((size_t)size);
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

uint32_t Open(int mem, const char* file, uint32_t offset, uint32_t length, bool module)
{
    std::vector<uint8_t> bytes;
    if (!bass.mixer || mem || !file || !ReadRange(file, offset, length, bytes))
        return 0;
    uint32_t voice = KestraAudioOpen(bass.mixer, bytes.data(), bytes.size(), module);
    if (voice)
        bass.channels.push_back(c_BASS_CHANNEL{voice, module});
    return voice;
}

int Free(uint32_t handle)
{
    if (!Find(handle))
        return 0;
    bass.mixer->Free(handle);
    std::erase_if(bass.channels, [handle](const c_BASS_CHANNEL& c) { return c.voice == handle; });
    return 1;
}
} // namespace

namespace kbass
{
int BASS_Init(int, uint32_t, uint32_t, void*)
{
    // A second call takes no further hold on the mixer, so the single release in BASS_Free
    // balances.
    if (bass.mixer)
        return 0;
    bass.mixer = KestraAudioAcquire();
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
    // Voices are freed while the mixer is still held, because the release may destroy it.
    for (const c_BASS_CHANNEL& c : bass.channels)
        bass.mixer->Free(c.voice);
    bass.channels.clear();
    bass.mixer = nullptr;
    KestraAudioRelease();
    return 1;
}

uint32_t BASS_StreamCreateFile(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t)
{
    return Open(mem, file, offset, length, false);
}

uint32_t BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t)
{
    return Open(mem, file, offset, length, true);
}

int BASS_StreamPlay(uint32_t stream, int flush, uint32_t flags)
{
    c_BASS_CHANNEL* c = Find(stream);
    if (!c || c->module)
        return 0;
    // Set on every play, so a call without the flag ends looping requested earlier.
    bass.mixer->SetLoop(stream, (flags & BASS_SAMPLE_LOOP) ? 1 : 0);
    return bass.mixer->Play(stream, flush);
}

int BASS_MusicPlayEx(uint32_t music, uint32_t pos, int flags, int reset)
{
    c_BASS_CHANNEL* c = Find(music);
    if (!c || !c->module)
        return 0;
    bass.mixer->SetLoop(music, (flags & BASS_SAMPLE_LOOP) ? 1 : 0);
    if (!bass.mixer->Play(music, reset))
        return 0;
    // Only the low 16 bits choose the order: 0x00050002 moves to order 2. A pos of 0 skips the
    // move.
    return pos ? bass.mixer->SetModuleOrder(music, (int)(pos & 0xFFFF)) : 1;
}

int BASS_StreamFree(uint32_t stream)
{
    return Free(stream);
}

int BASS_MusicFree(uint32_t music)
{
    return Free(music);
}

int BASS_Stop(void)
{
    if (!bass.mixer)
        return 0;
    for (const c_BASS_CHANNEL& c : bass.channels)
        bass.mixer->Pause(c.voice);
    return 1;
}

int BASS_ChannelSetPosition(uint32_t handle, uint32_t pos)
{
    c_BASS_CHANNEL* c = Find(handle);
    if (!c)
        return 0;
    return c->module ? bass.mixer->SetModuleOrder(handle, (int)(pos & 0xFFFF))
                     : bass.mixer->SetPositionSeconds(handle, pos / BYTES_PER_SECOND);
}

uint32_t BASS_ChannelGetPosition(uint32_t handle)
{
    c_BASS_CHANNEL* c = Find(handle);
    if (!c)
        return 0;
    if (c->module)
    {
        int order = 0, row = 0;
        bass.mixer->ModulePosition(handle, &order, &row);
        // Order 3, row 16 is returned as 0x00100003.
        return (uint32_t)(order & 0xFFFF) | (uint32_t)(row & 0xFFFF) << 16;
    }
    return (uint32_t)((uint64_t)bass.mixer->PositionFrames(handle) * BYTES_PER_FRAME);
}
} // namespace kbass
