/*
 * Reads a bar display's place and look from a script block, then samples the owner's music level
 * while drawing and paints the stored levels as bars. The constructor's checks are what the
 * drawing relies on: they keep the divisions, the history index and the bars' rectangle in range.
 * Time reaches the history through Draw, so a panel that is not drawn records no levels.
 */
#include "magazine/panels/equalizer.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/article/image.h"
#include "magazine/panels/panel_owner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float LEVEL_CAP = 0.95f;
constexpr uint32_t UPDATE_INTERVAL = 10; // ms; an update needs more than this

void Check(bool ok)
{
    if (!ok)
        ZV_FATAL_NOMSG();
}
} // namespace

c_EQUALIZER::c_EQUALIZER(c_PANEL_OWNER* ownerIn, c_SCRIPT_PARSER* parser, int block, int panelWidth,
                         int panelHeight)
    : owner(ownerIn)
{
    if (!owner || !parser || !parser->EnterBlock(block))
        ZV_FATAL_NOMSG();
    parser->GetInt("EQPosX", &x, 1);
    parser->GetInt("EQPosY", &y, 1);
    parser->GetInt("EQSizeX", &width, 1);
    parser->GetInt("EQSizeY", &height, 1);
    parser->GetInt("EQNumberSteps", &steps, 1);
    char bitmap[ZV_NAME_SIZE];
    parser->GetString("EQBitmap", bitmap, sizeof bitmap, 1);
    int packed = static_cast<int>(colour);
    parser->GetInt("EQColor", &packed, 0);
    colour = static_cast<uint32_t>(packed);
    parser->GetBool("EQAddMode", &addMode, 0);

    // Sums in 64 bits: script values near the int limits must fail the checks, not wrap past them.
    Check(x >= 0 && x < panelWidth);
    Check(y >= 0 && y < panelHeight);
    Check(int64_t(x) + width < panelWidth);
    Check(int64_t(y) + height < panelHeight);
    Check(width >= 1);
    Check(height >= 1);
    Check(steps >= 1);
    // Gives every bar a pitch of at least 2 units, so a bar of 1 unit or more still leaves a gap.
    Check(2 * int64_t(steps) <= width);
    // Keeps steps - 1, the newest entry's index, inside history.
    Check(steps < MAX_STEPS);

    picture = new c_IMAGE(owner, bitmap, 0, 0, 0, 0, 1, 0, addMode, 0, colour);
    parser->LeaveBlock();
}

c_EQUALIZER::~c_EQUALIZER()
{
    delete picture;
}

void c_EQUALIZER::PushLevel(float level)
{
    if (steps > 1)
        std::memmove(history, history + 1, sizeof(float) * static_cast<size_t>(steps - 1));
    history[steps - 1] = level;
}

void c_EQUALIZER::Draw(uint32_t time, float alpha)
{
    // Unsigned subtraction stays right when the millisecond count wraps.
    if (time - lastUpdate > UPDATE_INTERVAL)
    {
        PushLevel(std::min(owner->GetMusicLevel(), LEVEL_CAP));
        lastUpdate = time;
    }
    const int step = width / steps;
    // Width 100 with 10 steps gives a pitch of 10 and bars of (100 - 10) / 10 = 9, so 1 unit stays
    // free between bars.
    const int barWidth = std::max((width - steps) / steps, 1);
    const int pictureHeight = picture->GetSizeY();
    for (int i = 0; i < steps; ++i)
    {
        const float l = history[i];
        const float h = static_cast<float>(height) * l;
        const int barHeight = static_cast<int>(std::max(h, 1.0f));
        // Bars grow up from y + height. With y 100, height 40 and level 0.5, h is 20 and the bar
        // runs from 120 to 140. At level 0 it is 1 unit high and starts at 140, a row that the
        // strict y + height < panelHeight check keeps inside the panel.
        const int top = static_cast<int>(static_cast<float>(y + height) - h);
        const int left = x + i * step;
        picture->DrawEx(time, left, top, barWidth, barHeight, 0,
                        -static_cast<int>(static_cast<float>(pictureHeight) * l), alpha, 0, 0.0f, 0.0f);
    }
}
