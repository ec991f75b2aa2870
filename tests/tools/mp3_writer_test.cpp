// The MP3 writer against a real decoder: libmpg123 must decode every file without a complaint,
// frame for frame, and give back the source, delayed by the filterbanks, within a noise floor.
// The floor is set by the encoder's own polyphase prototype, which is designed, not the decoder's
// table: tones come back about 60 dB clean, so 30 dB leaves room for the quantizer on music while
// still failing on any wrong code, sign, linbit or band edge (each of those costs far more).
#include "mp3_tables.h"
#include "mp3_writer.h"
#include "sound_gen.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct Decoded
{
    std::vector<int16_t> pcm; // interleaved
    int channels = 0;
    long rate = 0;
    bool failed = false;
    std::string complaints; // what libmpg123 wrote on stderr
};

Decoded Decode(const std::vector<uint8_t>& mp3)
{
    Decoded d;
    static const int init = mpg123_init();
    EXPECT_EQ(MPG123_OK, init);
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    testing::internal::CaptureStderr();
    std::vector<unsigned char> out(1 << 16);
    size_t done = 0;
    int r = mpg123_decode(h, mp3.data(), mp3.size(), out.data(), out.size(), &done);
    for (;;)
    {
        if (r == MPG123_NEW_FORMAT)
        {
            int encoding = 0;
            mpg123_getformat(h, &d.rate, &d.channels, &encoding);
        }
        const int16_t* samples = reinterpret_cast<const int16_t*>(out.data());
        d.pcm.insert(d.pcm.end(), samples, samples + done / 2);
        if (r == MPG123_ERR)
            d.failed = true;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
        r = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
    }
    d.complaints = testing::internal::GetCapturedStderr();
    mpg123_delete(h);
    return d;
}

// Frames of the file, and the big-values and count1 tables its side information selects.
struct SideInfo
{
    size_t frames = 0;
    std::set<int> bigValueTables;
    std::set<int> count1Tables;
};

class BitReader
{
  public:
    BitReader(const uint8_t* b) : bytes(b) {}
    unsigned Get(int bits)
    {
        unsigned v = 0;
        for (int i = 0; i < bits; ++i, ++at)
            v = v * 2 + ((bytes[at / 8] >> (7 - at % 8)) & 1);
        return v;
    }

  private:
    const uint8_t* bytes;
    size_t at = 0;
};

SideInfo ReadSideInfo(const std::vector<uint8_t>& mp3)
{
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    SideInfo info;
    for (size_t at = 0; at + 36 <= mp3.size();)
    {
        BitReader r(&mp3[at]);
        EXPECT_EQ(0xFFFu, r.Get(12)) << "frame sync at byte " << at;
        r.Get(4);
        unsigned index = r.Get(4);
        r.Get(2);
        unsigned padding = r.Get(1);
        r.Get(1);
        int channels = r.Get(2) == 3 ? 1 : 2;
        r.Get(6);
        r.Get(9 + (channels == 1 ? 5 : 3) + 4 * channels);
        for (int gr = 0; gr < 2 * channels; ++gr)
        {
            r.Get(12 + 9 + 8 + 4 + 1);
            for (int region = 0; region < 3; ++region)
                info.bigValueTables.insert(static_cast<int>(r.Get(5)));
            r.Get(4 + 3 + 1 + 1);
            info.count1Tables.insert(static_cast<int>(r.Get(1)));
        }
        at += static_cast<size_t>(144 * kbps[index] * 1000 / 44100) + padding;
        ++info.frames;
    }
    return info;
}

// Lag of `decoded` behind `source` (channel `channel` of `channels`) with the best correlation.
int BestLag(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded, int channels,
            int channel)
{
    int best = -1;
    double bestSum = -1e300;
    for (int lag = 0; lag < 2000; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i < 20000; ++i)
        {
            size_t j =
                (i + static_cast<size_t>(lag)) * static_cast<size_t>(channels) + static_cast<size_t>(channel);
            size_t k = i * static_cast<size_t>(channels) + static_cast<size_t>(channel);
            if (j < decoded.size() && k < source.size())
                sum += static_cast<double>(source[k]) * decoded[j];
        }
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// Signal to noise of `decoded` against `source` at the writer's delay, in dB.
double Snr(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded, int channels, int channel)
{
    double signal = 0.0, noise = 0.0;
    const size_t frames = source.size() / static_cast<size_t>(channels);
    for (size_t i = 0; i < frames; ++i)
    {
        size_t k = i * static_cast<size_t>(channels) + static_cast<size_t>(channel);
        size_t j = k + static_cast<size_t>(kMp3DecoderDelay * channels);
        double d = j < decoded.size() ? decoded[j] : 0.0;
        signal += static_cast<double>(source[k]) * source[k];
        noise += (d - source[k]) * (d - source[k]);
    }
    return noise == 0.0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

// Tones and a little noise at `gain` of full scale, `seconds` long, per channel a different pitch.
std::vector<int16_t> TestSignal(int channels, double seconds, double gain)
{
    const size_t frames = static_cast<size_t>(seconds * 44100);
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            double t = static_cast<double>(i) / 44100.0;
            noise = noise * 1664525u + 1013904223u;
            double v = 0.5 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) +
                       0.25 * std::sin(2 * M_PI * 1760.0 * t) + 0.12 * std::sin(2 * M_PI * 9000.0 * t) +
                       0.1 * ((noise >> 16) / 32768.0 - 1.0);
            pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(v * gain * 32767.0));
        }
    return pcm;
}
} // namespace

// A code value or length typed wrong almost always leaves a code book that is no longer a complete
// prefix code; this names the table before any decoder is involved.
TEST(Mp3Tables, EveryCodeBookIsACompletePrefixCode)
{
    auto check = [](const char* what, int count, auto code, auto length)
    {
        SCOPED_TRACE(what);
        double kraft = 0.0;
        for (int i = 0; i < count; ++i)
        {
            kraft += std::ldexp(1.0, -length(i));
            EXPECT_EQ(0u, code(i) >> length(i)) << "code " << i << " is wider than its length";
            for (int j = 0; j < count; ++j)
            {
                if (i == j || length(i) > length(j))
                    continue;
                EXPECT_NE(code(i), code(j) >> (length(j) - length(i)))
                    << "code " << i << " is a prefix of code " << j;
            }
        }
        EXPECT_DOUBLE_EQ(1.0, kraft);
    };
    for (int t = 1; t < 32; ++t)
    {
        const c_MP3_HUFFMAN_TABLE& table = kMp3BigValueTables[t];
        if (table.xlen == 0)
            continue;
        check(("table " + std::to_string(t)).c_str(), table.xlen * table.xlen,
              [&](int i) { return static_cast<unsigned>(table.codes[i]); },
              [&](int i) { return static_cast<int>(table.lengths[i]); });
    }
    for (int t = 0; t < 2; ++t)
        check(
            t ? "count1 B" : "count1 A", 16,
            [&](int i) { return static_cast<unsigned>(kMp3Count1Codes[t][i]); },
            [&](int i) { return static_cast<int>(kMp3Count1Lengths[t][i]); });
}

// Each big-values code book on its own. How large the values of a region are depends on the bits
// there are for them, so the rate steps down until the book is chosen somewhere.
TEST(Mp3Writer, EveryCodeBookRoundTripsThroughTheDecoder)
{
    const std::vector<int16_t> source = TestSignal(1, 0.5, 0.9);
    for (int t = 1; t < 32; ++t)
    {
        if (kMp3BigValueTables[t].xlen == 0)
            continue;
        SCOPED_TRACE("table " + std::to_string(t));
        bool used = false;
        for (int kbps : {320, 160, 96, 64, 48, 32})
        {
            std::vector<uint8_t> mp3 = Mp3Write(source, 1, kbps, t);
            if (ReadSideInfo(mp3).bigValueTables.count(t) == 0)
                continue;
            used = true;
            Decoded d = Decode(mp3);
            EXPECT_FALSE(d.failed);
            EXPECT_EQ("", d.complaints);
            EXPECT_EQ(ReadSideInfo(mp3).frames * 1152, d.pcm.size()) << "every frame decoded";
            // A wrong code, sign or linbit throws the rest of its granule out of step: far below this.
            EXPECT_GT(Snr(source, d.pcm, 1, 0), 15.0) << kbps << " kb/s";
            break;
        }
        EXPECT_TRUE(used);
    }
}

TEST(Mp3Writer, RatesAndChannelsDecodeAtLengthAndLevel)
{
    struct Case
    {
        int channels;
        int kbps;
        double gain;
        double minSnr;
    } cases[] = {// The signal's noise takes bits; each floor is a few dB under what the writer gives now.
                 {1, 128, 0.9, 24.0},  {2, 128, 0.9, 16.0},
                 {1, 320, 0.05, 40.0},                     // quiet: the global gain follows the level down
                 {2, 320, 1.0, 28.0},  {2, 32, 0.5, 10.0}, // far too few bits: coarse, but still a clean file
                 {1, 64, 0.0, 199.0}};                     // silence stays exactly silent
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.kbps) + " kb/s, gain " +
                     std::to_string(c.gain));
        const std::vector<int16_t> source = TestSignal(c.channels, 1.0, c.gain);
        std::vector<uint8_t> mp3 = Mp3Write(source, c.channels, c.kbps);
        Decoded d = Decode(mp3);
        EXPECT_FALSE(d.failed);
        EXPECT_EQ("", d.complaints);
        EXPECT_EQ(c.channels, d.channels);
        EXPECT_EQ(44100, d.rate);
        const size_t frames = ReadSideInfo(mp3).frames;
        EXPECT_EQ(frames * 1152 * static_cast<size_t>(c.channels), d.pcm.size());
        EXPECT_GE(frames * 1152, 44100u + kMp3DecoderDelay) << "the last sample comes out";
        for (int ch = 0; ch < c.channels; ++ch)
        {
            if (c.gain > 0.0)
            {
                EXPECT_EQ(kMp3DecoderDelay, BestLag(source, d.pcm, c.channels, ch));
            }
            EXPECT_GT(Snr(source, d.pcm, c.channels, ch), c.minSnr) << "channel " << ch;
        }
    }
}

TEST(Mp3Writer, RefusesWhatItCannotWrite)
{
    const std::vector<int16_t> pcm(1152, 0);
    EXPECT_THROW(Mp3Write(pcm, 1, 100), std::invalid_argument); // not a Layer III rate
    EXPECT_THROW(Mp3Write(pcm, 3, 128), std::invalid_argument);
    EXPECT_THROW(Mp3Write(pcm, 1, 128, 4), std::invalid_argument); // tables 4 and 14 do not exist
    EXPECT_THROW(Mp3Write(pcm, 1, 128, 32), std::invalid_argument);
    // A frame of samples and one for the delay; 128 kb/s frames are 417.96 bytes, so the second is padded.
    EXPECT_EQ(417u + 418u, Mp3Write(pcm, 1, 128).size());
}

// The shipped track: a clean file of 30 to 60 seconds, well under a megabyte, that gives the tune
// back, using both count1 code books.
TEST(Mp3Writer, ShippedTrackDecodesToItsTune)
{
    const std::vector<int16_t> source = zvGenGreensleevesPcm();
    const std::vector<uint8_t> mp3 = zvGenGreensleevesMp3();
    EXPECT_LT(mp3.size(), 600u * 1024);
    const double seconds = static_cast<double>(source.size()) / 44100.0;
    EXPECT_GT(seconds, 30.0);
    EXPECT_LT(seconds, 60.0);
    Decoded d = Decode(mp3);
    EXPECT_FALSE(d.failed);
    EXPECT_EQ("", d.complaints);
    EXPECT_EQ(1, d.channels);
    SideInfo info = ReadSideInfo(mp3);
    EXPECT_EQ(info.frames * 1152, d.pcm.size());
    EXPECT_EQ((std::set<int>{0, 1}), info.count1Tables);
    EXPECT_EQ(kMp3DecoderDelay, BestLag(source, d.pcm, 1, 0));
    const double snr = Snr(source, d.pcm, 1, 0);
    EXPECT_GT(snr, 30.0);
    std::printf("shipped MP3: %zu bytes, %.1f s, SNR %.1f dB, %zu tables\n", mp3.size(), seconds, snr,
                info.bigValueTables.size());
}
