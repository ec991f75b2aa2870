// Numbered picture sequences of the game ("<prefix><kind>_00.png", "_01", ...): frames are taken
// in order while "data/textures/" + name can be opened for reading; the first gap ends the list.
#pragma once

#include "magazine/article/image.h"

#include <memory>
#include <vector>

class c_ARTICLE_OWNER;

using t_GAME_FRAMES = std::vector<std::unique_ptr<c_IMAGE>>;

// Every frame as a size x size picture. No frame at all is fatal "At least [%s] must exist !"
// naming the first name tried.
t_GAME_FRAMES LoadGameFrames(c_ARTICLE_OWNER* owner, const char* prefix, const char* kind, int size);
