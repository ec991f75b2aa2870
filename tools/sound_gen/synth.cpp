// Waveform cycles for module instruments and simple tone and noise synthesis for WAV files.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Unsigned overflow wraps the state modulo 2^32, so a given seed yields the same sequence on every
// platform. The lowest 8 bits are dropped because the low bits of such a generator repeat after
// very short periods.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
} // namespace

// With an odd length the extra sample falls in the negative half, since `length / 2` rounds down.
// `amplitude` must fit 16 bits in every cycle function.
std::vector<int16_t> SynthSquareCycle(int length, int amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        out[static_cast<size_t>(i)] = static_cast<int16_t>(i < length / 2 ? amplitude : -amplitude);
    return out;
}

std::vector<int16_t> SynthTriangleCycle(int length, int amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        double phase = static_cast<double>(i) / length; // 0..1
        // Rises from -1 at phase 0 to 1 at 0.5 and falls back, so a looped cycle joins without a
        // jump: with 32 samples, i = 8 gives 0, 16 gives 1 and 31 gives -0.875.
        double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * amplitude));
    }
    return out;
}

std::vector<int16_t> SynthSawCycle(int length, int amplitude)
{
    std::vector<int16_t> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround((2.0 * i / length - 1.0) * amplitude));
    return out;
}

std::vector<int16_t> SynthNoiseBurst(int length, int amplitude, uint32_t seed)
{
    std::vector<int16_t> out(static_cast<size_t>(length));
    uint32_t state = seed;
    for (int i = 0; i < length; ++i)
    {
        // The 16 random bits 0..65535 map to -1..1 before the fade, whose last factor is 1 /
        // length.
        double v = (static_cast<double>(NextRandom(state) & 0xFFFF) / 32767.5 - 1.0) *
                   (1.0 - static_cast<double>(i) / length);
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * amplitude));
    }
    return out;
}

// Mixes into what is already there, so overlapping notes add up and may pass 1.0 until ToPcm16
// clips them. The buffer only grows, and `start` must not be negative because it becomes an index.
void c_SYNTH_BUFFER::Tone(double start, double seconds, double hz0, double hz1, double gain, double decay,
                          double harmonic)
{
    size_t first = static_cast<size_t>(start * rate);
    size_t count = static_cast<size_t>(seconds * rate);
    if (data.size() < first + count)
        data.resize(first + count, 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        double t = static_cast<double>(i) / rate;
        double hz = hz0 + (hz1 - hz0) * (static_cast<double>(i) / count);
        // Summing the phase per sample keeps the wave continuous while the frequency slides.
        phase += 2.0 * kPi * hz / rate;
        double attack = std::min(1.0, t / 0.005);
        // Fades the last 10 ms, 441 samples at 44100 Hz, so that a note cut off before it has
        // decayed does not click.
        double release = std::min(1.0, static_cast<double>(count - i) / (0.01 * rate));
        double env = attack * release * std::exp(-decay * t);
        double v = std::sin(phase) + harmonic * std::sin(2.0 * phase);
        data[first + i] += static_cast<float>(gain * env * v);
    }
}

void c_SYNTH_BUFFER::Noise(double start, double seconds, double gain, uint32_t seed)
{
    std::vector<int16_t> burst = SynthNoiseBurst(static_cast<int>(seconds * rate), 32767, seed);
    size_t first = static_cast<size_t>(start * rate);
    if (data.size() < first + burst.size())
        data.resize(first + burst.size(), 0.0f);
    for (size_t i = 0; i < burst.size(); ++i)
        data[first + i] += static_cast<float>(gain * burst[i] / 32767.0);
}

// Clamps before scaling, as a mixed sum outside -1..1 would not fit int16_t. The lowest output is
// -32767, not -32768.
std::vector<int16_t> c_SYNTH_BUFFER::ToPcm16() const
{
    std::vector<int16_t> out(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        out[i] =
            static_cast<int16_t>(std::lround(std::clamp(static_cast<double>(data[i]), -1.0, 1.0) * 32767.0));
    return out;
}
