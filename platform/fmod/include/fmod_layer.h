// An FMOD-shaped sound interface over the project's mixer: the calls that the magazine's FMOD
// back-end makes, with the meanings it relies on. Written for this project; it covers playback
// from files on software channels.
//
// Channels: FSOUND_Init opens `maxsoftwarechannels` channels numbered from 0; samples and streams
// play on them. A module's own channels are not software channels: FMUSIC_GetRealChannel hands out
// numbers from FMUSIC_CHANNEL_BASE up, which FSOUND_GetCurrentLevels also accepts.
// Every call comes from the main thread. Stream end callbacks run on the audio thread and must
// only record the event.
#pragma once

typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;
typedef struct FSOUND_STREAM FSOUND_STREAM;
typedef struct FMUSIC_MODULE FMUSIC_MODULE;

extern "C" {

#define FSOUND_VERSION 3.61f

enum
{
    FSOUND_FREE = -1,      // channel argument: any free channel; sample index: any
    FSOUND_UNMANAGED = -2, // sample index: the caller frees the sample
    FSOUND_ALL = -3,       // channel argument: every channel
    FSOUND_STEREOPAN = -1, // pan: full stereo, no panning

    FSOUND_LOOP_OFF = 0x01,
    FSOUND_LOOP_NORMAL = 0x02, // streams and samples start over at the end
    FSOUND_16BITS = 0x10,      // format bits describe raw data; files bring their own format
    FSOUND_MONO = 0x20,
    FSOUND_SIGNED = 0x100,

    FSOUND_OUTPUT_DSOUND = 2,            // the one output offered: the mixer's port
    FSOUND_MIXER_QUALITY_AUTODETECT = 4, // the one mixer offered

    FMUSIC_CHANNEL_BASE = 1000, // first number FMUSIC_GetRealChannel hands out
};

// Called each time a stream reaches its end: (stream, NULL, 0, the user value given).
typedef signed char (*FSOUND_STREAMCALLBACK)(FSOUND_STREAM* stream, void* buffer, int length, int param);

float FSOUND_GetVersion(void);
// Accepted before FSOUND_Init: output FSOUND_OUTPUT_DSOUND, driver 0 and mixer
// FSOUND_MIXER_QUALITY_AUTODETECT (the only choices there are); false for anything else.
signed char FSOUND_SetOutput(int output);
signed char FSOUND_SetDriver(int driver);
signed char FSOUND_SetMixer(int mixer);
// Opens the output with `maxsoftwarechannels` channels (1..256). False when already open or no
// output can be opened.
signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
// Stops everything; samples, streams and modules still open are freed and must not be used again.
void FSOUND_Close(void);

// From a file (`offset` and `length` 0); `index` FSOUND_FREE or FSOUND_UNMANAGED. Of `mode` only
// FSOUND_LOOP_NORMAL counts. NULL when the file cannot be read.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length);
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Plays on `channel` (stopping what plays there) or on the first free one with FSOUND_FREE.
// Returns the channel, -1 when none is free or the arguments are wrong.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

// Volume 0..255 of one channel or of FSOUND_ALL; kept by the channel for what plays on it later.
signed char FSOUND_SetVolume(int channel, int volume);
signed char FSOUND_SetVolumeAbsolute(int channel, int volume);
// Pan 0 (left) .. 255 (right), 128 centre, or FSOUND_STEREOPAN.
signed char FSOUND_SetPan(int channel, int pan);
// Peaks 0..1 of each side over about the last 20 ms of a channel, or of a module's channel by its
// real channel number. Both 0 (and false) for a number that is neither.
signed char FSOUND_GetCurrentLevels(int channel, float* left, float* right);

// MP3 (by extension) or WAV, opened stopped at its start; `length` 0. Of `mode` only
// FSOUND_LOOP_NORMAL counts.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned int mode, int length);
// Plays on `channel` or the first free one (FSOUND_FREE), on from where the stream stopped.
// Returns the channel (from 0), -1 on failure.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream); // halts, keeping the position
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);
signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, int param);

// Any module format the mixer reads; the song loops and reports its first end through
// FMUSIC_IsFinished.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
signed char FMUSIC_FreeSong(FMUSIC_MODULE* song);
signed char FMUSIC_PlaySong(FMUSIC_MODULE* song); // from where it was stopped
signed char FMUSIC_StopSong(FMUSIC_MODULE* song); // keeps the position
// Moves to the start of order `order`; the song is then no longer finished.
signed char FMUSIC_SetOrder(FMUSIC_MODULE* song, int order);
signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* song, float separation); // 0 mono .. 1 as authored
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume);        // 0..256
// True once the song has played to its end (it goes on from its start).
signed char FMUSIC_IsFinished(FMUSIC_MODULE* song);
int FMUSIC_GetNumChannels(FMUSIC_MODULE* song);
// The real channel number of module channel `index`, -1 when there is no such channel.
int FMUSIC_GetRealChannel(FMUSIC_MODULE* song, int index);
}
