// libFuzzer target: arbitrary bytes opened by the mixer as a module, a WAV stream, an MP3 stream
// or a sample (chosen by the first byte), then played for a moment on the offline port.
#include "mixer.h"
#include "mixer_offline_port.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string scratch; // one file per fuzzing process, rewritten for every input
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = "/tmp/fuzz_mixer_files." + std::to_string(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kinds[] = {".xm", ".wav", ".mp3", ".wav"};
    int kind = data[0] & 3;
    std::string path = scratch + kinds[kind];
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    std::unique_ptr<zvMixer> mixer = zvMixer::Create(zvMixerDefaultPort());
    uint32_t voice = 0;
    if (kind == 0)
        voice = mixer->OpenModule(path.c_str());
    else if (kind == 3)
    {
        uint32_t sample = mixer->LoadSample(path.c_str(), 2, ZV_MIX_BUSY_TAKE_LONGEST);
        voice = mixer->PlaySample(sample, 1.0f, 0.0f);
    }
    else
        voice = mixer->OpenStream(path.c_str());
    if (voice)
    {
        mixer->SetLoop(voice, 1);
        mixer->Play(voice, 1);
        std::vector<int16_t> out(2 * 4410);
        zvOfflinePortPull(out.data(), 4410);
        float l = 0, r = 0;
        mixer->Levels(voice, &l, &r);
        for (int ch = 0; ch < mixer->ModuleChannels(voice); ++ch)
            mixer->ModuleChannelLevels(voice, ch, &l, &r);
    }
    mixer.reset();
    std::remove(path.c_str());
    return 0;
}
