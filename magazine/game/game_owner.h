// c_GAME_OWNER: what the volleyball game needs of the object that runs it (the text engine): the
// drawing space and the renderer seam of c_ARTICLE_OWNER, through which its pictures and texts
// draw, and the music engine's game samples. Tests hand in a recording owner.
#pragma once

#include "magazine/article/article_owner.h"

// The game's sound samples, by the music engine's sample number.
enum e_GAME_SAMPLE
{
    GAME_SAMPLE_IN_MENU,
    GAME_SAMPLE_BEGIN_PLAY,
    GAME_SAMPLE_BOUNCE_WALL,
    GAME_SAMPLE_BOUNCE_P1,
    GAME_SAMPLE_JUMP_P1,
    GAME_SAMPLE_BOUNCE_P2,
    GAME_SAMPLE_JUMP_P2,
    GAME_SAMPLE_ON_GROUND,
    GAME_SAMPLE_WIN
};

class c_GAME_OWNER : public c_ARTICLE_OWNER
{
  public:
    // c_MUSIC_ENGINE::PlayGameSample in the magazine.
    virtual void PlayGameSample(int sample) = 0;
};
