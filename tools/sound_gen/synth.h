// Small deterministic synthesis helpers of the sound generator (no randomness from the system).
#pragma once

#include <cstdint>
#include <vector>

// One cycle of a waveform, `length` samples, peak `amplitude`.
std::vector<int16_t> SynthSquareCycle(int length, int amplitude);
std::vector<int16_t> SynthTriangleCycle(int length, int amplitude);
std::vector<int16_t> SynthSawCycle(int length, int amplitude);
// Noise from a fixed linear congruential sequence, decaying linearly to 0 over `length` samples.
std::vector<int16_t> SynthNoiseBurst(int length, int amplitude, uint32_t seed);

// Mono float buffer helpers at `rate`, values -1..1.
struct c_SYNTH_BUFFER
{
    int rate;
    std::vector<float> data;
    // Adds a tone from `start` seconds, `seconds` long, frequency sliding from hz0 to hz1, with a
    // short attack and an exponential decay of `decay` per second. `harmonic` adds an octave
    // overtone at that fraction.
    void Tone(double start, double seconds, double hz0, double hz1, double gain, double decay,
              double harmonic = 0.0);
    void Noise(double start, double seconds, double gain, uint32_t seed);
    std::vector<int16_t> ToPcm16() const; // clipped to the 16-bit range
};
