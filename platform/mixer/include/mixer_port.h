// What a sound output port provides to the mixer: a device (or a stand-in for one) that asks for
// 16-bit signed stereo frames at a fixed rate.
//
// Exactly one port implementation is linked into each program, chosen in CMake: ZvMixerPortSdl
// (SDL 1.2 audio, used by the magazine and the end-to-end test) or ZvMixerPortOffline (no device;
// tests pull frames themselves, see mixer_offline_port.h). Both are object libraries, so linking
// one into an executable defines zvMixerDefaultPort for every library in it.
#pragma once

#include <cstdint>

// Fills `frames` interleaved stereo frames (2 x int16 each) into `out`. Called by the port on its
// own thread; it must not block for long, log or end the process.
using zvPortPull = void (*)(void* user, int16_t* out, int frames);

struct zvMixerPort
{
    const char* name; // for log lines
    // Starts output at `rate` Hz, 16-bit signed stereo; from then on `pull` may run at any time.
    // Returns 1 on success, 0 when no output can be opened. One open port at a time.
    int (*open)(int rate, zvPortPull pull, void* user);
    // Stops output; when it returns, `pull` no longer runs and will not run again.
    void (*close)(void);
    // Why the last open failed, in words for a log line; never NULL.
    const char* (*error)(void);
};

// The port linked into this program.
const zvMixerPort* zvMixerDefaultPort(void);
