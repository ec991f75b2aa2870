// Private declarations of the mixer library, shared by its files.
#pragma once

#ifndef ZV_MIXER_INTERNALS
#error "mixer_local.h is private to the mixer: include mixer.h"
#endif

#include "mixer.h"

#include <memory>
#include <mutex>
#include <vector>

struct openmpt_module;

// A decoder that produces interleaved float stereo frames at ZV_MIX_RATE.
// Read and Rewind run on the audio thread: no logging, no fatal errors, no allocation beyond
// what the decoder library does itself.
class zvMixSource
{
  public:
    virtual ~zvMixSource() = default;
    // Up to `frames` frames into `out`; returns the number written, 0 at the end, -1 on an error.
    virtual int Read(float* out, int frames) = 0;
    // Back to the first frame; false when the decoder cannot seek.
    virtual bool Rewind() = 0;
    virtual bool SeekSeconds(double seconds) = 0;
    // The module player under a module source, NULL for every other source.
    virtual openmpt_module* Module() { return nullptr; }
};

// ==== mixer_decoders.cpp ====

// Decoders on files that exist (paths already resolved). NULL when the file cannot be decoded.
// zvMixOpenSndfile hands MPEG audio to zvMixOpenMpg123.
std::unique_ptr<zvMixSource> zvMixOpenSndfile(const char* path);
std::unique_ptr<zvMixSource> zvMixOpenMpg123(const char* path);
std::unique_ptr<zvMixSource> zvMixOpenModule(const char* path);

// Module details; the module player belongs to a module source and is used under the mixer lock.
int zvMixModuleChannelCount(openmpt_module* mod);
void zvMixModuleChannelVu(openmpt_module* mod, int channel, float* left, float* right);
bool zvMixModuleSetOrder(openmpt_module* mod, int order);
void zvMixModuleGetPosition(openmpt_module* mod, int* order, int* row);
void zvMixModuleSetSeparation(openmpt_module* mod, int percent);

// Whole file into float stereo at ZV_MIX_RATE (MPEG audio through libmpg123, the rest through
// libsndfile); false, with a warning logged, when it cannot be read, holds more than ten minutes of
// sound or its header claims more than the file can hold. Main thread only.
bool zvMixDecodeWhole(const char* path, std::vector<float>* stereo);

// ==== mixer_resampler.cpp ====

// Wraps a source of `rate` Hz stereo so that it reads at ZV_MIX_RATE (linear interpolation).
std::unique_ptr<zvMixSource> zvMixResample(std::unique_ptr<zvMixSource> inner, int rate);
// Converts a whole buffer of stereo frames at `rate` to ZV_MIX_RATE.
std::vector<float> zvMixResampleBuffer(const std::vector<float>& stereo, int rate);

// ==== mixer.cpp ====

struct zvMixSample
{
    uint32_t id = 0;
    std::vector<float> frames; // interleaved stereo at ZV_MIX_RATE
    int maxPlaybacks = 1;
    zvMixBusyRule rule = ZV_MIX_BUSY_REFUSE;
};

struct zvMixVoice
{
    uint32_t id = 0;
    std::unique_ptr<zvMixSource> source; // streams and modules
    const zvMixSample* sample = nullptr; // sample playbacks
    size_t samplePos = 0;                // frame index into sample->frames
    uint64_t sourcePos = 0;              // streams and modules: see zvMixer::PositionFrames
    uint64_t startedAt = 0;              // mixer frame clock when the playback started
    bool playing = false;
    bool loop = false;
    bool autoFree = false; // sample playbacks free themselves once ended
    bool ended = false;
    float volume = 1.0f;
    float pan = 0.0f;
    zvMixEndCallback endCallback = nullptr;
    void* endUser = nullptr;
    bool endOnce = false;
    bool endFired = false;
    // Level window: peaks of the last four quarters of ZV_MIX_LEVEL_FRAMES and of the one filling.
    float quarterPeak[4][2] = {};
    float fillPeak[2] = {};
    int fillFrames = 0;
    int quarter = 0;
};

struct zvMixer::State
{
    mutable std::mutex lock;
    const zvMixerPort* port = nullptr;
    std::vector<std::unique_ptr<zvMixSample>> samples;
    std::vector<std::unique_ptr<zvMixVoice>> voices;
    uint32_t lastId = 0;
    uint64_t clock = 0; // frames rendered so far
    float masterVolume = 1.0f;
    std::vector<float> mix;     // scratch of the audio thread, sized once at creation
    std::vector<float> scratch; // one voice's block

    zvMixVoice* Voice(uint32_t id) const;
    zvMixSample* Sample(uint32_t id) const;
};
