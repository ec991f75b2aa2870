// c_MUSIC_FMOD: the music back-end on the FMOD-shaped sound layer. One instance at a time;
// construction opens the output with 40 channels and loads the nine game samples, and every
// failure is fatal. .MP3 and .WAV files are streamed (looping, the end callback sets the
// finished flag); every other name except .MO3 is loaded as a song, whose end the layer reports.
// Main thread only; the stream end callback runs on the audio thread and only sets the flag.
#pragma once

#include "music_interface.h"

#include "fmod_layer.h"

class c_MUSIC_FMOD : public c_MUSIC_INTERFACE
{
  public:
    c_MUSIC_FMOD();
    ~c_MUSIC_FMOD() override;
    c_MUSIC_FMOD(const c_MUSIC_FMOD&) = delete;
    c_MUSIC_FMOD& operator=(const c_MUSIC_FMOD&) = delete;

    void Play(const char* name, int prefixFlag) override;
    void Pause() override;  // stops song and stream, keeping their positions
    void Resume() override; // plays them on from there, the stream on the channel it had
    void Restart() override;
    int IsFinished() override;
    // Stream: the mean of its channel's two peaks. Song: the sum over its channels divided by the
    // number of channels that sound. Clamped to 0..1.
    float GetLevel() override;
    void PlaySample(int index) override;

  private:
    void Stop();
    void LoadSamples();
    void FreeSamples();
    static signed char EndCallback(FSOUND_STREAM* stream, void* buffer, int length, int param);

    FMUSIC_MODULE* song;   // the loaded module, NULL when none
    FSOUND_STREAM* stream; // the open stream, NULL when none
    int channel;           // the stream's channel, from 0; -1 after the stream is closed
    FSOUND_SAMPLE* samples[MUSIC_GAME_SAMPLE_COUNT];
};
