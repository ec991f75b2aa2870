// c_MUSIC_NONE: the silent back-end, used when sound is off. Every request is accepted and does
// nothing; the level follows |sin(ms x 0.001)| of the program clock so the equalizer still moves.
#pragma once

#include "music_interface.h"

class c_MUSIC_NONE : public c_MUSIC_INTERFACE
{
  public:
    void Play(const char* name, int prefixFlag) override;
    void Pause() override;
    void Resume() override;
    void Restart() override;
    int IsFinished() override; // always 0: auto-advance never moves
    float GetLevel() override;
    void PlaySample(int index) override;
};
