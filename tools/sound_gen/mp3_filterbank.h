// The analysis side of MPEG-1 Layer III's hybrid filterbank for long blocks: a 32-band polyphase
// filterbank, an 18-line MDCT in every band and the alias-reduction butterflies. Each call turns
// the next 576 samples of one channel into the 576 spectral lines of a granule.
#pragma once

#include <array>

class c_MP3_FILTERBANK
{
  public:
    // `pcm`: 576 samples, full scale 1.0; `lines`: the granule's 576 spectral lines, scaled so that
    // a decoder's synthesis gives the samples back.
    void Granule(const float* pcm, double* lines);

  private:
    std::array<double, 512> history{};                 // newest sample first
    std::array<std::array<double, 18>, 32> previous{}; // last granule's band samples, per band
};
