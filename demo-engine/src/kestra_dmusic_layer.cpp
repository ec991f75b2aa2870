// The DirectMusic-shaped sound-effect layer (see kestra_dmusic_layer.h).
#include "kestra_dmusic_layer.h"
#include "kestra_local.h"

#include "hubrik.h"
#include "mixer.h"

#include <algorithm>

namespace
{
// Loads samples into the shared mixer, wraps each in a segment and plays segments as mixer voices.
// The order of calls matters: InitAudio takes the mixer, the loader then makes a segment, Download
// marks it ready, and PlaySegmentEx refuses it before that. The performance lists the segments it
// has played so that Stop and CloseDown can free their voices.
constexpr int MAX_PLAYBACKS = 64; // of one segment at a time
} // namespace

const char* zvDmErrorText(zvDmResult result)
{
    switch (result)
    {
    case ZV_DM_OK:
        return "S_OK";
    case ZV_DM_E_FAIL:
        return "E_FAIL: An undetermined error occurred";
    case ZV_DM_E_OUTOFMEMORY:
        return "E_OUTOFMEMORY: Not enough memory";
    case ZV_DM_E_NOINTERFACE:
        return "E_NOINTERFACE: No such interface supported";
    case ZV_DM_E_NOT_INIT:
        return "DMUS_E_NOT_INIT: The object has not been initialized";
    case ZV_DM_E_UNSUPPORTED_STREAM:
        return "DMUS_E_UNSUPPORTED_STREAM: The stream is not a supported format";
    case ZV_DM_E_LOADER_FAILEDOPEN:
        return "DMUS_E_LOADER_FAILEDOPEN: The file could not be opened";
    default:
        return "Unknown error";
    }
}

// The segment owns its sample but only borrows the mixer, so it must be destroyed while the mixer
// is still held.
c_DM_SEGMENT::~c_DM_SEGMENT()
{
    if (mixer && sample)
        mixer->FreeSample(sample);
}

zvDmResult c_DM_SEGMENT::SetRepeats(uint32_t repeats)
{
    // Read when playback starts, so a running voice is unaffected. Any finite count, such as 3,
    // leaves looping off.
    repeat = repeats == ZV_DM_SEG_REPEAT_INFINITE;
    return ZV_DM_OK;
}

zvDmResult c_DM_SEGMENT::Download(c_DM_PERFORMANCE* performance)
{
    // No data moves here, as the loader has already loaded the sample; this only checks that both
    // sides share one mixer.
    if (!performance || performance->Mixer() != mixer || !mixer)
        return ZV_DM_E_NOT_INIT;
    downloaded = true;
    return ZV_DM_OK;
}

zvDmResult c_DM_PERFORMANCE::InitAudio()
{
    if (!mixer)
        mixer = KestraAudioAcquire();
    return mixer ? ZV_DM_OK : ZV_DM_E_FAIL;
}

zvDmResult c_DM_PERFORMANCE::PlaySegmentEx(c_DM_SEGMENT* segment)
{
    if (!mixer || !segment || !segment->downloaded)
        return ZV_DM_E_NOT_INIT;
    segment->voice = mixer->PlaySample(segment->sample, 1.0f, 0.0f);
    if (!segment->voice)
        return ZV_DM_E_FAIL;
    if (segment->repeat)
        mixer->SetLoop(segment->voice, 1);
    // Replaying a segment must not list it twice. The list holds plain pointers, so a listed
    // segment has to outlive its entry.
    if (std::find(playing.begin(), playing.end(), segment) == playing.end())
        playing.push_back(segment);
    return ZV_DM_OK;
}

zvDmResult c_DM_PERFORMANCE::Stop(c_DM_SEGMENT* segment)
{
    if (!mixer)
        return ZV_DM_E_NOT_INIT;
    for (c_DM_SEGMENT* s : playing)
        if ((!segment || s == segment) && s->voice)
        {
            mixer->Free(s->voice);
            // Clearing the voice keeps a later Stop from freeing it again.
            s->voice = 0;
        }
    if (segment)
        std::erase(playing, segment);
    else
        playing.clear();
    return ZV_DM_OK;
}

void c_DM_PERFORMANCE::CloseDown()
{
    if (!mixer)
        return;
    // Stop needs the mixer, so it runs before the pointer is cleared and the hold released.
    Stop(nullptr);
    mixer = nullptr;
    KestraAudioRelease();
}

zvDmResult c_DM_LOADER::MakeSegment(zvMixer* mixer, uint32_t sample, std::unique_ptr<c_DM_SEGMENT>& out)
{
    // A failed load leaves out untouched; on success, the segment out held before is destroyed.
    if (!sample)
        return ZV_DM_E_UNSUPPORTED_STREAM;
    out = std::make_unique<c_DM_SEGMENT>();
    out->mixer = mixer;
    out->sample = sample;
    return ZV_DM_OK;
}

zvDmResult c_DM_LOADER::GetObject(const c_DM_OBJECT_DESC& desc, std::unique_ptr<c_DM_SEGMENT>& out)
{
    zvMixer* mixer = performance.Mixer();
    if (!mixer)
        return ZV_DM_E_NOT_INIT;
    // The length is signed: a negative one must be refused before the cast makes it huge.
    if (!desc.memData || desc.memLength <= 0)
        return ZV_DM_E_UNSUPPORTED_STREAM;
    return MakeSegment(mixer, KestraAudioLoadSample(mixer, desc.memData, (size_t)desc.memLength), out);
}

zvDmResult c_DM_LOADER::LoadObjectFromFile(const char* path, std::unique_ptr<c_DM_SEGMENT>& out)
{
    zvMixer* mixer = performance.Mixer();
    if (!mixer)
        return ZV_DM_E_NOT_INIT;
    char resolved[ZV_NAME_SIZE];
    if (!path || !zvResolvePath(path, resolved, sizeof resolved))
        return ZV_DM_E_LOADER_FAILEDOPEN;
    return MakeSegment(mixer, mixer->LoadSample(resolved, MAX_PLAYBACKS, ZV_MIX_BUSY_TAKE_LONGEST), out);
}
