// c_PANEL_BUTTON: a picture of a panel that lights up under the pointer and, clicked, hands its
// action to the panel. Its hit area is its rectangle, shaped by an optional grey mask. Highlighted,
// an animated button plays once and holds its last frame; left, it plays back and vanishes. The
// scroll-type button (ButtonType 1) is read but not finished: hit-testing it on an active panel,
// taking its action or drawing it ends the run with "!::TODO::!". Owned by its panel.
#pragma once

#include "magazine/input/action.h"

#include <cstdint>
#include <memory>

class c_IMAGE;
class c_PANEL;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

class c_PANEL_BUTTON
{
  public:
    // Enters child block `index`; NULL owner or panel, a missing block, a bad ButtonType, ScrollLen
    // or ActionID, a missing argument key and a bad mask are fatal.
    c_PANEL_BUTTON(c_PANEL_OWNER* owner, c_PANEL* panel, c_SCRIPT_PARSER* parser, int index);
    ~c_PANEL_BUTTON();
    c_PANEL_BUTTON(const c_PANEL_BUTTON&) = delete;
    c_PANEL_BUTTON& operator=(const c_PANEL_BUTTON&) = delete;

    // 1 when the pointer is over the button on an active panel; a latched left click is taken and
    // arms the button's action.
    int IsHit(int panelActive);
    void SetHover(uint32_t time, int on);
    int IsHover() const { return highlighted; }
    // Copies the armed action to `out` and disarms; returns out.
    c_ACTION* TakeAction(c_ACTION* out);
    void Draw(uint32_t time, float alpha);

    int GetType() const { return type; }
    const c_ACTION& GetAction() const { return action; }

  private:
    [[noreturn]] static void Unfinished();
    void ReadKeys(c_SCRIPT_PARSER* parser); // the button keys and the mask

    // Ostrel's pixels go back to Ostrel.
    struct c_FREE_PICTURE
    {
        void operator()(unsigned char* pixels) const;
    };

    c_PANEL_OWNER* owner;
    c_PANEL* panel;
    int type = 0;
    int scrollLength = 0;
    int vertical = 0;
    c_ACTION action{};
    c_ACTION armed{};
    std::unique_ptr<c_IMAGE> picture;
    int x = 0, y = 0; // panel units
    int hasMask = 0;
    std::unique_ptr<unsigned char[], c_FREE_PICTURE> mask; // mask width bytes per row
    int maskWidth = 0, maskHeight = 0;
    int highlighted = 0;
    uint32_t changed = 0; // ms of the last change of `highlighted`
};
