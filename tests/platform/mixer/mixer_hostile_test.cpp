// Files from outside that lie in their headers or hide their format behind a name: refused with a
// warning before anything is allocated for them, or decoded by the decoder their content needs.
#include "mixer_fixture.h"

#include "support/address_space_limit.h"
#include "support/log_capture.h"

#include <cstdlib>
#include <fstream>

namespace
{
// A FLAC file of its stream header alone (42 bytes): it claims `seconds` of `channels` channels at
// `rate` Hz and holds no frame.
std::vector<uint8_t> FlacHeaderOnly(int channels, int rate, long long seconds)
{
    std::vector<uint8_t> f = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    const unsigned long long packed = static_cast<unsigned long long>(rate) << 44 |
                                      static_cast<unsigned long long>(channels - 1) << 41 | 15ull << 36 |
                                      static_cast<unsigned long long>(seconds * rate);
    for (int shift = 56; shift >= 0; shift -= 8)
        f.push_back(static_cast<uint8_t>(packed >> shift));
    f.resize(f.size() + 16); // MD5 of the audio, unknown
    return f;
}

struct HostileSample
{
    const char* what;
    int channels, rate;
    long long seconds;
};
const HostileSample kHostileSamples[] = {
    {"8 channels at 384 kHz for 600 s", 8, 384000, 600},
    {"2 channels at 384 kHz for 600 s", 2, 384000, 600},
    {"1 channel at 8 kHz for 601 s", 1, 8000, 601},
};

std::vector<uint8_t> ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST_F(MixerTest, SampleHeadersClaimingMoreThanTheFileOrTheLimitAreRefused)
{
    for (const HostileSample& h : kHostileSamples)
    {
        SCOPED_TRACE(h.what);
        const std::string path = File("claims.flac", FlacHeaderOnly(h.channels, h.rate, h.seconds));
        ASSERT_EQ(42u, ReadAll(path.c_str()).size());
        LogCapture log;
        EXPECT_EQ(0u, mixer->LoadSample(path.c_str(), 1, ZV_MIX_BUSY_REFUSE));
        EXPECT_EQ(1, log.CountContaining("WARNING::Mixer -- [" + path + "]"));
        EXPECT_EQ(1u, log.Lines().size());
    }
}

// The same loads in a child whose address space is capped a quarter gigabyte above what it maps.
TEST_F(MixerTest, HostileSampleHeadersLoadWithinBoundedMemory)
{
    std::vector<std::string> paths;
    for (const HostileSample& h : kHostileSamples)
        paths.push_back(File(std::string("claims") + std::to_string(paths.size()) + ".flac",
                             FlacHeaderOnly(h.channels, h.rate, h.seconds)));
    EXPECT_EXIT(
        {
            LimitAddressSpace(size_t(256) << 20);
            int loaded = 0;
            for (const std::string& path : paths)
                loaded += mixer->LoadSample(path.c_str(), 1, ZV_MIX_BUSY_REFUSE) != 0;
            std::_Exit(loaded == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// MP3 content under another name goes to the MP3 decoder, which stays quiet even on damaged data;
// libsndfile's own MPEG decoder would write its notes on stderr from the audio thread.
TEST_F(MixerTest, Mp3UnderAnyNameDecodesQuietly)
{
    const std::vector<uint8_t> mp3 = ReadAll(ZV_GENERATED_MP3);
    ASSERT_GT(mp3.size(), 1000u);
    std::vector<uint8_t> damaged(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2));
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 400; ++i)
        damaged[i] = static_cast<uint8_t>(i * 7);
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } cases[] = {{"tone.wav", mp3}, {"tone", mp3}, {"damaged.wav", damaged}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.name, c.bytes);
        testing::internal::CaptureStderr();
        uint32_t v = mixer->OpenStream(path.c_str());
        mixer->Play(v, 1);
        std::vector<int16_t> out = RenderSeconds(2.5);
        uint32_t sample = mixer->LoadSample(path.c_str(), 1, ZV_MIX_BUSY_REFUSE);
        const std::string noise = testing::internal::GetCapturedStderr();
        ASSERT_NE(0u, v);
        EXPECT_GT(Rms(std::vector<int16_t>(out.begin() + 2 * 4410, out.begin() + 2 * 13230)), 0.3)
            << "it plays";
        EXPECT_EQ(0, mixer->IsPlaying(v)) << "the stream ended";
        EXPECT_NE(0u, sample);
        EXPECT_EQ("", noise);
        mixer->Free(v);
        mixer->FreeSample(sample);
    }
}
