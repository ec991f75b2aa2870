// Rate conversion to ZV_MIX_RATE by linear interpolation between neighbouring input frames,
// for streams while they play and for whole samples at load. Runs on whichever thread reads.
#include "mixer_local.h"

#include <cstring>

namespace
{
// Turns stereo input at one rate into output at ZV_MIX_RATE by walking a fractional position
// between two neighbouring input frames. Input is pulled from the wrapped source in blocks, so the
// position and the pair of frames carry over from one Read to the next. A whole buffer is dressed
// as a source and drained through the same loop, so both routes give the same samples.
constexpr int kInputFrames = 512;

// Whole buffers go through the same converter as streams.
class BufferSource final : public zvMixSource
{
  public:
    explicit BufferSource(const std::vector<float>& f) : frames(f) {}
    int Read(float* out, int count) override
    {
        size_t left = frames.size() / 2 - pos;
        size_t n = std::min<size_t>(left, static_cast<size_t>(count));
        if (n > 0)
            std::memcpy(out, frames.data() + 2 * pos, n * 2 * sizeof(float));
        pos += n;
        return static_cast<int>(n);
    }
    bool Rewind() override
    {
        pos = 0;
        return true;
    }
    bool SeekSeconds(double) override { return false; }

  private:
    // Held by reference, so the vector must outlive this source and keep its storage while it is
    // read.
    const std::vector<float>& frames;
    size_t pos = 0;
};

class Resampler final : public zvMixSource
{
  public:
    Resampler(std::unique_ptr<zvMixSource> in, int rate)
        : inner(std::move(in)), step(static_cast<double>(rate) / ZV_MIX_RATE)
    {
    }

    int Read(float* out, int frames) override
    {
        if (!primed)
        {
            if (!NextInput(cur))
                return status;
            // With a single input frame the neighbour is a copy of it, so interpolation holds that
            // value.
            haveNext = NextInput(nxt);
            if (!haveNext)
                std::memcpy(nxt, cur, sizeof cur);
            primed = true;
            frac = 0.0;
        }
        int n = 0;
        while (n < frames)
        {
            // Above the output rate, step exceeds 1 and several input frames may pass per output
            // frame. At step 0.5, inputs 0 and 1 give 0, 0.5, 1, 1: the last frame is held until
            // frac reaches 1 again.
            while (frac >= 1.0)
            {
                // Frames already written are returned first; frac stays at 1 or more, so the next
                // call lands here with n at 0 and reports the end or error.
                if (!haveNext)
                    return n > 0 ? n : status;
                std::memcpy(cur, nxt, sizeof cur);
                frac -= 1.0;
                haveNext = NextInput(nxt);
                if (!haveNext)
                    std::memcpy(nxt, cur, sizeof cur);
            }
            float t = static_cast<float>(frac);
            out[2 * n] = cur[0] + (nxt[0] - cur[0]) * t;
            out[2 * n + 1] = cur[1] + (nxt[1] - cur[1]) * t;
            frac += step;
            ++n;
        }
        return n;
    }

    bool Rewind() override { return Restart(inner->Rewind()); }
    bool SeekSeconds(double seconds) override { return Restart(inner->SeekSeconds(seconds)); }

  private:
    bool Restart(bool moved)
    {
        // Clearing primed makes the next Read fetch a fresh pair and zero frac. Buffered input is
        // dropped even if the move failed.
        primed = false;
        haveNext = false;
        status = 0;
        inCount = inPos = 0;
        return moved;
    }

    bool NextInput(float* frame)
    {
        if (inPos == inCount)
        {
            // A short block is not the end; only 0 or less stops the input.
            int r = inner->Read(input, kInputFrames);
            if (r <= 0)
            {
                status = r;
                return false;
            }
            inCount = r;
            inPos = 0;
        }
        frame[0] = input[2 * inPos];
        frame[1] = input[2 * inPos + 1];
        ++inPos;
        return true;
    }

    std::unique_ptr<zvMixSource> inner;
    double step; // input frames per output frame
    double frac = 0.0;
    float cur[2] = {}, nxt[2] = {};
    bool primed = false, haveNext = false;
    int status = 0; // what the inner source said last: 0 the end, -1 an error
    float input[2 * kInputFrames] = {};
    int inCount = 0, inPos = 0;
};
} // namespace

std::unique_ptr<zvMixSource> zvMixResample(std::unique_ptr<zvMixSource> inner, int rate)
{
    return std::make_unique<Resampler>(std::move(inner), rate);
}

std::vector<float> zvMixResampleBuffer(const std::vector<float>& stereo, int rate)
{
    Resampler r(std::make_unique<BufferSource>(stereo), rate);
    size_t frames = stereo.size() / 2;
    std::vector<float> out(static_cast<size_t>(static_cast<double>(frames) * ZV_MIX_RATE / rate) + 2 * 2);
    size_t done = 0;
    while (true)
    {
        // Read may write 256 frames, so that much room must exist before each call.
        if (out.size() / 2 - done < 256)
            out.resize(out.size() + 2 * 1024);
        int got = r.Read(out.data() + 2 * done, 256);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    out.resize(done * 2);
    return out;
}
