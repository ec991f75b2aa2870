// The offline port: no device and no thread. While a mixer has it open, a test pulls frames
// itself, so rendering is deterministic and needs no sound hardware.
#pragma once

#include <cstdint>

// Renders `frames` stereo frames of the open mixer into `out` (2 x int16 per frame).
// Returns 1, or 0 (and leaves `out` untouched) when no mixer has the port open.
int zvOfflinePortPull(int16_t* out, int frames);

// 1 while a mixer has the port open.
int zvOfflinePortIsOpen(void);
