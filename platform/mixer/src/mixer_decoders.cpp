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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace
{
constexpr int kChunkFrames = 1024;            // frames a decoder reads at a time
constexpr long kMaxModuleBytes = 64L << 20;   // larger files are refused, not read
constexpr sf_count_t kMaxSampleSeconds = 600; // whole-file decodes stop being samples past this
constexpr int kMaxChannels = 64;
// Most values (frames x channels) one byte of a compressed file decodes to. FLAC, the densest,
// codes a silent block of 65535 frames in a few bytes a channel: about 20,000 values a byte.
constexpr long long kMaxValuesPerByte = 1 << 16;

bool RateIsSane(long rate)
{
    return rate >= 1000 && rate <= 384000;
}

// Bytes a stored value takes in the uncompressed encodings; 0 for the compressed ones.
long long StoredValueBytes(int format)
{
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return 0;
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// True when the file starts like MPEG audio: an ID3v2 tag or a frame sync. Such files go to
// libmpg123 whatever their name, never to libsndfile's own MPEG decoder, which writes its warnings
// on stderr (and would do so on the audio thread).
bool LooksLikeMpeg(const char* path)
{
    unsigned char head[3] = {};
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got == 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3')
        return true;
    return got >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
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
        // Nearest frame: a time that falls on a frame must not land one early through rounding.
        return sf_seek(file, std::llround(seconds * info.samplerate), SEEK_SET) >= 0;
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
        return mpg123_seek(handle, static_cast<off_t>(std::llround(seconds * rate)), SEEK_SET) >= 0;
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

namespace
{
// sf_open for a decoder: NULL for MPEG audio (see LooksLikeMpeg) and for files outside the
// mixer's channel and rate ranges.
SNDFILE* OpenSndfile(const char* path, SF_INFO* info)
{
    *info = {};
    SNDFILE* file = sf_open(path, SFM_READ, info);
    if (!file)
        return nullptr;
    if ((info->format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info->channels < 1 ||
        info->channels > kMaxChannels || !RateIsSane(info->samplerate))
    {
        sf_close(file);
        return nullptr;
    }
    return file;
}
} // namespace

std::unique_ptr<zvMixSource> zvMixOpenSndfile(const char* path)
{
    if (LooksLikeMpeg(path))
        return zvMixOpenMpg123(path);
    SF_INFO info;
    SNDFILE* file = OpenSndfile(path, &info);
    if (!file)
        return nullptr;
    return AtMixRate(std::make_unique<SndfileSource>(file, info.channels), info.samplerate);
}

namespace
{
// The MP3 decoder at the file's own rate (*rate).
std::unique_ptr<zvMixSource> OpenMpg123AtOwnRate(const char* path, long* rate)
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
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path) != MPG123_OK)
    {
        mpg123_delete(h);
        return nullptr;
    }
    if (mpg123_getformat(h, rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2 ||
        !RateIsSane(*rate))
    {
        mpg123_close(h);
        mpg123_delete(h);
        return nullptr;
    }
    // Keep this one format for the whole stream.
    mpg123_format_none(h);
    mpg123_format(h, *rate, channels, MPG123_ENC_FLOAT_32);
    return std::make_unique<Mpg123Source>(h, channels, *rate);
}
} // namespace

std::unique_ptr<zvMixSource> zvMixOpenMpg123(const char* path)
{
    long rate = 0;
    std::unique_ptr<zvMixSource> source = OpenMpg123AtOwnRate(path, &rate);
    return source ? AtMixRate(std::move(source), rate) : nullptr;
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

void zvMixModuleGetPosition(openmpt_module* mod, int* order, int* row)
{
    *order = openmpt_module_get_current_order(mod);
    *row = openmpt_module_get_current_row(mod);
}

void zvMixModuleSetSeparation(openmpt_module* mod, int percent)
{
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    std::clamp(percent, 0, 200));
}

namespace
{
void RefuseSample(const char* path, const char* why)
{
    ZV_LOG("WARNING::Mixer -- [%s]: %s", path, why);
}

// What the header claims, against the length limit and against what the file's bytes can hold;
// false, with the warning logged, before anything is allocated for it.
bool ClaimFits(const char* path, const SF_INFO& info)
{
    char why[160];
    std::error_code error;
    const auto bytes = static_cast<long long>(std::filesystem::file_size(path, error));
    const long long valueBytes = StoredValueBytes(info.format);
    const long long most = error ? 0 : valueBytes ? bytes / valueBytes : bytes * kMaxValuesPerByte;
    if (info.frames < 0 || info.frames > kMaxSampleSeconds * info.samplerate)
        std::snprintf(why, sizeof why, "%lld frames at %d Hz is longer than %lld seconds",
                      static_cast<long long>(info.frames), info.samplerate,
                      static_cast<long long>(kMaxSampleSeconds));
    else if (info.frames * info.channels > most)
        std::snprintf(why, sizeof why,
                      "%lld frames of %d channels is more than a file of %lld bytes can hold",
                      static_cast<long long>(info.frames), info.channels, bytes);
    else
        return true;
    RefuseSample(path, why);
    return false;
}

// Reads `source` to its end as stereo frames at `rate`, at most the length limit.
bool ReadToEnd(zvMixSource& source, long rate, sf_count_t expected, const char* path, std::vector<float>* two)
{
    const size_t most = static_cast<size_t>(kMaxSampleSeconds * rate);
    two->reserve(2 * static_cast<size_t>(std::max<sf_count_t>(expected, 0)));
    std::vector<float> chunk(2 * kChunkFrames);
    for (;;)
    {
        const int got = source.Read(chunk.data(), kChunkFrames);
        if (got <= 0)
            return true; // a decode error ends the sample where it stands, as it ends a stream
        if (two->size() / 2 + static_cast<size_t>(got) > most)
        {
            RefuseSample(path, "longer than the length limit of a sample");
            return false;
        }
        two->insert(two->end(), chunk.data(), chunk.data() + 2 * got);
    }
}
} // namespace

bool zvMixDecodeWhole(const char* path, std::vector<float>* stereo)
{
    std::unique_ptr<zvMixSource> source;
    long rate = 0;
    sf_count_t expected = 0;
    if (LooksLikeMpeg(path))
    {
        source = OpenMpg123AtOwnRate(path, &rate);
    }
    else
    {
        SF_INFO info;
        SNDFILE* file = OpenSndfile(path, &info);
        if (file && !ClaimFits(path, info))
        {
            sf_close(file);
            return false;
        }
        if (file)
        {
            source = std::make_unique<SndfileSource>(file, info.channels);
            rate = info.samplerate;
            expected = info.frames;
        }
    }
    if (!source)
    {
        RefuseSample(path, "not a sound file the mixer reads");
        return false;
    }
    std::vector<float> two;
    if (!ReadToEnd(*source, rate, expected, path, &two))
        return false;
    *stereo = rate == ZV_MIX_RATE ? std::move(two) : zvMixResampleBuffer(two, static_cast<int>(rate));
    return true;
}
