// 16-bit PCM WAV files (RIFF, "fmt " and "data" chunks) and the WAV fixtures of the tests.
#include "byte_writer.h"
#include "sound_gen.h"

#include <cmath>

// `samples` holds interleaved frames, so its size should be a multiple of `channels`. The header
// is computed from the arguments, and both fixtures below end by passing their samples here.
std::vector<uint8_t> zvGenWav(int rate, int channels, const std::vector<int16_t>& samples)
{
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    c_BYTE_WRITER w;
    w.Fixed("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the "fmt " chunk and 8
    // for the "data" header make 36.
    w.U32(36 + dataBytes);
    w.Fixed("WAVE", 4);
    w.Fixed("fmt ", 4);
    w.U32(16);
    w.U16(1); // PCM
    w.U16(static_cast<unsigned>(channels));
    w.U32(static_cast<uint32_t>(rate));
    w.U32(static_cast<uint32_t>(rate * channels * 2));
    w.U16(static_cast<unsigned>(channels * 2));
    w.U16(16);
    w.Fixed("data", 4);
    w.U32(dataBytes);
    for (int16_t s : samples)
        w.U16(static_cast<uint16_t>(s));
    return w.bytes;
}

std::vector<uint8_t> zvGenSquareWav(int rate, double hz, double seconds)
{
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        // Derived from the index each time, so rounding errors do not build up over a long file.
        double phase = std::fmod(static_cast<double>(i) * hz / rate, 1.0);
        int16_t v = phase < 0.5 ? 32767 : -32767;
        pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    return zvGenWav(rate, 2, pcm);
}

// Each sample tells its position: frame i holds 2 * (i % 16384) - 16384, so a value v gives back
// (v + 16384) / 2, unique within 16384 frames.
std::vector<uint8_t> zvGenPositionWav(int rate, double seconds)
{
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<int16_t>(static_cast<int>(i % 16384) * 2 - 16384);
    return zvGenWav(rate, 1, pcm);
}
