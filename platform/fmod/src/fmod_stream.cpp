// FMOD-shaped streams: one mixer stream voice each, played on a software channel. Stopping halts
// the voice and keeps its position; the end callback runs at every end of the stream.
// Main thread only; the end callback runs on the audio thread.
#include "fmod_local.h"

#include <algorithm>

namespace
{
bool Known(const FSOUND_STREAM* stream)
{
    return zvFmodFind(zvFmod.streams, stream) != nullptr;
}

void RunEndCallback(void* user, uint32_t)
{
    FSOUND_STREAM* stream = static_cast<FSOUND_STREAM*>(user);
    if (stream->endCallback)
        stream->endCallback(stream, nullptr, 0, stream->endParam);
}

// Takes the stream off the channel it plays on, if it still holds one.
void Release(FSOUND_STREAM* stream)
{
    if (stream->channel >= 0 && stream->channel < static_cast<int>(zvFmod.channels.size()) &&
        zvFmod.channels[static_cast<size_t>(stream->channel)].stream == stream)
        zvFmodClearChannel(stream->channel);
}
} // namespace

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* name, unsigned int mode, int length)
{
    if (!zvFmod.mixer || length != 0)
        return nullptr;
    uint32_t voice = zvFmod.mixer->OpenStream(name);
    if (!voice)
        return nullptr;
    auto stream = std::make_unique<FSOUND_STREAM>();
    stream->voice = voice;
    zvFmod.mixer->SetLoop(voice, (mode & FSOUND_LOOP_NORMAL) ? 1 : 0);
    zvFmod.mixer->SetEndCallback(voice, RunEndCallback, stream.get(), 0);
    zvFmod.streams.push_back(std::move(stream));
    return zvFmod.streams.back().get();
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    if (!Known(stream))
        return -1;
    int ch = zvFmodPickChannel(channel);
    if (ch < 0)
        return -1;
    c_FMOD_CHANNEL& c = zvFmod.channels[static_cast<size_t>(ch)];
    if (c.stream != stream)
    {
        Release(stream);
        zvFmodClearChannel(ch);
        c.voice = stream->voice;
        c.stream = stream;
    }
    stream->channel = ch;
    zvFmodApplyChannel(ch);
    zvFmod.mixer->Play(stream->voice, 0);
    return ch;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    if (!Known(stream))
        return 0;
    zvFmod.mixer->Pause(stream->voice);
    return 1;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    if (!Known(stream))
        return 0;
    Release(stream);
    zvFmod.mixer->Free(stream->voice);
    std::erase_if(zvFmod.streams,
                  [stream](const std::unique_ptr<FSOUND_STREAM>& s) { return s.get() == stream; });
    return 1;
}

signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms)
{
    if (!Known(stream) || ms < 0)
        return 0;
    return zvFmod.mixer->SetPositionSeconds(stream->voice, ms / 1000.0) ? 1 : 0;
}

signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, int param)
{
    if (!Known(stream))
        return 0;
    // The mixer reads these on the audio thread; setting them through it keeps the write locked.
    zvFmod.mixer->SetEndCallback(stream->voice, nullptr, nullptr, 0);
    stream->endCallback = callback;
    stream->endParam = param;
    zvFmod.mixer->SetEndCallback(stream->voice, RunEndCallback, stream, 0);
    return 1;
}
