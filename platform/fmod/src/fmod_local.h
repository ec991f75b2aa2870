// Private state of the FMOD-shaped layer, shared by its files.
#pragma once

#ifndef ZV_FMOD_INTERNALS
#error "fmod_local.h is private to the FMOD layer: include fmod_layer.h"
#endif

#include "fmod_layer.h"
#include "mixer.h"

#include <atomic>
#include <memory>
#include <vector>

struct FSOUND_SAMPLE
{
    uint32_t id; // mixer sample
    bool loop;
};

struct FSOUND_STREAM
{
    uint32_t voice = 0;
    int channel = -1; // where it last played, -1 when it has not
    FSOUND_STREAMCALLBACK endCallback = nullptr;
    int endParam = 0;
};

struct FMUSIC_MODULE
{
    uint32_t voice = 0;
    int channelBase = 0;          // real channel number of module channel 0
    std::atomic<int> finished{0}; // set on the audio thread
};

struct c_FMOD_CHANNEL
{
    uint32_t voice = 0; // what plays (or last played) here
    FSOUND_STREAM* stream = nullptr;
    int volume = 255;           // 0..255
    int pan = FSOUND_STEREOPAN; // 0..255 or FSOUND_STEREOPAN
};

struct c_FMOD_STATE
{
    std::unique_ptr<zvMixer> mixer;
    std::vector<c_FMOD_CHANNEL> channels;
    std::vector<std::unique_ptr<FSOUND_SAMPLE>> samples;
    std::vector<std::unique_ptr<FSOUND_STREAM>> streams;
    std::vector<std::unique_ptr<FMUSIC_MODULE>> songs;
    int nextRealChannel = FMUSIC_CHANNEL_BASE;
};

extern c_FMOD_STATE zvFmod;

// The record of `list` at `p`, NULL when `p` is not one of them (callers may pass anything).
template <class T> T* zvFmodFind(const std::vector<std::unique_ptr<T>>& list, const T* p)
{
    for (const auto& item : list)
        if (item.get() == p && p)
            return item.get();
    return nullptr;
}

// ==== fmod_sound.cpp ====
// The channel `channel` names, or the first free one for FSOUND_FREE; -1 when there is none.
int zvFmodPickChannel(int channel);
// Stops what plays on a channel (a sample playback ends; a stream halts and keeps its position).
void zvFmodClearChannel(int channel);
// Gives a voice the channel's volume and pan.
void zvFmodApplyChannel(int channel);
// ==== fmod_music.cpp ====
// Module channel levels by real channel number; false when no song owns the number.
bool zvFmodSongLevels(int realChannel, float* left, float* right);
