// c_PANEL: one screen layout of the magazine, read from its block of "data/Orvel/panels.script":
// a full-screen background, the text area and an optional title bar (where the article is drawn),
// an optional scroll bar, clock and equalizer, picture strips and buttons. Each panel has its own
// integer space of PanelToUniformX x PanelToUniformY units over the whole screen. Owned by the
// panel manager; the program's one thread.
#pragma once

#include "shared/list.h"
#include "magazine/article/owned_font.h"
#include "magazine/input/action.h"

#include <cstdint>
#include <memory>

class c_EQUALIZER;
class c_IMAGE;
class c_PANEL_ANICHAIN;
class c_PANEL_BUTTON;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

class c_PANEL
{
  public:
    enum
    {
        BLOCK_STRIPS = 4090,
        BLOCK_BUTTONS = 4091,
        BLOCK_EQUALIZER = 4092
    };

    // Reads child block `index` of the parser's current block; a missing block, a missing
    // required key or a value out of its range is fatal (no message).
    c_PANEL(c_PANEL_OWNER* owner, c_SCRIPT_PARSER* parser, int index);
    ~c_PANEL();
    c_PANEL(const c_PANEL&) = delete;
    c_PANEL& operator=(const c_PANEL&) = delete;

    // The owner's drawing space for the article's text area or title bar.
    void SetTextAreaWindow();
    void SetTitleBarWindow();
    void DrawBackground(int time, float alpha);
    // Strips in front, clock, equalizer, scroll bar (scrollFraction 0..1) and buttons; the first
    // armed button of the frame gives the pending action, which waits until it is taken.
    void DrawForeground(int time, float scrollFraction, float alpha);
    void DrawClock(int time, float alpha);
    // Copies the pending action out and clears it.
    void TakeAction(c_ACTION* out);
    void SetActive(int time, int on);
    int IsActive() const { return active; }

    int HasTitleBar() const { return title.have; }
    int HasScrollBar() const { return scroll.have; }
    int HasClock() const { return clock.have; }
    c_EQUALIZER* GetEqualizer() { return equalizer.get(); }
    const c_LIST<c_PANEL_BUTTON>& GetButtons() const { return buttons; }
    const c_LIST<c_PANEL_ANICHAIN>& GetStrips() const { return strips; }

  private:
    struct c_RECT
    {
        int have, x, y, w, h;
    };
    struct c_SAVED_SPACE; // the owner's window, matrix and font scale, restored after a pass

    void SetWindow(const c_RECT& r, float scaleX, float scaleY); // the owner's space over r
    void Build(c_SCRIPT_PARSER* parser);
    void ReadKeys(c_SCRIPT_PARSER* parser);
    void ReadScrollBar(c_SCRIPT_PARSER* parser);
    void ReadClock(c_SCRIPT_PARSER* parser);
    void DrawScrollBar(uint32_t time, float f, float alpha);
    void DrawButtons(uint32_t time, float alpha);

    c_PANEL_OWNER* owner;
    int active = 1;
    int activeTime = 0;
    c_ACTION pending{};
    int width = 0, height = 0; // PanelToUniformX, PanelToUniformY
    c_RECT title{}, text{};
    float unitX = 0, unitY = 0; // GUI units per panel unit
    float textScaleX = 0, textScaleY = 0, titleScaleX = 0, titleScaleY = 0;
    struct
    {
        int have, vertical, alternative, length, x, y, w, h;
    } scroll{};
    struct
    {
        int have = 0, x = 0, y = 0, w = 0, h = 0;
        std::unique_ptr<c_IMAGE> picture;
        char fontName[ZV_NAME_SIZE] = {};
        int fontX = 0, fontY = 0, offsetX = 0, offsetY = 0;
        uint32_t colour = 0;
        int addMode = 0;
        c_OWNED_FONT font;
    } clock;
    std::unique_ptr<c_EQUALIZER> equalizer;
    c_OWNING_LIST<c_PANEL_ANICHAIN> strips;
    c_OWNING_LIST<c_PANEL_BUTTON> buttons;
    std::unique_ptr<c_IMAGE> scrollPicture;
    std::unique_ptr<c_IMAGE> background;
};
