// bench_mixer: decoding and mixing one minute of audio on the offline port, as the audio thread
// does it in 1024-frame pulls: the generated theme module or the MP3 fixture (looping), each with
// four sample playbacks on top, retriggered four times a second. Reports the CPU seconds spent per
// minute of audio and the share of one core that this takes in real time.
#include "mixer.h"
#include "mixer_offline_port.h"
#include "sound_gen.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("bench_mixer_" + name)).string();
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void MinuteOfMusic(benchmark::State& state)
{
    std::unique_ptr<zvMixer> mixer = zvMixer::Create(zvMixerDefaultPort());
    std::string music = state.range(0) == 0 ? WriteTemp("theme.xm", zvGenThemeModule()) : ZV_GENERATED_MP3;
    uint32_t voice =
        state.range(0) == 0 ? mixer->OpenModule(music.c_str()) : mixer->OpenStream(music.c_str());
    uint32_t sample = mixer->LoadSample(WriteTemp("s.wav", zvGenSquareWav(22050, 330.0, 1.0)).c_str(), 4,
                                        ZV_MIX_BUSY_TAKE_LONGEST);
    if (!voice || !sample)
    {
        state.SkipWithError("fixtures did not load");
        return;
    }
    mixer->SetLoop(voice, 1);
    mixer->Play(voice, 1);
    constexpr int kPull = 1024;
    constexpr int kMinute = 60 * ZV_MIX_RATE;
    std::vector<int16_t> out(2 * kPull);
    double cpu = 0.0;
    for (auto _ : state)
    {
        double start = CpuSeconds();
        for (int done = 0, sinceSample = 0; done < kMinute; done += kPull, sinceSample += kPull)
        {
            if (sinceSample >= ZV_MIX_RATE / 4)
            {
                mixer->PlaySample(sample, 0.25f, 0.0f);
                sinceSample = 0;
            }
            zvOfflinePortPull(out.data(), kPull);
        }
        benchmark::DoNotOptimize(out.data());
        cpu += CpuSeconds() - start;
    }
    double perMinute = cpu / static_cast<double>(state.iterations());
    mixer.reset();
    std::filesystem::remove(TempPath("theme.xm"));
    std::filesystem::remove(TempPath("s.wav"));
    state.counters["cpu_s_per_audio_min"] = perMinute;
    state.counters["core_percent"] = perMinute / 60.0 * 100.0;
    state.counters["x_real_time"] = 60.0 / perMinute;
}
} // namespace

BENCHMARK(MinuteOfMusic)->Arg(0)->Arg(1)->ArgName("mp3")->Unit(benchmark::kMillisecond);
