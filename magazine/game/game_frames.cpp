// Game picture sequences: the names are tried through the path resolver, so the data tree's
// letter case does not matter.
#include "magazine/game/game_frames.h"

#include "hubrik.h"

#include <cstdio>

namespace
{
// Turns a prefix and a kind into a list of loaded pictures by probing the disk. The probe adds the
// texture folder to the name, while c_IMAGE receives the name without it.
const char TEXTURE_FOLDER[] = "data/textures/";

bool CanRead(const char* name)
{
    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, TEXTURE_FOLDER, name);
    FILE* file = zvOpenFile(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

void FrameName(char* name, size_t size, const char* prefix, const char* kind, int frame)
{
    char file[64];
    // The number is padded to two digits, so kind "ball" and frame 3 give "ball_03.png".
    std::snprintf(file, sizeof file, "%s_%02i.png", kind, frame);
    zvJoinName(name, size, prefix, file);
}
} // namespace

t_GAME_FRAMES LoadGameFrames(c_ARTICLE_OWNER* owner, const char* prefix, const char* kind, int size)
{
    t_GAME_FRAMES frames;
    char name[ZV_NAME_SIZE];
    for (int i = 0;; ++i)
    {
        FrameName(name, sizeof name, prefix, kind, i);
        // This is the loop's only way out, so a file missing in the middle hides the later ones.
        if (!CanRead(name))
            break;
        frames.push_back(std::make_unique<c_IMAGE>(owner, name, size, size, 0, 0, 1, 1, 0, 0, 0xFFFFFFFFu));
    }
    if (frames.empty())
    {
        FrameName(name, sizeof name, prefix, kind, 0);
        ZV_FATAL("At least [%s] must exist !", name);
    }
    return frames;
}
