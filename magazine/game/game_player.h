// c_GAME_PLAYER: one selectable player of the volleyball game, read from its block of
// "game.script": name, description lines and face picture, and whether each side has chosen it.
#pragma once

#include "hubrik.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_ARTICLE_OWNER;
class c_IMAGE;
class c_SCRIPT_PARSER;

class c_GAME_PLAYER
{
  public:
    // Reads block `index` of the script's current block: "Name" (required), "Desc" (optional, at
    // most 8191 characters, split at every LF into lines; a CR before a LF is dropped). A missing
    // block is fatal. The face is "GameStuff/Player%02i/Face.png", 64 x 64.
    c_GAME_PLAYER(c_ARTICLE_OWNER* owner, c_SCRIPT_PARSER* script, int index);
    ~c_GAME_PLAYER();
    c_GAME_PLAYER(const c_GAME_PLAYER&) = delete;
    c_GAME_PLAYER& operator=(const c_GAME_PLAYER&) = delete;

    // The face with its corner at (x, y); highlighted it pulses between 0.7 and 1.0, else 0.6.
    void DrawFace(uint32_t time, int x, int y, int highlighted);
    // Line i of the description, or NULL when i is outside 0 .. GetDescCount() - 1.
    const char* GetDescLine(int i) const;
    int GetDescCount() const { return static_cast<int>(descLines.size()); }
    const char* GetName() const { return name; }
    const char* GetFolder() const { return folder; }

    int selected0 = 0; // chosen for side 0
    int selected1 = 0; // chosen for side 1

  private:
    char folder[ZV_NAME_SIZE]; // "GameStuff/Player%02i/"
    char name[ZV_NAME_SIZE];
    std::unique_ptr<c_IMAGE> face;
    std::vector<std::string> descLines;
};
