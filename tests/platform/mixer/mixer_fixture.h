// A mixer on the offline port and a temporary folder for generated sound files.
#pragma once

#include "mixer.h"
#include "sound_gen.h"
#include "support/offline_render.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

class MixerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        mixer = zvMixer::Create(zvMixerDefaultPort());
        ASSERT_TRUE(mixer);
    }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return WriteBytes(dir.File(name), bytes);
    }

    TempDir dir;
    std::unique_ptr<zvMixer> mixer;
};

// End callback that counts its calls.
inline void CountEnd(void* user, uint32_t)
{
    ++*static_cast<int*>(user);
}
