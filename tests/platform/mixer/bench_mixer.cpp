// bench_mixer: decoding and mixing one minute of audio on the offline port, as the audio thread
// does it in 1024-frame pulls: the generated theme module or the MP3 fixture (looping), each with
// four sample playbacks on top, retriggered four times a second. Reports the CPU seconds spent per
// minute of audio and the share of one core that this takes in real time.
//
// Against the tools, in CPU seconds of the same work: the theme module played to its end twenty
// times through the mixer against openmpt123 rendering it twenty times to /dev/null (44.1 kHz,
// 16-bit stereo, no dither), and the MP3 fixture ten times against mpg123 doing the same. The
// ratios are printed at the end.
#include "mixer.h"
#include "mixer_offline_port.h"
#include "sound_gen.h"
#include "support/bench_ratios.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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

// CPU seconds (user and system) of a child running `args` with its output to /dev/null; -1 when
// it cannot be started or fails.
double ToolCpuSeconds(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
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

// Runs the tool once per round and takes its CPU seconds as the round's time.
void TimeTool(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state)
    {
        const double cpu = ToolCpuSeconds(args);
        if (cpu < 0)
        {
            state.SkipWithError((args[0] + " did not run (Debian package " + args[0] + ")").c_str());
            break;
        }
        state.SetIterationTime(cpu);
    }
}

void ModuleOpenmpt123(benchmark::State& state)
{
    const std::string theme = WriteTemp("theme.xm", zvGenThemeModule());
    std::vector<std::string> args = {"openmpt123",   "--batch",  "--quiet",    "--stdout",
                                     "--samplerate", "44100",    "--channels", "2",
                                     "--no-float",   "--dither", "0"};
    for (int i = 0; i < MODULE_PLAYS; ++i)
        args.push_back(theme);
    TimeTool(state, args);
    std::filesystem::remove(theme);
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

void Mp3Mpg123(benchmark::State& state)
{
    std::vector<std::string> args = {"mpg123", "-q", "-s", "-r", "44100"};
    for (int i = 0; i < MP3_PLAYS; ++i)
        args.push_back(ZV_GENERATED_MP3);
    TimeTool(state, args);
}
} // namespace

BENCHMARK(MinuteOfMusic)->Arg(0)->Arg(1)->ArgName("mp3")->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleOurs)->Name("Module/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ModuleOpenmpt123)
    ->Name("Module/openmpt123")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(Mp3Ours)->Name("Mp3/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Mp3Mpg123)->Name("Mp3/mpg123")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"module to its end x20, mixer / openmpt123 (CPU s)", "Module/ours/min_time:2.000/manual_time",
          "Module/openmpt123/min_time:2.000/manual_time", 1.1},
         {"MP3 to its end x10, mixer / mpg123 (CPU s)", "Mp3/ours/min_time:2.000/manual_time",
          "Mp3/mpg123/min_time:2.000/manual_time", 1.1}});
}
