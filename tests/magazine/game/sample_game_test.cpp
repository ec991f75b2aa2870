// The sample issue's "game.script" and pictures: the game reads three players with names and
// descriptions, and every face, pose and ball frame it loads exists.
#include "game_data.h"
#include "magazine/article/work_folder.h"
#include "magazine/game/game.h"
#include "magazine/game/game_ball.h"
#include "magazine/game/game_player.h"
#include "magazine/game/game_sprites.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace
{
// Looks the name up under the relative "data/textures/", so the answer depends on the "data" link
// that the test makes first.
bool TextureExists(const std::string& name)
{
    char out[ZV_NAME_SIZE];
    return zvResolvePath(("data/textures/" + name).c_str(), out, sizeof out) == 1;
}
} // namespace

TEST(SampleGame, ReadsEveryPlayerAndFindsEveryPicture)
{
    WorkFolder work;
    // The game opens its script and pictures by relative paths, so this link has to be in place
    // before the game is built.
    std::filesystem::create_directory_symlink(std::filesystem::path(ZV_SOURCE_DIR) / "data", "data");
    FakeGameOwner owner;
    // Declared before the game so that warnings logged while it loads are part of the zero count
    // at the end.
    LogCapture log;
    c_GAME game(&owner, nullptr, nullptr);
    ASSERT_EQ(3, game.GetPlayerCount());
    const char* names[] = {"Pekka", "Sirje", "Toomas"};
    for (int i = 0; i < 3; ++i)
    {
        c_GAME_PLAYER* p = game.GetPlayer(i);
        EXPECT_STREQ(names[i], p->GetName());
        EXPECT_EQ(1, p->GetDescCount()) << names[i];
        c_GAME_SPRITES sprites(&owner, p, i % 2);
    }
    c_GAME_BALL ball(&owner);
    // The bound adds up to 35, so 36 loads is the lowest total that passes.
    EXPECT_GT(owner.renderer.texturesLoaded, 3 + 3 * 8 + 8);
    for (const auto& [handle, name] : owner.renderer.textures)
        EXPECT_TRUE(TextureExists(name)) << name;
    EXPECT_EQ(0, log.CountContaining("WARNING"));
}
