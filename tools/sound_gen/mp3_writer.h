// Writes MPEG-1 Layer III files: 44,100 Hz, mono or two independent channels, a constant bit rate,
// long blocks only, no bit reservoir. Every granule's global gain is the finest whose Huffman-coded
// spectrum fits the granule's share of its frame; scalefactors stay 0. No tag or header frame: the
// file is the frames alone, so decoders count from its first frame.
#pragma once

#include <cstdint>
#include <vector>

// `pcm`: 16-bit samples at 44,100 Hz, interleaved when `channels` is 2; `kbps`: one of the
// MPEG-1 Layer III bit rates (32 .. 320). The frames run on past the last sample until the
// decoder's delay has brought it out. `onlyTable` (1 .. 31) codes every big-values region that
// the table holds with it, so that a test can check one code book at a time; 0 chooses freely.
std::vector<uint8_t> Mp3Write(const std::vector<int16_t>& pcm, int channels, int kbps, int onlyTable = 0);

// Samples (per channel) by which a decoder's output lags the input of Mp3Write: 481 through the
// polyphase analysis and synthesis, 576 through the MDCT's overlap.
constexpr int kMp3DecoderDelay = 1057;
