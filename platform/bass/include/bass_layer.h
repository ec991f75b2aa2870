// A BASS-shaped sound interface over the project's mixer: the calls that the magazine's BASS
// back-end makes, with the meanings it relies on. Written for this project; it covers only
// playback from files on the default device.
//
// Handles are non-zero ids, never reused in a run; 0 means failure. Samples, sample channels,
// streams and modules share one id space, so a handle of one kind is never taken for another.
// Every call comes from the main thread. Sync procedures run on the audio thread and must only
// record the event.
#pragma once

#include <cstdint>

typedef uint32_t HSAMPLE;  // a sample loaded from a file
typedef uint32_t HCHANNEL; // one playback of a sample
typedef uint32_t HSTREAM;  // a file stream (MP3, WAV)
typedef uint32_t HMUSIC;   // a tracker module
typedef uint32_t HSYNC;

extern "C" {

enum
{
    BASS_VERSION = 0x20001, // what BASS_GetVersion reports: version 1.2 of this interface

    BASS_SAMPLE_LOOP = 4, // streams and modules: start over at the end
    BASS_MUSIC_RAMPS = 2, // modules: sensitive volume ramping (the player always ramps)
    BASS_MUSIC_LOOP = BASS_SAMPLE_LOOP,
    BASS_SAMPLE_OVER_POS =
        0x20000, // samples: when all playbacks are busy, the longest-running one is taken over

    BASS_SYNC_END = 2, // sync type: the channel reached its end
};
#define BASS_SYNC_ONETIME 0x80000000u // sync flag: call the procedure only the first time

// (sync handle, channel it was set on, data (0 for an end), the user value given)
typedef void SYNCPROC(HSYNC handle, uint32_t channel, uint32_t data, uint32_t user);

uint32_t BASS_GetVersion(void);
// Opens the default output (device -1 or 1) at `freq` (the mixer always runs at 44,100 Hz).
// `window` is accepted and unused. 0 when already open or no output can be opened.
int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window);
int BASS_Start(void); // 1 when initialised: output runs from BASS_Init on
// Stops everything, frees every sample, stream and module, and closes the output.
int BASS_Free(void);
// Master volume 0..100; 0 for a value above 100 or before BASS_Init.
int BASS_SetVolume(uint32_t volume);

// From a file only (`mem` 0, `offset` and `length` 0). `max` simultaneous playbacks (1..65535).
HSAMPLE BASS_SampleLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t max,
                        uint32_t flags);
int BASS_SampleFree(HSAMPLE sample);
// Starts a playback from the start (`start` 0). freq -1, volume -1, pan -101 and loop -1 keep the
// sample's defaults (its own rate, full volume, centre, no loop); volume is 0..100, pan -100..100.
// 0 when every playback is busy and the sample was not loaded with BASS_SAMPLE_OVER_POS.
HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, uint32_t start, int freq, int volume, int pan, int loop);

// MP3 (by extension) or WAV. The stream opens stopped at its start.
HSTREAM BASS_StreamCreateFile(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
// flush set: from the start; else on from where it is.
int BASS_StreamPlay(HSTREAM stream, int flush, uint32_t flags);
int BASS_StreamFree(HSTREAM stream);

// Any module format the mixer reads. Opens stopped at order 0.
HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
// Plays from order `pos`; flags -1 keeps the flags given at load; reset set: from the start.
int BASS_MusicPlayEx(HMUSIC music, uint32_t pos, int flags, int reset);
int BASS_MusicFree(HMUSIC music);

// Any channel: a stream, a module or a sample playback.
int BASS_ChannelPause(uint32_t handle);  // halts, keeping the position
int BASS_ChannelResume(uint32_t handle); // continues after BASS_ChannelPause
int BASS_ChannelStop(uint32_t handle);
// Only BASS_SYNC_END (optionally | BASS_SYNC_ONETIME); a later sync on the same channel replaces
// the earlier one. Without ONETIME the procedure runs at every end of a looping channel.
HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint64_t param, SYNCPROC* proc, uint32_t user);
// Peaks over about the last 20 ms: left in the low 16 bits, right in the high 16 bits, each 0..128.
// 0 for a channel that does not play or is not there.
uint32_t BASS_ChannelGetLevel(uint32_t handle);
}
