// The one software mixer under the BASS-shaped and FMOD-shaped layers: 44,100 Hz, 16-bit stereo
// out through a port (mixer_port.h). It plays
//   - samples: WAV files decoded whole at load (libsndfile), with a limit of simultaneous playbacks;
//   - streams: MP3 (libmpg123) or WAV (libsndfile) files decoded while they play;
//   - modules: XM, MOD, IT, S3M and the other formats libopenmpt reads.
// Files at another rate are resampled to 44,100 Hz.
//
// Voices and samples are named by ids: non-zero, increasing, never reused within one mixer.
// An id that is unknown or freed is "not there": calls on it return 0 or do nothing.
//
// Threads: every method is called from one main thread and locks the mixer's state; the port's
// thread runs Render under the same lock. The audio thread never logs and never ends the process:
// a decode error just ends that voice. End callbacks run on the audio thread with the mixer locked
// and must only record the event (set a flag); they must not call the mixer.
#pragma once

#include "mixer_port.h"

#include <cstdint>
#include <memory>
#include <string>

// Called once each time a voice reaches its end (or only the first time, see SetEndCallback).
using zvMixEndCallback = void (*)(void* user, uint32_t voice);

constexpr int ZV_MIX_RATE = 44100;       // output frames per second
constexpr int ZV_MIX_LEVEL_FRAMES = 884; // levels are peaks over the last 884 frames (about 20 ms)

// How a sample behaves when all its playbacks are busy.
enum zvMixBusyRule
{
    ZV_MIX_BUSY_REFUSE = 0,       // PlaySample returns 0
    ZV_MIX_BUSY_TAKE_LONGEST = 1, // the playback that has run longest starts over as the new one
};

class zvMixer
{
  public:
    // Opens `port` at ZV_MIX_RATE; Create returns NULL when the port cannot be opened.
    // At most one mixer may hold a port at a time.
    static std::unique_ptr<zvMixer> Create(const zvMixerPort* port);
    // Opens `port` and closes it again: true when output can be opened now, else false with the
    // port's reason in `why`. The sound layers create their mixer inside their init calls, so a
    // caller that must not end the run for want of a device asks here first.
    static bool CanOpen(const zvMixerPort* port, std::string* why);
    ~zvMixer(); // closes the port, then frees every voice and sample

    zvMixer(const zvMixer&) = delete;
    zvMixer& operator=(const zvMixer&) = delete;

    // 0..1, applied to the whole output after the voice levels are measured.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // ---- samples ----
    // Decodes a WAV (or any file libsndfile reads; MP3 content through libmpg123) whole. 0, with a
    // "WARNING::Mixer" line naming the file, when it cannot be read, lasts more than ten minutes or
    // its header claims more frames than the file can hold (checked before anything is allocated).
    uint32_t LoadSample(const char* path, int maxPlaybacks, zvMixBusyRule rule);
    // Stops its playbacks and frees it.
    void FreeSample(uint32_t sample);
    // Starts a new playback voice of `sample` at `volume` 0..1 and `pan` -1 (left) .. 1 (right).
    // The voice frees itself when it ends. Returns its id, or 0 when the sample is not there or
    // every allowed playback is busy under ZV_MIX_BUSY_REFUSE.
    uint32_t PlaySample(uint32_t sample, float volume, float pan);

    // ---- streams and modules: opened stopped, at their start ----
    // MP3 by libmpg123 when the name ends in ".mp3" (any case) or the file starts like MPEG audio,
    // else libsndfile. 0 on failure.
    uint32_t OpenStream(const char* path);
    // Any module format libopenmpt reads. 0 on failure.
    uint32_t OpenModule(const char* path);

    // ---- any voice ----
    // Starts or continues playing; with fromStart the voice first goes back to its beginning
    // (a module to order 0, row 0). 0 when the voice is not there.
    int Play(uint32_t voice, int fromStart);
    // Halts a voice and keeps its position.
    void Pause(uint32_t voice);
    // Stops and frees a voice.
    void Free(uint32_t voice);
    // With loop set, a voice that reaches its end starts over (after its end callback); else it
    // stops there. Voices open with looping off.
    void SetLoop(uint32_t voice, int loop);
    // `once` set: the callback runs only the first time the voice reaches its end.
    void SetEndCallback(uint32_t voice, zvMixEndCallback callback, void* user, int once);
    void SetVolume(uint32_t voice, float volume); // 0..1
    // -1 (left) .. 1 (right); 0 keeps both sides at full volume.
    void SetPan(uint32_t voice, float pan);
    // Streams only: moves to `seconds` from the start. 0 when not possible.
    int SetPositionSeconds(uint32_t voice, double seconds);
    // Where the output has got to in the voice: the frame it was last placed at (its start when
    // opened, started from the beginning or looped back; `seconds` x ZV_MIX_RATE after
    // SetPositionSeconds; 0 after SetModuleOrder) plus the frames of it mixed since. -1 when the
    // voice is not there.
    int64_t PositionFrames(uint32_t voice) const;
    // 1 while the voice is playing (not paused, stopped or ended).
    int IsPlaying(uint32_t voice) const;
    int Exists(uint32_t voice) const;
    // Peak of each side over about the last 20 ms of the voice's output after its volume and
    // pan, 0..1. Both 0 for a voice that does not play. Returns 0 when the voice is not there.
    int Levels(uint32_t voice, float* left, float* right) const;

    // ---- modules only ----
    int ModuleChannels(uint32_t voice) const; // 0 when not a module
    // Level of one pattern channel of the module, 0..1, as the module player measures it.
    int ModuleChannelLevels(uint32_t voice, int channel, float* left, float* right) const;
    int SetModuleOrder(uint32_t voice, int order);
    // The order and row the module player has reached. 0 when not a module.
    int ModulePosition(uint32_t voice, int* order, int* row) const;
    // Stereo separation of the module's channels in percent (100 as authored, 0 mono).
    void SetModuleSeparation(uint32_t voice, int percent);

    // Mixes `frames` frames into `out` (2 x int16 per frame). The port's pull function.
    void Render(int16_t* out, int frames);

    struct State; // mixer_local.h

  private:
    zvMixer();
    std::unique_ptr<State> state;
};
