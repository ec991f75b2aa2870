// Decoders of the mixer: libsndfile (WAV and the other formats it reads), libmpg123 (MP3) and
// libopenmpt (modules), each turned into float stereo at ZV_MIX_RATE.
// Opening runs on the main thread; Read, Rewind and SeekSeconds run on the audio thread and
// only report failures through their results (the decoder libraries are told to stay quiet).
#include "mixer_local.h"

#include "hubrik.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace
{
constexpr int kChunkFrames = 1024;            // frames a decoder reads at a time
constexpr long kMaxModuleBytes = 64L << 20;   // larger files are refused, not read
constexpr sf_count_t kMaxSampleSeconds = 600; // whole-file decodes stop being samples past this
constexpr int kMaxChannels = 64;

bool RateIsSane(long rate)
{
    return rate >= 1000 && rate <= 384000;
}

// Spreads `channels` interleaved channels to stereo: mono to both sides, more than two keep the
// first two.
void ToStereo(const float* in, int channels, int frames, float* out)
{
    for (int i = 0; i < frames; ++i)
    {
        out[2 * i] = in[i * channels];
        out[2 * i + 1] = in[i * channels + (channels > 1 ? 1 : 0)];
    }
}

class SndfileSource final : public zvMixSource
{
  public:
    SndfileSource(SNDFILE* f, int ch) : file(f), channels(ch), buffer(static_cast<size_t>(kChunkFrames * ch))
    {
    }
    ~SndfileSource() override { sf_close(file); }

    int Read(float* out, int frames) override
    {
        int done = 0;
        while (done < frames)
        {
            int want = std::min(frames - done, kChunkFrames);
            sf_count_t got = sf_readf_float(file, buffer.data(), want);
            if (got <= 0)
                break;
            ToStereo(buffer.data(), channels, static_cast<int>(got), out + 2 * done);
            done += static_cast<int>(got);
        }
        if (done == 0 && sf_error(file) != SF_ERR_NO_ERROR)
            return -1;
        return done;
    }
    bool Rewind() override { return sf_seek(file, 0, SEEK_SET) == 0; }
    bool SeekSeconds(double seconds) override
    {
        SF_INFO info = {};
        sf_command(file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
        return sf_seek(file, static_cast<sf_count_t>(seconds * info.samplerate), SEEK_SET) >= 0;
    }

  private:
    SNDFILE* file;
    int channels;
    std::vector<float> buffer;
};

class Mpg123Source final : public zvMixSource
{
  public:
    Mpg123Source(mpg123_handle* h, int ch, long r)
        : handle(h), channels(ch), rate(r), buffer(static_cast<size_t>(kChunkFrames * ch))
    {
    }
    ~Mpg123Source() override
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }

    int Read(float* out, int frames) override
    {
        int done = 0;
        while (done < frames)
        {
            int want = std::min(frames - done, kChunkFrames);
            size_t bytes = 0;
            int rc = mpg123_read(handle, buffer.data(), static_cast<size_t>(want * channels) * sizeof(float),
                                 &bytes);
            int got = static_cast<int>(bytes / (sizeof(float) * static_cast<size_t>(channels)));
            ToStereo(buffer.data(), channels, got, out + 2 * done);
            done += got;
            if (rc == MPG123_DONE)
                break;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
                return done > 0 ? done : -1;
            if (got == 0 && rc == MPG123_OK)
                break;
        }
        return done;
    }
    bool Rewind() override { return mpg123_seek(handle, 0, SEEK_SET) >= 0; }
    bool SeekSeconds(double seconds) override
    {
        return mpg123_seek(handle, static_cast<off_t>(seconds * rate), SEEK_SET) >= 0;
    }

  private:
    mpg123_handle* handle;
    int channels;
    long rate;
    std::vector<float> buffer;
};

class ModuleSource final : public zvMixSource
{
  public:
    explicit ModuleSource(openmpt_module* m) : mod(m) {}
    ~ModuleSource() override { openmpt_module_destroy(mod); }

    int Read(float* out, int frames) override
    {
        return static_cast<int>(
            openmpt_module_read_interleaved_float_stereo(mod, ZV_MIX_RATE, static_cast<size_t>(frames), out));
    }
    bool Rewind() override { return openmpt_module_set_position_order_row(mod, 0, 0) >= 0.0; }
    bool SeekSeconds(double seconds) override
    {
        return openmpt_module_set_position_seconds(mod, seconds) >= 0.0;
    }
    openmpt_module* Module() override { return mod; }

  private:
    openmpt_module* mod;
};

std::unique_ptr<zvMixSource> AtMixRate(std::unique_ptr<zvMixSource> source, long rate)
{
    if (rate == ZV_MIX_RATE)
        return source;
    return zvMixResample(std::move(source), static_cast<int>(rate));
}
} // namespace

std::unique_ptr<zvMixSource> zvMixOpenSndfile(const char* path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.channels < 1 || info.channels > kMaxChannels || !RateIsSane(info.samplerate))
    {
        sf_close(file);
        return nullptr;
    }
    return AtMixRate(std::make_unique<SndfileSource>(file, info.channels), info.samplerate);
}

std::unique_ptr<zvMixSource> zvMixOpenMpg123(const char* path)
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h)
        return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    mpg123_format_none(h);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path) != MPG123_OK)
    {
        mpg123_delete(h);
        return nullptr;
    }
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2 ||
        !RateIsSane(rate))
    {
        mpg123_close(h);
        mpg123_delete(h);
        return nullptr;
    }
    // Keep this one format for the whole stream.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_FLOAT_32);
    return AtMixRate(std::make_unique<Mpg123Source>(h, channels, rate), rate);
}

std::unique_ptr<zvMixSource> zvMixOpenModule(const char* path)
{
    FILE* f = zvOpenFile(path, "rb");
    if (!f)
        return nullptr;
    std::vector<char> bytes;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    if (size > 0 && size <= kMaxModuleBytes && std::fseek(f, 0, SEEK_SET) == 0)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    else
        ok = false;
    std::fclose(f);
    if (!ok)
        return nullptr;
    openmpt_module* mod =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!mod)
        return nullptr;
    // The mixer decides about looping, so the player must report every end.
    openmpt_module_set_repeat_count(mod, 0);
    return std::make_unique<ModuleSource>(mod);
}

int zvMixModuleChannelCount(openmpt_module* mod)
{
    return openmpt_module_get_num_channels(mod);
}

void zvMixModuleChannelVu(openmpt_module* mod, int channel, float* left, float* right)
{
    *left = std::clamp(openmpt_module_get_current_channel_vu_left(mod, channel), 0.0f, 1.0f);
    *right = std::clamp(openmpt_module_get_current_channel_vu_right(mod, channel), 0.0f, 1.0f);
}

bool zvMixModuleSetOrder(openmpt_module* mod, int order)
{
    if (order < 0 || order >= openmpt_module_get_num_orders(mod))
        return false;
    return openmpt_module_set_position_order_row(mod, order, 0) >= 0.0;
}

void zvMixModuleSetSeparation(openmpt_module* mod, int percent)
{
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    std::clamp(percent, 0, 200));
}

bool zvMixDecodeWhole(const char* path, std::vector<float>* stereo)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return false;
    bool ok = info.channels >= 1 && info.channels <= kMaxChannels && RateIsSane(info.samplerate) &&
              info.frames >= 0 && info.frames <= kMaxSampleSeconds * info.samplerate;
    std::vector<float> raw;
    if (ok)
    {
        raw.resize(static_cast<size_t>(info.frames * info.channels));
        sf_count_t got = sf_readf_float(file, raw.data(), info.frames);
        ok = got >= 0;
        raw.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0) * info.channels));
    }
    sf_close(file);
    if (!ok)
        return false;
    int frames = static_cast<int>(raw.size() / static_cast<size_t>(info.channels));
    std::vector<float> two(static_cast<size_t>(frames) * 2);
    ToStereo(raw.data(), info.channels, frames, two.data());
    *stereo = info.samplerate == ZV_MIX_RATE ? std::move(two) : zvMixResampleBuffer(two, info.samplerate);
    return true;
}
