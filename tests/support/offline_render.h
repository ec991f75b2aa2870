// Rendering without a device for the sound tests: pulls frames from the mixer that has the
// offline port open, and measures what came out. Header-only; only sound tests include it, and
// they link ZvMixerPortOffline.
#pragma once

#include "mixer_offline_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// `frames` stereo frames pulled in blocks of 512, as a device would ask for them.
inline std::vector<int16_t> RenderFrames(int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames;)
    {
        int n = std::min(512, frames - done);
        EXPECT_EQ(1, zvOfflinePortPull(out.data() + 2 * done, n)) << "no mixer has the offline port open";
        done += n;
    }
    return out;
}

inline std::vector<int16_t> RenderSeconds(double seconds)
{
    return RenderFrames(static_cast<int>(seconds * 44100));
}

// Root mean square of interleaved samples, 0..1 of full scale; `channel` 0 or 1, -1 both.
inline double Rms(const std::vector<int16_t>& pcm, int channel = -1, size_t first = 0)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = first * 2; i < pcm.size(); ++i)
        if (channel < 0 || static_cast<int>(i % 2) == channel)
        {
            sum += (pcm[i] / 32767.0) * (pcm[i] / 32767.0);
            ++n;
        }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline int Peak(const std::vector<int16_t>& pcm)
{
    int peak = 0;
    for (int16_t s : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

inline std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}
