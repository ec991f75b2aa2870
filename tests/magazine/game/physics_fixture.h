// A court with two sides' sprite sets (which keep the scores) over the game's test data.
#pragma once

#include "game_fixture.h"
#include "magazine/game/game_physics.h"
#include "magazine/game/game_player.h"
#include "magazine/game/game_sprites.h"

#include "PARSER/script_parser.h"

#include <memory>

class CourtTest : public GameTest
{
  protected:
    std::unique_ptr<c_GAME_PLAYER> player0, player1;
    std::unique_ptr<c_GAME_SPRITES> side0, side1;
    c_GAME_PHYSICS physics{&owner};

    CourtTest()
    {
        c_SCRIPT_PARSER script("data/orvel/game.script", PARSER_READ, PARSER_TEXT);
        player0 = std::make_unique<c_GAME_PLAYER>(&owner, &script, 0);
        player1 = std::make_unique<c_GAME_PLAYER>(&owner, &script, 1);
        side0 = std::make_unique<c_GAME_SPRITES>(&owner, player0.get(), 0);
        side1 = std::make_unique<c_GAME_SPRITES>(&owner, player1.get(), 1);
    }

    void Step(int computer = 0) { physics.Step(10, side0.get(), side1.get(), computer); }

    // A rally in progress with the ball at (x, y) moving at (vx, vy); the players at their starts.
    void Rally(float x, float y, float vx, float vy)
    {
        physics.SetRallyState(RALLY_PLAY);
        s_GAME_BALL_STATE& b = physics.Ball();
        b.x = x;
        b.y = y;
        b.vx = vx;
        b.vy = vy;
        owner.samples.clear();
    }
};
