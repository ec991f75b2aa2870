// The generated modules as a tracker player reads them: each loads, has the channels and length it
// was written with, and the outro's music lasts the outro (its scenes take about forty seconds).
#include "sound_gen.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <vector>

TEST(SoundModules, ShippedModulesLoadWithTheirChannelsAndLength)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels;
        double seconds;
    } cases[] = {{"theme", zvGenThemeModule(), 4, 30.72},
                 {"round", zvGenRoundModule(), 3, 25.6},
                 {"outro", zvGenOutroModule(), 4, 40.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int error = 0;
        openmpt_module* mod = openmpt_module_create_from_memory2(
            c.bytes.data(), c.bytes.size(), nullptr, nullptr, nullptr, nullptr, &error, nullptr, nullptr);
        ASSERT_NE(nullptr, mod) << "openmpt error " << error;
        EXPECT_EQ(c.channels, openmpt_module_get_num_channels(mod));
        EXPECT_NEAR(c.seconds, openmpt_module_get_duration_seconds(mod), 0.01);
        // Something sounds in the first two seconds.
        std::vector<int16_t> pcm(2 * 44100 * 2);
        size_t frames = openmpt_module_read_interleaved_stereo(mod, 44100, 2 * 44100, pcm.data());
        EXPECT_EQ(2u * 44100, frames);
        int peak = 0;
        for (int16_t s : pcm)
            peak = std::max(peak, s < 0 ? -s : static_cast<int>(s));
        EXPECT_GT(peak, 2000);
        openmpt_module_destroy(mod);
    }
}
