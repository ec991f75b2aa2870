// Writes FastTracker 2 extended modules (XM 1.04) from a small in-memory song description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct c_XM_CELL
{
    uint8_t note = 0;       // 1 = C-0 .. 96 = B-7, 97 key off, 0 none
    uint8_t instrument = 0; // 1-based, 0 none
    uint8_t volume = 0;     // volume column: 0x10 + 0..64 sets the volume, 0 none
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct c_XM_PATTERN
{
    int rows = 64;
    std::vector<c_XM_CELL> cells; // rows x channels, row-major
};

struct c_XM_INSTRUMENT
{
    std::string name;
    std::vector<int16_t> sample; // 16-bit signed; played at 8363 Hz on C-4
    bool loop = false;           // forward loop over the whole sample
    int volume = 64;             // 0..64
    int relativeNote = 0;
    std::vector<std::pair<int, int>> volumeEnvelope; // (tick, 0..64) points; empty: none
};

struct c_XM_SONG
{
    std::string name;
    int channels = 4;
    int speed = 6;   // ticks per row
    int tempo = 125; // BPM
    std::vector<int> orders;
    std::vector<c_XM_PATTERN> patterns;
    std::vector<c_XM_INSTRUMENT> instruments;
};

std::vector<uint8_t> XmWrite(const c_XM_SONG& song);

// Note number of a name such as "C-4", "F#3".
uint8_t XmNote(const char* name);
