// c_MUSIC_INTERFACE: what the music engine asks of a sound back-end (silent, BASS or FMOD).
// The operations keep this order after the destructor. Main thread only; a back-end may take
// callbacks on its sound library's thread, which only set flags.
#pragma once

class c_MUSIC_INTERFACE
{
  public:
    virtual ~c_MUSIC_INTERFACE() {} // a back-end releases its sound library here

    // Stops what plays and starts the file: "data/sound/" + name with prefixFlag 1, the name
    // itself as the path with 0. A file that cannot be played is fatal in the back-end.
    virtual void Play(const char* name, int prefixFlag) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Starts the current music again from its beginning.
    virtual void Restart() = 0;
    // 1 once the current music has reached its end.
    virtual int IsFinished() = 0;
    // Output level 0.0 .. 1.0 for the equalizer.
    virtual float GetLevel() = 0;
    // Game sample 0..8 (MUSIC_GAME_SAMPLES); other indexes do nothing.
    virtual void PlaySample(int index) = 0;
};

// The volleyball game's samples, by index; the BASS and FMOD back-ends load them at construction.
constexpr int MUSIC_GAME_SAMPLE_COUNT = 9;
inline constexpr const char* MUSIC_GAME_SAMPLES[MUSIC_GAME_SAMPLE_COUNT] = {
    "data/sound/game/InMenu.wav",   "data/sound/game/BeginPlay.wav", "data/sound/game/BounceWall.wav",
    "data/sound/game/BounceP1.wav", "data/sound/game/JumpP1.wav",    "data/sound/game/BounceP2.wav",
    "data/sound/game/JumpP2.wav",   "data/sound/game/OnGround.wav",  "data/sound/game/Win.wav",
};
