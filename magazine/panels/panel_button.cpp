/*
 * Reads a button from its script block, tests the pointer against it and draws its light-up
 * animation. A click travels in two steps: IsHit consumes the owner's latched click and copies the
 * configured action into `armed`, and TakeAction later hands that copy out and clears it. IsHit
 * does not touch the highlight; the caller sets it through SetHover, which stamps the time of the
 * change. Draw works out the frame from the time passed since that stamp, so no frame counter is
 * stored.
 */
#include "magazine/panels/panel_button.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/article/image.h"
#include "magazine/panels/panel_owner.h"
#include "magazine/panels/panel_picture_keys.h"
#include "ostrel.h"

#include <algorithm>
#include <cstring>

c_PANEL_BUTTON::c_PANEL_BUTTON(c_PANEL_OWNER* ownerIn, c_PANEL* panelIn, c_SCRIPT_PARSER* parser, int index)
    : owner(ownerIn), panel(panelIn)
{
    c_PANEL_PICTURE p = EnterPanelPicture(owner, panel, parser, index);
    picture = std::move(p.picture);
    x = p.x;
    y = p.y;
    // A fatal error leaves by the fatal handler (tests throw from it): the picture and the mask go
    // with their members.
    ReadKeys(parser);
    parser->LeaveBlock();
}

void c_PANEL_BUTTON::ReadKeys(c_SCRIPT_PARSER* parser)
{
    parser->GetInt("ButtonType", &type, 0);
    if (type == 1)
    {
        parser->GetInt("ScrollLen", &scrollLength, 1);
        if (scrollLength < 1)
            ZV_FATAL_NOMSG();
        parser->GetBool("VerticalScroll", &vertical, 0);
        // The action of a scroll button is fixed here, not read from the script.
        action.ActionID = EVENT_SCROLL_TO_FRACTION;
    }
    else if (type == 0)
    {
        parser->GetInt("ActionID", &action.ActionID, 1);
        // The class of the event decides which argument key must follow; a plain event reads none.
        switch (EventClass(action.ActionID))
        {
        case EVENT_ILLEGAL:
            ZV_FATAL("Illegal event !");
        case EVENT_UNKNOWN:
            ZV_FATAL("Unknown Event state !");
        case EVENT_INTEGER:
            parser->GetInt("ActionDTAInt", &action.ActionDTAInt, 1);
            break;
        case EVENT_STRING:
            parser->GetString("ActionDTAString", action.ActionDTAString, sizeof action.ActionDTAString, 1);
            break;
        case EVENT_PLAIN:
            break;
        }
    }
    else
        ZV_FATAL_NOMSG();

    char maskName[ZV_NAME_SIZE];
    if (parser->GetString("ColisionMask", maskName, sizeof maskName, 0))
    {
        char path[ZV_NAME_SIZE];
        zvJoinName(path, sizeof path, "data/textures/", maskName);
        unsigned char* pixels = nullptr;
        if (!zvLoadPictureGray(path, &maskWidth, &maskHeight, &pixels, 0, 0, 0))
            ZV_FATAL("Cannot load [%s] as button ColisionMask !", path);
        // The mask member takes the pixels before the size test, so a fatal error that throws
        // below still frees them.
        mask.reset(pixels);
        hasMask = 1;
        if (maskWidth != picture->GetSizeX() || maskHeight != picture->GetSizeY())
            ZV_FATAL("Button ColisionMask have bad dimensions, (must be: [%i][%i]) !", picture->GetSizeX(),
                     picture->GetSizeY());
    }
}

void c_PANEL_BUTTON::c_FREE_PICTURE::operator()(unsigned char* pixels) const
{
    zvFreePicture(pixels);
}

c_PANEL_BUTTON::~c_PANEL_BUTTON()
{
    // The design's order: the picture, then the mask.
    picture.reset();
    mask.reset();
}

void c_PANEL_BUTTON::Unfinished()
{
    ZV_FATAL("!::TODO::!");
}

int c_PANEL_BUTTON::IsHit(int panelActive)
{
    if (!panelActive)
        return 0;
    if (type == 1)
        Unfinished();
    const float px = owner->GetMouseX(), py = owner->GetMouseY();
    const float wx = owner->GuiWindow[0], wy = owner->GuiWindow[1];
    const float sx = owner->FontScaleX, sy = owner->FontScaleY;
    // Positions outside the GUI window never hit. Like the button's own test below, it takes the
    // left and top edges and leaves out the right and bottom ones.
    if (!(wx <= px && px < wx + owner->GuiWindow[2] && wy <= py && py < wy + owner->GuiWindow[3]))
        return 0;
    const int w = picture->GetSizeX(), h = picture->GetSizeY();
    const float x0 = wx + static_cast<float>(x) * sx, x1 = wx + static_cast<float>(x + w) * sx;
    const float y0 = wy + static_cast<float>(y) * sy, y1 = wy + static_cast<float>(y + h) * sy;
    if (!(x0 <= px && px < x1 && y0 <= py && py < y1))
        return 0;
    if (hasMask)
    {
        // Maps the pointer back from scaled window units to a mask pixel: with w 64 and a scale of
        // 2 the button is 128 wide, so 64 units from its left edge gives column 32. The clamp
        // keeps float rounding at the far edge inside the mask, which ReadKeys has held to the
        // picture's size.
        const int c = std::clamp(static_cast<int>(static_cast<float>(w) * (px - x0) / (x1 - x0)), 0, w - 1);
        const int r = std::clamp(static_cast<int>(static_cast<float>(h) * (py - y0) / (y1 - y0)), 0, h - 1);
        if (mask[r * maskWidth + c] == 0)
            return 0;
    }
    if (owner->GetMouseLeftClick())
    {
        // Clearing the latch keeps the same click from arming a second button.
        owner->ClearMouseLeftClick();
        armed = action;
    }
    return 1;
}

void c_PANEL_BUTTON::SetHover(uint32_t time, int on)
{
    // Brought to 0 or 1 so that it compares with `highlighted`; a repeated call with the same
    // state returns early and does not restart the animation.
    on = on != 0;
    if (on == highlighted)
        return;
    highlighted = on;
    changed = time;
    if (!on)
        std::memset(&armed, 0, sizeof armed);
}

c_ACTION* c_PANEL_BUTTON::TakeAction(c_ACTION* out)
{
    if (type == 1)
        Unfinished();
    *out = armed;
    // Cleared after the copy, so one click yields its action once.
    std::memset(&armed, 0, sizeof armed);
    return out;
}

void c_PANEL_BUTTON::Draw(uint32_t time, float alpha)
{
    if (type == 1)
        Unfinished();
    const uint32_t n = static_cast<uint32_t>(picture->GetFrameCount());
    const uint32_t f = static_cast<uint32_t>(picture->GetFrequency());
    uint32_t k = 0;
    // A still picture has no frames to step through, and a frequency of 0 would divide by zero
    // below; such a button is drawn while highlighted and otherwise not at all.
    if (n <= 1 || f == 0)
    {
        if (!highlighted)
            return;
    }
    else if (highlighted)
        k = std::min((time - changed) / f, n - 1);
    else
    {
        // Counts back from the last frame: with 4 frames of 100 ms, 250 ms after the change gives
        // back 2 and frame 1, and from 400 ms on nothing is drawn.
        const uint32_t back = (time - changed) / f;
        if (back >= n)
            return;
        k = n - back - 1;
    }
    picture->Draw(k * f, x, y, alpha, 0, 0);
}
