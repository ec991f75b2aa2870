// c_GAME_PLAYER: the script block, the description lines and the face.
#include "magazine/game/game_player.h"

#include "magazine/article/image.h"

#include "PARSER/script_parser.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr int DESC_SIZE = 8192;

// Lines at every LF; a text without LF is one line, one ending in LF has a last, empty line.
std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
            lines.emplace_back();
        else
            lines.back() += *c;
    }
    // Descriptions written with CR LF line ends: the CR belongs to the line end, not to the text.
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}
} // namespace

c_GAME_PLAYER::c_GAME_PLAYER(c_ARTICLE_OWNER* owner, c_SCRIPT_PARSER* script, int index)
{
    if (!script->EnterBlock(index))
        ZV_FATAL("Game script has no block for player [%i] !", index);
    script->GetString("Name", name, sizeof name, 1);
    std::vector<char> desc(DESC_SIZE, '\0');
    if (script->GetString("Desc", desc.data(), DESC_SIZE, 0) && desc[0])
        descLines = SplitLines(desc.data());
    std::snprintf(folder, sizeof folder, "GameStuff/Player%02i/", index);
    char faceName[ZV_NAME_SIZE];
    zvJoinName(faceName, sizeof faceName, folder, "Face.png");
    face = std::make_unique<c_IMAGE>(owner, faceName, 64, 64, 0, 0, 1, 1, 0, 0, 0xFFFFFFFFu);
    script->LeaveBlock();
}

c_GAME_PLAYER::~c_GAME_PLAYER() = default;

void c_GAME_PLAYER::DrawFace(uint32_t time, int x, int y, int highlighted)
{
    const float alpha =
        highlighted ? 0.7f + 0.3f * std::fabs(std::sin(static_cast<float>(time) * 0.002f)) : 0.6f;
    face->Draw(time, x, y, alpha, 0, 0);
}

const char* c_GAME_PLAYER::GetDescLine(int i) const
{
    if (i < 0 || i >= GetDescCount())
        return nullptr;
    return descLines[static_cast<size_t>(i)].c_str();
}
