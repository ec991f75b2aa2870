// Game tests run in a fresh folder holding two players' data (game_data.h).
#pragma once

#include "game_data.h"
#include "magazine/article/work_folder.h"

#include <gtest/gtest.h>

// A fresh folder with two players' data and an owner.
class GameTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    FakeGameOwner owner;

    GameTest() { WriteGameData({{"Ann", "Quick\nand tall"}, {"Bob", ""}}); }
};
