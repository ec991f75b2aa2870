// c_GAME_COMPUTER: the simple computer player of side 1. It presses side 1's keys as a person
// would, so every rule of the court holds for it: it walks under the point where the ball will
// come down within reach, jumps when the ball falls towards it and hits it leftwards over the net.
#pragma once

class c_GAME_PHYSICS;

class c_GAME_COMPUTER
{
  public:
    // Sets side 1's key flags for the next step from the court as it stands.
    static void Steer(c_GAME_PHYSICS& physics);
};
