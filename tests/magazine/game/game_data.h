// The game's test data and owner: a deterministic game.script with its pictures (empty files:
// the fake renderer never reads them) written under the working folder, and an owner over the fake
// renderer that records the samples played. Used by the tests and by game_preview.
#pragma once

#include "magazine/game/game_owner.h"
#include "support/fake_renderer.h"
#include "tools/script_writer/script_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class FakeGameOwner : public c_GAME_OWNER
{
  public:
    c_FAKE_RENDERER renderer;
    std::vector<int> samples;

    c_RENDER_SEAM& Renderer() override { return renderer; }
    float GetMouseX() override { return 1e8f; }
    float GetMouseY() override { return 1e8f; }
    int GetResolution() override { return 3; }
    void PlayGameSample(int sample) override { samples.push_back(sample); }
};

struct GamePlayerData
{
    std::string name;
    std::string desc; // empty: no "Desc" key
};

inline void TouchTexture(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path("data/textures") / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).put('\0');
}

// "data/orvel/game.script" with the players in order and `frames` pictures of each sprite kind
// and of the ball. `count` overrides NumberOfPlayers when not -1.
inline void WriteGameData(const std::vector<GamePlayerData>& players, int frames = 2, int count = -1)
{
    c_SCRIPT_WRITER w;
    w.AddInt("NumberOfPlayers", count == -1 ? static_cast<int>(players.size()) : count);
    for (size_t i = 0; i < players.size(); ++i)
    {
        w.EnterBlock(static_cast<int>(i));
        w.AddString("Name", players[i].name);
        if (!players[i].desc.empty())
            w.AddString("Desc", players[i].desc);
        w.LeaveBlock();
        char folder[64];
        std::snprintf(folder, sizeof folder, "GameStuff/Player%02i/", static_cast<int>(i));
        TouchTexture(std::string(folder) + "Face.png");
        for (const char* kind : {"jump", "stand", "walk"})
            for (int f = 0; f < frames; ++f)
            {
                char file[64];
                std::snprintf(file, sizeof file, "%s_%02i.png", kind, f);
                TouchTexture(std::string(folder) + file);
            }
    }
    for (int f = 0; f < frames; ++f)
    {
        char file[64];
        std::snprintf(file, sizeof file, "gamestuff/ball/ball_%02i.png", f);
        TouchTexture(file);
    }
    TouchTexture("GameStuff/GameBackground.jpg");
    std::filesystem::create_directories("data/orvel");
    w.WriteText("data/orvel/game.script");
}
