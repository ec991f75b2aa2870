// bench_mixer: decoding and mixing one minute of audio on the offline port, as the audio thread
// does it in 1024-frame pulls: the generated theme module or the MP3 fixture (looping), each with
// four sample playbacks on top, retriggered four times a second. Reports the CPU seconds spent per
// minute of audio and the share of one core that this takes in real time.
//
// Against the libraries the mixer decodes with, in this process and in CPU seconds: the theme
// module played to its end twenty times through the mixer against libopenmpt rendering it to its
// end twenty times (44.1 kHz float stereo, as the mixer asks of it), and the MP3 fixture ten times
// against libmpg123 decoding it ten times (float, at its own rate). Both sides load the file once
// and start it over for each play; the mixer's side also mixes into 16-bit stereo, so the ratio
// is what the mixer costs on top of the decoding. The ratios are printed at the end.
#include "mixer.h"
#include "mixer_offline_port.h"
#include "sound_gen.h"
#include "support/bench_ratios.h"
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
constexpr int MODULE_PLAYS = 20;
constexpr int MP3_PLAYS = 10;

// Plays `voice` from its start to its end `plays` times through the mixer; CPU seconds.
double PlayToEnd(zvMixer& mixer, uint32_t voice, int plays)
{
    std::vector<int16_t> out(2 * 1024);
    const double start = CpuSeconds();
    for (int i = 0; i < plays; ++i)
    {
        mixer.Play(voice, 1);
        while (mixer.IsPlaying(voice))
            zvOfflinePortPull(out.data(), 1024);
    }
    benchmark::DoNotOptimize(out.data());
    return CpuSeconds() - start;
}

void ModuleOurs(benchmark::State& state)
{
    const std::string theme = WriteTemp("theme.xm", zvGenThemeModule());
    std::unique_ptr<zvMixer> mixer = zvMixer::Create(zvMixerDefaultPort());
    const uint32_t voice = mixer->OpenModule(theme.c_str());
    if (!voice)
    {
        state.SkipWithError("module did not load");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(PlayToEnd(*mixer, voice, MODULE_PLAYS));
    mixer.reset();
    std::filesystem::remove(theme);
}

// Peer: libopenmpt rendering the module to its end `MODULE_PLAYS` times, in 1024-frame reads.
void ModuleLibopenmpt(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = zvGenThemeModule();
    openmpt_module* mod =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!mod)
        return state.SkipWithError("libopenmpt did not load the module");
    openmpt_module_set_repeat_count(mod, 0);
    std::vector<float> out(2 * 1024);
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        for (int i = 0; i < MODULE_PLAYS; ++i)
        {
            openmpt_module_set_position_order_row(mod, 0, 0);
            while (openmpt_module_read_interleaved_float_stereo(mod, ZV_MIX_RATE, 1024, out.data()) > 0)
                benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(CpuSeconds() - start);
    }
    openmpt_module_destroy(mod);
}

void Mp3Ours(benchmark::State& state)
{
    std::unique_ptr<zvMixer> mixer = zvMixer::Create(zvMixerDefaultPort());
    const uint32_t voice = mixer->OpenStream(ZV_GENERATED_MP3);
    if (!voice)
    {
        state.SkipWithError("MP3 did not load");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(PlayToEnd(*mixer, voice, MP3_PLAYS));
}

// Peer: libmpg123 decoding the MP3 to its end `MP3_PLAYS` times (float, its own rate and channels).
void Mp3Libmpg123(benchmark::State& state)
{
    mpg123_init();
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (!h || mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_open(h, ZV_GENERATED_MP3) != MPG123_OK ||
        mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
    {
        mpg123_delete(h);
        return state.SkipWithError("libmpg123 did not open the MP3");
    }
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_FLOAT_32);
    std::vector<float> out(2 * 1024);
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        for (int i = 0; i < MP3_PLAYS; ++i)
        {
            mpg123_seek(h, 0, SEEK_SET);
            size_t done = 0;
            while (mpg123_read(h, out.data(), out.size() * sizeof(float), &done) == MPG123_OK)
                benchmark::DoNotOptimize(out.data());
        }
        state.SetIterationTime(CpuSeconds() - start);
    }
    mpg123_close(h);
    mpg123_delete(h);
}
} // namespace

BENCHMARK(MinuteOfMusic)->Arg(0)->Arg(1)->ArgName("mp3")->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleOurs)->Name("Module/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ModuleLibopenmpt)
    ->Name("Module/libopenmpt")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(Mp3Ours)->Name("Mp3/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Mp3Libmpg123)->Name("Mp3/libmpg123")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"module to its end x20, mixer / libopenmpt (CPU s)", "Module/ours/min_time:2.000/manual_time",
          "Module/libopenmpt/min_time:2.000/manual_time", 1.1},
         {"MP3 to its end x10, mixer / libmpg123 (CPU s)", "Mp3/ours/min_time:2.000/manual_time",
          "Mp3/libmpg123/min_time:2.000/manual_time", 1.1}});
}
