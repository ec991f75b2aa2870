// FMOD-shaped songs: one looping mixer module voice each. The first end latches the song's
// finished flag (written on the audio thread, hence atomic). Each song owns a block of real
// channel numbers from FMUSIC_CHANNEL_BASE up, one per module channel, never reused.
// Main thread only.
#include "fmod_local.h"

#include <algorithm>

namespace
{
// Compares addresses without reading through the pointer, so a stale or NULL song is simply not
// found. Songs exist only while the mixer is open, so a hit also means zvFmod.mixer can be used.
FMUSIC_MODULE* Find(const FMUSIC_MODULE* song)
{
    return zvFmodFind(zvFmod.songs, song);
}

void OnEnd(void* user, uint32_t)
{
    // Touches nothing but the atomic flag, so it needs no lock against the main thread. Repeated
    // ends just store 1 again.
    static_cast<FMUSIC_MODULE*>(user)->finished.store(1);
}
} // namespace

bool zvFmodSongLevels(int realChannel, float* left, float* right)
{
    for (const auto& s : zvFmod.songs)
    {
        // With a song based at 1008, real channel 1010 gives index 2; a number below the base
        // gives a negative index and the search goes on.
        int index = realChannel - s->channelBase;
        if (index >= 0 && index < zvFmod.mixer->ModuleChannels(s->voice))
            return zvFmod.mixer->ModuleChannelLevels(s->voice, index, left, right) != 0;
    }
    return false;
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    if (!zvFmod.mixer)
        return nullptr;
    uint32_t voice = zvFmod.mixer->OpenModule(name);
    if (!voice)
        return nullptr;
    auto song = std::make_unique<FMUSIC_MODULE>();
    song->voice = voice;
    song->channelBase = zvFmod.nextRealChannel;
    // Reserves the whole block: an 8-channel first song takes 1000 to 1007 and the next starts at
    // 1008.
    zvFmod.nextRealChannel += zvFmod.mixer->ModuleChannels(voice);
    zvFmod.mixer->SetLoop(voice, 1);
    // The callback stays installed after the first end (last argument 0), so an end after
    // FMUSIC_SetOrder has cleared the flag is seen too. Moving the unique_ptr below does not
    // change the song's address.
    zvFmod.mixer->SetEndCallback(voice, OnEnd, song.get(), 0);
    zvFmod.songs.push_back(std::move(song));
    return zvFmod.songs.back().get();
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* song)
{
    if (!Find(song))
        return 0;
    // The voice must go before the record, since OnEnd writes to the song.
    zvFmod.mixer->Free(song->voice);
    std::erase_if(zvFmod.songs, [song](const std::unique_ptr<FMUSIC_MODULE>& s) { return s.get() == song; });
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* song)
{
    return Find(song) ? static_cast<signed char>(zvFmod.mixer->Play(song->voice, 0)) : 0;
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* song)
{
    if (!Find(song))
        return 0;
    zvFmod.mixer->Pause(song->voice);
    return 1;
}

signed char FMUSIC_SetOrder(FMUSIC_MODULE* song, int order)
{
    if (!Find(song) || !zvFmod.mixer->SetModuleOrder(song->voice, order))
        return 0;
    // Cleared only after a successful move; a failed one leaves the finished state as it was.
    song->finished.store(0);
    return 1;
}

signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* song, float separation)
{
    if (!Find(song))
        return 0;
    // Adding 0.5 before the cast rounds to the nearest percent: 0.756 becomes 76.1 and is cut to
    // 76.
    zvFmod.mixer->SetModuleSeparation(song->voice,
                                      static_cast<int>(std::clamp(separation, 0.0f, 1.0f) * 100.0f + 0.5f));
    return 1;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume)
{
    if (!Find(song))
        return 0;
    // The scale here is 256, not the 255 of the software channels, so 64 gives 0.25.
    zvFmod.mixer->SetVolume(song->voice, static_cast<float>(std::clamp(volume, 0, 256)) / 256.0f);
    return 1;
}

signed char FMUSIC_IsFinished(FMUSIC_MODULE* song)
{
    return Find(song) ? static_cast<signed char>(song->finished.load()) : 0;
}

int FMUSIC_GetNumChannels(FMUSIC_MODULE* song)
{
    return Find(song) ? zvFmod.mixer->ModuleChannels(song->voice) : 0;
}

int FMUSIC_GetRealChannel(FMUSIC_MODULE* song, int index)
{
    if (!Find(song) || index < 0 || index >= zvFmod.mixer->ModuleChannels(song->voice))
        return -1;
    return song->channelBase + index;
}
