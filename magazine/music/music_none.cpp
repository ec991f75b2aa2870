// The silent back-end. Depends on the program clock (program_clock.h) for its level.
#include "music_none.h"

#include "magazine/music/program_clock.h"

#include <cmath>

void c_MUSIC_NONE::Play(const char*, int) {}
void c_MUSIC_NONE::Pause() {}
void c_MUSIC_NONE::Resume() {}
void c_MUSIC_NONE::Restart() {}
void c_MUSIC_NONE::PlaySample(int) {}

int c_MUSIC_NONE::IsFinished()
{
    return 0;
}

float c_MUSIC_NONE::GetLevel()
{
    return static_cast<float>(std::fabs(std::sin(static_cast<double>(zvProgramClockMs()) * 0.001)));
}
