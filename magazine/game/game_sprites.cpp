// c_GAME_SPRITES: frame choice per pose.
#include "magazine/game/game_sprites.h"

#include "magazine/game/game_player.h"

#include <algorithm>

c_GAME_SPRITES::c_GAME_SPRITES(c_ARTICLE_OWNER* owner, c_GAME_PLAYER* player_, int side_)
    : player(player_), side(side_)
{
    // Each load ends fatally when a kind has no frames, so Draw can divide by a kind's size and
    // index its last frame without checking for an empty list.
    jump = LoadGameFrames(owner, player->GetFolder(), "jump", 100);
    stand = LoadGameFrames(owner, player->GetFolder(), "stand", 100);
    walk = LoadGameFrames(owner, player->GetFolder(), "walk", 100);
}

void c_GAME_SPRITES::Draw(uint32_t time, int pose, int x, int y)
{
    const t_GAME_FRAMES* kind = &stand;
    int frame = 0;
    const int last = static_cast<int>(jump.size()) - 1;
    switch (pose)
    {
    case 1:
        kind = &walk;
        [[fallthrough]];
    case 0:
        // Standing or walking forgets both start times, so the next jump begins at its first frame
        // again.
        jumpStart = landStart = 0;
        frame = static_cast<int>((time / 100) % kind->size());
        break;
    case 2:
        kind = &jump;
        landStart = 0;
        if (jumpStart == 0)
            jumpStart = time;
        // With 5 frames, 250 ms into the jump gives frame 2, and from 400 ms on frame 4 is held.
        frame = std::min(static_cast<int>((time - jumpStart) / 100), last);
        break;
    default:
        kind = &jump;
        jumpStart = 0;
        if (landStart == 0)
            landStart = time;
        // Runs the jump frames backwards: with 5 frames, 250 ms gives 4 - 2 = 2, and from 400 ms
        // on frame 0 is held.
        frame = std::max(last - static_cast<int>((time - landStart) / 100), 0);
        break;
    }
    lastFrame = frame;
    (*kind)[static_cast<size_t>(frame)]->Draw(0, x - 50, y - 50, 1.0f, side, 0);
}
