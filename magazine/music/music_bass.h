// c_MUSIC_BASS: the music back-end on the BASS-shaped sound layer. One instance at a time;
// construction opens the sound output and loads the nine game samples, and every failure is
// fatal. Music files ending in .MP3 or .WAV are streamed, every other name is loaded as a module;
// both loop, and the first end sets the finished flag. Main thread only; the end sync runs on the
// audio thread and only sets the flag.
#pragma once

#include "music_interface.h"

#include "bass_layer.h"

class c_MUSIC_BASS : public c_MUSIC_INTERFACE
{
  public:
    c_MUSIC_BASS();
    ~c_MUSIC_BASS() override;
    c_MUSIC_BASS(const c_MUSIC_BASS&) = delete;
    c_MUSIC_BASS& operator=(const c_MUSIC_BASS&) = delete;

    void Play(const char* name, int prefixFlag) override;
    void Pause() override;
    void Resume() override;
    void Restart() override;
    int IsFinished() override;
    float GetLevel() override; // (left + right peak, each 0..128) / 256, clamped to 0..1
    void PlaySample(int index) override;

  private:
    void Stop();
    void LoadSamples();
    void FreeSamples();
    static void EndSync(HSYNC handle, uint32_t channel, uint32_t data, uint32_t user);

    void* window;        // the window handed to BASS_Init; this platform has none to give (NULL)
    HMUSIC music;        // the loaded module, 0 when none
    HSTREAM stream;      // the open stream, 0 when none
    uint32_t musicFlags; // module flags: sensitive ramping and loop
    HSAMPLE samples[MUSIC_GAME_SAMPLE_COUNT];
};
