// The mixer: voices, samples, levels and the render loop that the port's thread runs.
// Depends on the decoders (mixer_decoders.cpp), the resampler and Hubrik's path resolver.
// Every public method takes the state lock; Render holds it for one pull of the port.
#include "mixer_local.h"

#include "hubrik.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <strings.h>

namespace
{
// The constructor sizes mix and scratch to this many stereo frames, so RenderBlock must not be
// given more; Render splits longer pulls to fit.
constexpr int kBlockFrames = 1024;                      // frames mixed per inner pass of Render
// A voice keeps four finished quarters and the one being filled, so once it has run long enough,
// Levels looks back over between four and five quarters.
constexpr int kQuarterFrames = ZV_MIX_LEVEL_FRAMES / 4; // one slot of the level window

bool EndsWithIgnoringCase(const char* text, const char* tail)
{
    size_t n = std::strlen(text), m = std::strlen(tail);
    // The length test must come first: with a name shorter than the tail, text + n - m would point
    // before the string.
    return n >= m && ::strcasecmp(text + n - m, tail) == 0;
}

// Resolves `path` for opening; false when it is too long or names no file.
bool ResolveForOpen(const char* path, char* out)
{
    // The limit leaves room for the terminator in buffers of ZV_NAME_SIZE. A null path is refused
    // here, which lets the loading methods return 0 for it.
    if (!path || std::strlen(path) >= ZV_NAME_SIZE)
        return false;
    return zvResolvePath(path, out, ZV_NAME_SIZE) == 1;
}

// Play calls this when a voice starts from standstill, so peaks from before a pause do not show in
// the new window.
void ResetLevels(zvMixVoice& v)
{
    std::memset(v.quarterPeak, 0, sizeof v.quarterPeak);
    v.fillPeak[0] = v.fillPeak[1] = 0.0f;
    v.fillFrames = 0;
    v.quarter = 0;
}

// Runs inside Render with the state lock held. The mutex is not recursive, so an end callback must
// not call the mixer's public methods: they would wait for the lock its own thread holds.
void FireEnd(zvMixVoice& v)
{
    if (v.endCallback && !(v.endOnce && v.endFired))
        v.endCallback(v.endUser, v.id);
    // Set even when there is no callback. With endOnce, a looping voice reports only its first
    // end, until SetEndCallback clears the flag again.
    v.endFired = true;
}

// Produces up to `frames` frames of the voice into `out`; the rest of the block stays silent.
// Handles the end: the callback, then a loop back to the start or the voice's stop.
int FillVoice(zvMixVoice& v, float* out, int frames)
{
    int got = 0;
    if (v.sample)
    {
        const std::vector<float>& pcm = v.sample->frames;
        size_t total = pcm.size() / 2;
        while (got < frames)
        {
            // Takes what the sample still has or what the block still needs, whichever is less.
            // With 1000 frames in total, position 900 and a request for 1024, the first pass
            // copies 100 and fires the end; a looping voice then copies 924 from the start.
            size_t n = std::min<size_t>(total - v.samplePos, static_cast<size_t>(frames - got));
            if (n > 0)
                std::memcpy(out + 2 * got, pcm.data() + 2 * v.samplePos, n * 2 * sizeof(float));
            v.samplePos += n;
            got += static_cast<int>(n);
            // Frames left over mean the block is full. A sample whose last frame exactly fills the
            // block goes on instead, so its end fires in this block and not in the next.
            if (v.samplePos < total)
                break;
            FireEnd(v);
            // An empty sample must not loop, since it would never add a frame and the loop would
            // not finish.
            if (v.loop && total > 0)
            {
                v.samplePos = 0;
                continue;
            }
            v.playing = false;
            // The voice is only marked here, because RenderBlock is still walking the voice list;
            // ReapEnded removes it later if it is autoFree.
            v.ended = true;
            break;
        }
        return got;
    }
    bool restartedEmpty = false; // a rewound source that gives nothing at once would spin forever
    while (got < frames)
    {
        // A short read is not taken as the end; the loop asks again until the block is full or a
        // read gives nothing. A source that ends exactly on a block boundary therefore fires its
        // end in the next block.
        int r = v.source->Read(out + 2 * got, frames - got);
        if (r > 0)
        {
            got += r;
            v.sourcePos += static_cast<uint64_t>(r);
            restartedEmpty = false;
            continue;
        }
        FireEnd(v);
        // Rewind is tried only after a plain end of a looping voice, and not twice in a row
        // without frames in between. A negative result skips it, so a decode error stops even a
        // looping voice.
        if (r == 0 && v.loop && !restartedEmpty && v.source->Rewind())
        {
            v.sourcePos = 0;
            restartedEmpty = true;
            continue;
        }
        v.playing = false; // the end without looping, or a decode error: the track ends
        v.ended = true;
        break;
    }
    return got;
}

// Adds the voice's block to the mix, and its peaks to the level window: frames past `got` are
// silence (they count in the window but raise no peak). The window closes a quarter every
// kQuarterFrames frames, so a block is measured in the pieces between quarter ends.
void MeasureAndAdd(zvMixVoice& v, const float* in, int got, int frames, float* mix)
{
    // Panning only turns down the side the sound moves away from. Volume 0.8 with pan 0.5 gives
    // 0.4 on the left and 0.8 on the right.
    const float gl = v.volume * (v.pan > 0.0f ? 1.0f - v.pan : 1.0f);
    const float gr = v.volume * (v.pan < 0.0f ? 1.0f + v.pan : 1.0f);
    const __m128 gain = _mm_setr_ps(gl, gr, gl, gr);
    // Masking off the sign bit gives the absolute value of each lane.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int i = 0; i < frames;)
    {
        // A piece stops at the end of the quarter. If the quarter lacks 100 frames and the block
        // has 1024, the first piece is 100 frames long.
        const int piece = std::min(frames - i, kQuarterFrames - v.fillFrames);
        // Once i has passed got, the inner min falls below i; the outer max then makes the range
        // empty, so nothing is read from the stale part of scratch.
        const int end = std::max(i, std::min(i + piece, got)); // the sounding frames end here
        // Two frames (L R L R) a step; the peaks of the left and right lanes are joined after.
        __m128 peak = _mm_setr_ps(v.fillPeak[0], v.fillPeak[1], 0.0f, 0.0f);
        int k = i;
        for (; k + 2 <= end; k += 2)
        {
            // Unaligned loads are needed because a piece may start at an odd frame, which is not
            // on a 16-byte boundary.
            const __m128 x = _mm_mul_ps(_mm_loadu_ps(in + 2 * k), gain);
            _mm_storeu_ps(mix + 2 * k, _mm_add_ps(_mm_loadu_ps(mix + 2 * k), x));
            peak = _mm_max_ps(_mm_and_ps(x, magnitude), peak); // NaN leaves the peak, as std::max
        }
        float peaks[4];
        _mm_storeu_ps(peaks, peak);
        float pl = std::max(peaks[0], peaks[2]), pr = std::max(peaks[1], peaks[3]);
        // An odd number of sounding frames leaves one over for the scalar path.
        if (k < end)
        {
            const float l = in[2 * k] * gl, r = in[2 * k + 1] * gr;
            mix[2 * k] += l;
            mix[2 * k + 1] += r;
            pl = std::max(pl, std::fabs(l));
            pr = std::max(pr, std::fabs(r));
        }
        v.fillPeak[0] = pl;
        v.fillPeak[1] = pr;
        // Advances by the whole piece, not just its sounding frames, so silence pushes old peaks
        // out of the window.
        v.fillFrames += piece;
        i += piece;
        if (v.fillFrames == kQuarterFrames)
        {
            v.quarterPeak[v.quarter][0] = v.fillPeak[0];
            v.quarterPeak[v.quarter][1] = v.fillPeak[1];
            // The four slots form a ring: after slot 3 comes slot 0, and the next finished quarter
            // overwrites the oldest.
            v.quarter = (v.quarter + 1) & 3;
            v.fillPeak[0] = v.fillPeak[1] = 0.0f;
            v.fillFrames = 0;
        }
    }
}

// The mix to 16-bit samples: scaled, clamped and rounded to nearest (as lrint), eight at a time.
// max(x, -32768) gives -32768 for NaN, where lrint's out-of-range result was clamped to it.
void ConvertBlock(const float* mix, float masterVolume, int16_t* out, int samples)
{
    const __m128 scale = _mm_set1_ps(masterVolume * 32768.0f);
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    int i = 0;
    for (; i + 8 <= samples; i += 8)
    {
        // The clamp must come before the integer conversion, which turns any value out of range
        // into the lowest integer; a positive overload would otherwise come out as full negative.
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(mix + i), scale), lo), hi);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(mix + i + 4), scale), lo), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
    // Up to seven samples remain. They go through the same operations, so rounding and clamping
    // match the vector path: 3 frames are 6 samples and are all handled here.
    for (; i < samples; ++i)
    {
        const __m128 x = _mm_min_ss(_mm_max_ss(_mm_mul_ss(_mm_set_ss(mix[i]), scale), lo), hi);
        out[i] = static_cast<int16_t>(_mm_cvtss_si32(x));
    }
}

void RenderBlock(zvMixer::State& s, int16_t* out, int frames)
{
    float* mix = s.mix.data();
    // Voices are added on top of each other, so mix must start from zero. Scratch needs no
    // clearing, as only the frames FillVoice reports are read from it.
    std::fill(mix, mix + 2 * frames, 0.0f);
    for (auto& voice : s.voices)
    {
        zvMixVoice& v = *voice;
        if (!v.playing)
            continue;
        int got = FillVoice(v, s.scratch.data(), frames);
        MeasureAndAdd(v, s.scratch.data(), got, frames, mix);
    }
    // 16-bit input decodes to x / 32768, so scaling back by 32768 returns it unchanged.
    ConvertBlock(mix, s.masterVolume, out, 2 * frames);
    // Advances even when no voice plays; startedAt is taken from this clock to compare the ages of
    // playbacks.
    s.clock += static_cast<uint64_t>(frames);
}

// Sample playbacks that have ended free themselves here, on the main thread.
void ReapEnded(zvMixer::State& s)
{
    // Until this runs, an ended playback keeps its id: Exists still gives 1 while IsPlaying gives
    // 0. The caller must hold the lock.
    std::erase_if(s.voices, [](const std::unique_ptr<zvMixVoice>& v) { return v->autoFree && v->ended; });
}

uint32_t AddVoice(zvMixer::State& s, std::unique_ptr<zvMixVoice> v)
{
    // Voices and samples draw from the same counter, so their ids do not overlap. The caller must
    // hold the lock.
    v->id = ++s.lastId;
    uint32_t id = v->id;
    s.voices.push_back(std::move(v));
    return id;
}

// A stopped voice over a stream or module source; 0 when the source did not open.
uint32_t AddSourceVoice(zvMixer::State& s, std::unique_ptr<zvMixSource> source)
{
    if (!source)
        return 0;
    auto v = std::make_unique<zvMixVoice>();
    v->source = std::move(source);
    // Locked only now, after the caller has opened the source, so slow file access does not hold
    // up Render.
    std::lock_guard<std::mutex> g(s.lock);
    return AddVoice(s, std::move(v));
}
} // namespace

zvMixVoice* zvMixer::State::Voice(uint32_t id) const
{
    // Id 0 is the failure result of the loading methods and never matches. The returned pointer is
    // good only while the lock is held, since another call may erase the voice.
    for (const auto& v : voices)
        if (v->id == id && id != 0)
            return v.get();
    return nullptr;
}

zvMixSample* zvMixer::State::Sample(uint32_t id) const
{
    for (const auto& s : samples)
        if (s->id == id && id != 0)
            return s.get();
    return nullptr;
}

zvMixer::zvMixer() : state(std::make_unique<State>())
{
    state->mix.resize(2 * kBlockFrames);
    state->scratch.resize(2 * kBlockFrames);
}

std::unique_ptr<zvMixer> zvMixer::Create(const zvMixerPort* port)
{
    if (!port)
        return nullptr;
    std::unique_ptr<zvMixer> mixer(new zvMixer());
    auto pull = [](void* user, int16_t* out, int frames)
    { static_cast<zvMixer*>(user)->Render(out, frames); };
    // The port may pull as soon as it opens, so the mixer and its buffers must be complete by now.
    // The raw pointer stays valid when the unique_ptr is returned, because the object itself does
    // not move.
    if (!port->open(ZV_MIX_RATE, pull, mixer.get()))
        return nullptr;
    // Set only after a successful open, so the destructor of a mixer that failed to open does not
    // close the port.
    mixer->state->port = port;
    return mixer;
}

// Opens the port for real and closes it again, so it must not be called while a mixer has the port
// open. The reason is written only on failure.
bool zvMixer::CanOpen(const zvMixerPort* port, std::string* why)
{
    auto silence = [](void*, int16_t* out, int frames)
    { std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames)); };
    if (port && port->open(ZV_MIX_RATE, silence, nullptr))
    {
        port->close();
        return true;
    }
    *why = port ? port->error() : "no sound port";
    return false;
}

zvMixer::~zvMixer()
{
    // Closing comes before the state is destroyed, because pulls use it until close returns. The
    // lock must not be held here: close could wait for a Render that is itself waiting for the
    // lock.
    if (state->port)
        state->port->close();
}

void zvMixer::SetMasterVolume(float volume)
{
    std::lock_guard<std::mutex> g(state->lock);
    state->masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float zvMixer::MasterVolume() const
{
    std::lock_guard<std::mutex> g(state->lock);
    return state->masterVolume;
}

uint32_t zvMixer::LoadSample(const char* path, int maxPlaybacks, zvMixBusyRule rule)
{
    char resolved[ZV_NAME_SIZE];
    if (!ResolveForOpen(path, resolved) || maxPlaybacks < 1)
        return 0;
    auto sample = std::make_unique<zvMixSample>();
    // The whole file is decoded before the lock is taken, so loading does not stall the sound.
    if (!zvMixDecodeWhole(resolved, &sample->frames))
        return 0;
    sample->maxPlaybacks = maxPlaybacks;
    sample->rule = rule;
    std::lock_guard<std::mutex> g(state->lock);
    sample->id = ++state->lastId;
    uint32_t id = sample->id;
    state->samples.push_back(std::move(sample));
    return id;
}

void zvMixer::FreeSample(uint32_t sample)
{
    std::lock_guard<std::mutex> g(state->lock);
    const zvMixSample* s = state->Sample(sample);
    if (!s)
        return;
    // Voices go before their sample, since they hold a plain pointer to it. Both steps share one
    // lock, so Render cannot run between them.
    std::erase_if(state->voices, [s](const std::unique_ptr<zvMixVoice>& v) { return v->sample == s; });
    std::erase_if(state->samples, [s](const std::unique_ptr<zvMixSample>& p) { return p.get() == s; });
}

uint32_t zvMixer::PlaySample(uint32_t sample, float volume, float pan)
{
    std::lock_guard<std::mutex> g(state->lock);
    // Ended playbacks are dropped first; otherwise they would count against maxPlaybacks.
    ReapEnded(*state);
    const zvMixSample* s = state->Sample(sample);
    if (!s)
        return 0;
    int busy = 0;
    zvMixVoice* longest = nullptr;
    for (const auto& v : state->voices)
        if (v->sample == s)
        {
            ++busy;
            // The clock moves once per block, so several playbacks may share a start time; the
            // strict comparison then keeps the one added first.
            if (!longest || v->startedAt < longest->startedAt)
                longest = v.get();
        }
    if (busy >= s->maxPlaybacks)
    {
        if (s->rule == ZV_MIX_BUSY_REFUSE)
            return 0;
        // With a limit of 2 and playbacks started at 1024 and 4096, a third removes the one from
        // 1024. Its end callback is not called. LoadSample demands a limit of at least 1, so
        // longest is set here.
        std::erase_if(state->voices,
                      [longest](const std::unique_ptr<zvMixVoice>& v) { return v.get() == longest; });
    }
    auto v = std::make_unique<zvMixVoice>();
    v->sample = s;
    v->autoFree = true;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    v->pan = std::clamp(pan, -1.0f, 1.0f);
    v->startedAt = state->clock;
    v->playing = true;
    return AddVoice(*state, std::move(v));
}

uint32_t zvMixer::OpenStream(const char* path)
{
    char resolved[ZV_NAME_SIZE];
    if (!ResolveForOpen(path, resolved))
        return 0;
    // The name only picks the first choice: zvMixOpenSndfile looks at the content and passes MPEG
    // audio on to libmpg123.
    return AddSourceVoice(*state, EndsWithIgnoringCase(resolved, ".mp3") ? zvMixOpenMpg123(resolved)
                                                                         : zvMixOpenSndfile(resolved));
}

uint32_t zvMixer::OpenModule(const char* path)
{
    char resolved[ZV_NAME_SIZE];
    if (!ResolveForOpen(path, resolved))
        return 0;
    return AddSourceVoice(*state, zvMixOpenModule(resolved));
}

int zvMixer::Play(uint32_t voice, int fromStart)
{
    std::lock_guard<std::mutex> g(state->lock);
    zvMixVoice* v = state->Voice(voice);
    if (!v)
        return 0;
    // An ended voice starts over even without fromStart; a paused one carries on where it stood.
    if (fromStart || v->ended)
    {
        if (v->source)
            v->source->Rewind();
        v->samplePos = 0;
        v->sourcePos = 0;
        v->startedAt = state->clock;
        v->ended = false;
    }
    // A voice that is already playing keeps its level window, so the meter does not drop to zero.
    if (!v->playing)
        ResetLevels(*v);
    v->playing = true;
    return 1;
}

void zvMixer::Pause(uint32_t voice)
{
    std::lock_guard<std::mutex> g(state->lock);
    // Position and source stay as they are, so a later Play resumes from here.
    if (zvMixVoice* v = state->Voice(voice))
        v->playing = false;
}

void zvMixer::Free(uint32_t voice)
{
    std::lock_guard<std::mutex> g(state->lock);
    std::erase_if(state->voices, [voice](const std::unique_ptr<zvMixVoice>& v) { return v->id == voice; });
}

void zvMixer::SetLoop(uint32_t voice, int loop)
{
    std::lock_guard<std::mutex> g(state->lock);
    if (zvMixVoice* v = state->Voice(voice))
        v->loop = loop != 0;
}

void zvMixer::SetEndCallback(uint32_t voice, zvMixEndCallback callback, void* user, int once)
{
    std::lock_guard<std::mutex> g(state->lock);
    if (zvMixVoice* v = state->Voice(voice))
    {
        // All four fields change under one lock, so Render cannot pair a new callback with the old
        // user pointer. Clearing endFired arms a once-only callback again.
        v->endCallback = callback;
        v->endUser = user;
        v->endOnce = once != 0;
        v->endFired = false;
    }
}

void zvMixer::SetVolume(uint32_t voice, float volume)
{
    std::lock_guard<std::mutex> g(state->lock);
    if (zvMixVoice* v = state->Voice(voice))
        v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void zvMixer::SetPan(uint32_t voice, float pan)
{
    std::lock_guard<std::mutex> g(state->lock);
    if (zvMixVoice* v = state->Voice(voice))
        v->pan = std::clamp(pan, -1.0f, 1.0f);
}

int zvMixer::SetPositionSeconds(uint32_t voice, double seconds)
{
    std::lock_guard<std::mutex> g(state->lock);
    zvMixVoice* v = state->Voice(voice);
    // Only streams can be positioned by time; samples and modules are refused, and modules move
    // through SetModuleOrder.
    if (!v || !v->source || v->source->Module() || seconds < 0.0)
        return 0;
    if (!v->source->SeekSeconds(seconds))
        return 0;
    // Counted in frames at the mixer's rate, whatever rate the file has, to match what FillVoice
    // adds.
    v->sourcePos = static_cast<uint64_t>(std::llround(seconds * ZV_MIX_RATE));
    // Without this, Play would treat the voice as ended and rewind it, losing the new position.
    v->ended = false;
    return 1;
}

int64_t zvMixer::PositionFrames(uint32_t voice) const
{
    std::lock_guard<std::mutex> g(state->lock);
    const zvMixVoice* v = state->Voice(voice);
    if (!v)
        return -1;
    // Both counters return to 0 on a loop, so this is the place within the current pass, not the
    // total time played.
    return static_cast<int64_t>(v->sample ? v->samplePos : v->sourcePos);
}

int zvMixer::IsPlaying(uint32_t voice) const
{
    std::lock_guard<std::mutex> g(state->lock);
    const zvMixVoice* v = state->Voice(voice);
    return v && v->playing ? 1 : 0;
}

int zvMixer::Exists(uint32_t voice) const
{
    std::lock_guard<std::mutex> g(state->lock);
    return state->Voice(voice) ? 1 : 0;
}

int zvMixer::Levels(uint32_t voice, float* left, float* right) const
{
    std::lock_guard<std::mutex> g(state->lock);
    *left = *right = 0.0f;
    const zvMixVoice* v = state->Voice(voice);
    if (!v)
        return 0;
    // A paused voice is still a valid one: the result is 1, with both levels at zero.
    if (!v->playing)
        return 1;
    // Starting from the unfinished quarter lets a fresh peak show at once. The result is capped at
    // 1, as the peaks are taken before the final clamp and may exceed it.
    float l = v->fillPeak[0], r = v->fillPeak[1];
    for (const auto& q : v->quarterPeak)
    {
        l = std::max(l, q[0]);
        r = std::max(r, q[1]);
    }
    *left = std::min(l, 1.0f);
    *right = std::min(r, 1.0f);
    return 1;
}

int zvMixer::ModuleChannels(uint32_t voice) const
{
    std::lock_guard<std::mutex> g(state->lock);
    const zvMixVoice* v = state->Voice(voice);
    openmpt_module* mod = v && v->source ? v->source->Module() : nullptr;
    return mod ? zvMixModuleChannelCount(mod) : 0;
}

int zvMixer::ModuleChannelLevels(uint32_t voice, int channel, float* left, float* right) const
{
    std::lock_guard<std::mutex> g(state->lock);
    *left = *right = 0.0f;
    const zvMixVoice* v = state->Voice(voice);
    openmpt_module* mod = v && v->source ? v->source->Module() : nullptr;
    // The module must be checked before its channel count is asked for.
    if (!mod || channel < 0 || channel >= zvMixModuleChannelCount(mod))
        return 0;
    if (v->playing)
        zvMixModuleChannelVu(mod, channel, left, right);
    return 1;
}

int zvMixer::SetModuleOrder(uint32_t voice, int order)
{
    std::lock_guard<std::mutex> g(state->lock);
    zvMixVoice* v = state->Voice(voice);
    openmpt_module* mod = v && v->source ? v->source->Module() : nullptr;
    if (!mod || !zvMixModuleSetOrder(mod, order))
        return 0;
    // Counting restarts at the jump, so PositionFrames then gives the frames since this order, not
    // since the start of the module.
    v->sourcePos = 0;
    v->ended = false;
    return 1;
}

int zvMixer::ModulePosition(uint32_t voice, int* order, int* row) const
{
    std::lock_guard<std::mutex> g(state->lock);
    const zvMixVoice* v = state->Voice(voice);
    openmpt_module* mod = v && v->source ? v->source->Module() : nullptr;
    // On failure order and row are left untouched, so the caller must check the result before
    // using them.
    if (!mod)
        return 0;
    zvMixModuleGetPosition(mod, order, row);
    return 1;
}

void zvMixer::SetModuleSeparation(uint32_t voice, int percent)
{
    std::lock_guard<std::mutex> g(state->lock);
    zvMixVoice* v = state->Voice(voice);
    if (openmpt_module* mod = v && v->source ? v->source->Module() : nullptr)
        zvMixModuleSetSeparation(mod, percent);
}

void zvMixer::Render(int16_t* out, int frames)
{
    // Held for the whole pull, so a change from another thread takes effect between pulls, not in
    // the middle of one.
    std::lock_guard<std::mutex> g(state->lock);
    while (frames > 0)
    {
        // A pull of 2500 frames is rendered as 1024, 1024 and 452.
        int n = std::min(frames, kBlockFrames);
        RenderBlock(*state, out, n);
        out += 2 * n;
        frames -= n;
    }
}
