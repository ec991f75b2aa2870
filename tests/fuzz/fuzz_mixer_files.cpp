// libFuzzer target: arbitrary bytes opened by the mixer and driven through its calls on the
// offline port. Input: one byte for the kind of file and its flags, eight operation bytes, then
// the file. The kind picks a module, a stream (under a name ending in ".wav", ".mp3", ".ogg" or
// none, so that the choice of decoder is fuzzed too) or a sample; each operation byte renders a
// while, seeks, pans, sets volumes, pauses and resumes, plays from the start, moves a module's
// order or frees the voice (or the sample), and the levels are read after every render.
#include "mixer.h"
#include "mixer_offline_port.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kOps = 8;
constexpr int kFramesPerStep = 128; // a render operation plays up to 31 steps

char scratch[64]; // plain array: the exit handler still finds it after static strings are gone

struct Kind
{
    const char* extension;
    enum
    {
        kModule,
        kStream,
        kSample
    } call;
};
constexpr Kind kKinds[8] = {{".xm", Kind::kModule},  {".wav", Kind::kStream}, {".mp3", Kind::kStream},
                            {".wav", Kind::kSample}, {"", Kind::kStream},     {".mod", Kind::kModule},
                            {".ogg", Kind::kStream}, {".flac", Kind::kSample}};

void CountEnd(void* user, uint32_t)
{
    ++*static_cast<int*>(user);
}

void Render(zvMixer& mixer, uint32_t voice, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    zvOfflinePortPull(out.data(), frames);
    float l = 0, r = 0;
    mixer.Levels(voice, &l, &r);
    for (int ch = 0; ch < mixer.ModuleChannels(voice); ++ch)
        mixer.ModuleChannelLevels(voice, ch, &l, &r);
}

void Operate(zvMixer& mixer, uint32_t sample, uint32_t voice, uint8_t op)
{
    const int param = op & 31;
    switch (op >> 5)
    {
    case 0:
        Render(mixer, voice, (param + 1) * kFramesPerStep);
        break;
    case 1:
        mixer.SetPositionSeconds(voice, param * 0.125);
        break;
    case 2:
        mixer.SetPan(voice, param / 15.5f - 1.0f);
        break;
    case 3:
        mixer.SetVolume(voice, param / 31.0f);
        mixer.SetMasterVolume(1.0f - param / 62.0f);
        break;
    case 4:
        mixer.Pause(voice);
        Render(mixer, voice, kFramesPerStep);
        mixer.Play(voice, 0);
        break;
    case 5:
        mixer.Play(voice, param & 1);
        break;
    case 6:
        mixer.SetModuleOrder(voice, param);
        mixer.SetModuleSeparation(voice, param * 8);
        break;
    default:
        if (sample && (param & 1))
            mixer.FreeSample(sample);
        else
            mixer.Free(voice);
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::snprintf(scratch, sizeof scratch, "/tmp/fuzz_mixer_files.%d", static_cast<int>(::getpid()));
    std::atexit(
        []
        {
            for (const Kind& kind : kKinds)
                std::remove((std::string(scratch) + kind.extension).c_str());
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + kOps)
        return 0;
    const Kind& kind = kKinds[data[0] & 7];
    const std::string path = std::string(scratch) + kind.extension;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1 + kOps, 1, size - 1 - kOps, f);
    std::fclose(f);

    std::unique_ptr<zvMixer> mixer = zvMixer::Create(zvMixerDefaultPort());
    uint32_t sample = 0, voice = 0;
    if (kind.call == Kind::kModule)
        voice = mixer->OpenModule(path.c_str());
    else if (kind.call == Kind::kStream)
        voice = mixer->OpenStream(path.c_str());
    else
    {
        sample = mixer->LoadSample(path.c_str(), 1 + (data[0] >> 6), ZV_MIX_BUSY_TAKE_LONGEST);
        voice = mixer->PlaySample(sample, 1.0f, 0.0f);
    }
    int ends = 0;
    mixer->SetLoop(voice, data[0] & 0x08);
    mixer->SetEndCallback(voice, CountEnd, &ends, data[0] & 0x10);
    mixer->Play(voice, 1);
    for (size_t i = 0; i < kOps; ++i)
    {
        Operate(*mixer, sample, voice, data[1 + i]);
        if (sample && (data[0] & 0x20))
            voice = mixer->PlaySample(sample, 0.5f, 0.5f); // a second playback, or a take-over
    }
    Render(*mixer, voice, kFramesPerStep);
    mixer.reset();
    return 0;
}
