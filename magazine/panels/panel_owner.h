// c_PANEL_OWNER: what panels, their buttons, strips and equalizer need of the text engine beyond
// what pictures need (article_owner.h): the latched left click of the pointer state and the music
// level. The text engine derives from it (and from the game's owner: one drawing space, so the
// base is virtual); tests use a small fixture owner over the fake renderer.
#pragma once

#include "magazine/article/article_owner.h"

class c_PANEL_OWNER : public virtual c_ARTICLE_OWNER
{
  public:
    // 1 while a left click waits for a taker.
    virtual int GetMouseLeftClick() = 0;
    virtual void ClearMouseLeftClick() = 0;
    // The music engine's output level 0..1; 0 when there is no music engine.
    virtual float GetMusicLevel() = 0;
};
