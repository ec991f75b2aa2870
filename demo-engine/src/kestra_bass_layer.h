// The BASS-shaped calls the demo engine's music makes, over the shared mixer (kestra_audio.cpp):
// initialise the output, open a stream or a tracker module from a byte range of a file (the data
// pack), play it looping, stop, and move or read its position. Handles are the mixer's voice ids;
// 0 means failure. Main thread only.
#pragma once

#include <cstdint>

namespace kbass
{
enum
{
    BASS_SAMPLE_LOOP = 4, // play flags: start over at the end
};

// Opens the output (device -1: the default one); `freq` and `window` are accepted and unused.
int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window);
int BASS_Start(void);
int BASS_Free(void); // frees every stream and module, then lets the output go
// From the bytes of `file` (a path) starting at `offset`, `length` of them (0: to the end).
// `mem` must be 0 (files only). MP3 or WAV; 0 when they are neither.
uint32_t BASS_StreamCreateFile(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t flags);
uint32_t BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t flags);
int BASS_StreamPlay(uint32_t stream, int flush, uint32_t flags);
int BASS_MusicPlayEx(uint32_t music, uint32_t pos, int flags, int reset);
int BASS_StreamFree(uint32_t stream);
int BASS_MusicFree(uint32_t music);
int BASS_Stop(void); // halts every stream and module, keeping their places
// Streams: bytes of 16-bit stereo output at 44,100 Hz; modules: the order in the low 16 bits.
int BASS_ChannelSetPosition(uint32_t handle, uint32_t pos);
// How far the output has played the channel: streams in bytes as above, from the position set
// last; modules the order in the low 16 bits and the row in the high ones. 0 when not there.
uint32_t BASS_ChannelGetPosition(uint32_t handle);
} // namespace kbass
