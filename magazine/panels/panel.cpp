/*
 * Builds a screen layout from a script block and draws it in two passes, background and
 * foreground, around the article that others draw between them. The panel's size is read first,
 * because every later rectangle is checked against it and the unit scales come from it. Drawing
 * works through the owner's shared window, matrix and font scale: the two passes save and restore
 * them, while the text area and title bar setters leave their change in place for the caller.
 * Button hits found in the foreground pass end up in one pending action, which the caller collects
 * with TakeAction.
 */
#include "magazine/panels/panel.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/article/image.h"
#include "magazine/panels/equalizer.h"
#include "magazine/panels/local_time_clock.h"
#include "magazine/panels/panel_anichain.h"
#include "magazine/panels/panel_button.h"
#include "magazine/panels/panel_owner.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

void Check(bool ok)
{
    if (!ok)
        ZV_FATAL_NOMSG();
}

// A required INT key within lo..hi (64-bit bounds, so sums of script values cannot wrap).
int ReadInt(c_SCRIPT_PARSER* parser, const char* key, int64_t lo, int64_t hi)
{
    int v = 0;
    parser->GetInt(key, &v, 1);
    // An empty range refuses every value. ReadRect lets a position equal the limit, but the size
    // range is then 1..0, so such a rectangle still fails here.
    Check(v >= lo && v <= hi);
    return v;
}

// A position within 0..limit and a size of at least 1 that keeps the rectangle inside it.
void ReadRect(c_SCRIPT_PARSER* parser, const char* posX, const char* posY, const char* sizeX,
              const char* sizeY, int w, int h, int* x, int* y, int* sx, int* sy)
{
    *x = ReadInt(parser, posX, 0, w);
    *y = ReadInt(parser, posY, 0, h);
    *sx = ReadInt(parser, sizeX, 1, int64_t(w) - *x);
    *sy = ReadInt(parser, sizeY, 1, int64_t(h) - *y);
}

uint32_t ReadColour(c_SCRIPT_PARSER* parser, const char* key)
{
    // The parser reads signed ints, so white travels as -1 and the cast on return gives the same
    // 32 bits back.
    int v = static_cast<int>(OPAQUE_WHITE);
    parser->GetInt(key, &v, 0);
    return static_cast<uint32_t>(v);
}

int ReadFlag(c_SCRIPT_PARSER* parser, const char* key)
{
    int v = 0;
    parser->GetBool(key, &v, 0);
    return v;
}
} // namespace

// Scope guard for the owner's drawing space: the constructor copies it and the destructor puts it
// back, so a pass may change it freely and return early.
struct c_PANEL::c_SAVED_SPACE
{
    explicit c_SAVED_SPACE(c_PANEL_OWNER* o)
        : owner(o), matrix(o->GuiMatrix), scaleX(o->FontScaleX), scaleY(o->FontScaleY)
    {
        std::memcpy(window, o->GuiWindow, sizeof window);
    }
    ~c_SAVED_SPACE()
    {
        std::memcpy(owner->GuiWindow, window, sizeof window);
        owner->GuiMatrix = matrix;
        owner->FontScaleX = scaleX;
        owner->FontScaleY = scaleY;
    }
    c_SAVED_SPACE(const c_SAVED_SPACE&) = delete;
    c_SAVED_SPACE& operator=(const c_SAVED_SPACE&) = delete;

    c_PANEL_OWNER* owner;
    // Left, top, width and height as fractions of the screen, as SetWindow writes them.
    float window[4];
    c_MATRIX matrix;
    float scaleX, scaleY;
};

c_PANEL::c_PANEL(c_PANEL_OWNER* ownerIn, c_SCRIPT_PARSER* parser, int index) : owner(ownerIn)
{
    if (!owner || !parser->EnterBlock(index))
        ZV_FATAL_NOMSG();
    // A fatal error leaves by the fatal handler (tests throw from it): what was made goes with the
    // members that hold it.
    Build(parser);
    // Returns the parser to the caller's block, so that the next panel's index is looked up at the
    // same level.
    parser->LeaveBlock();
}

void c_PANEL::Build(c_SCRIPT_PARSER* parser)
{
    // Must come first: the equalizer is checked against width and height, and the strips and
    // buttons receive this panel while they are built.
    ReadKeys(parser);
    // Tested beforehand because the equalizer's constructor treats an absent block as fatal, while
    // a panel may do without one.
    if (parser->HasBlock(BLOCK_EQUALIZER))
        equalizer = std::make_unique<c_EQUALIZER>(owner, parser, BLOCK_EQUALIZER, width, height);

    char file[ZV_NAME_SIZE];
    parser->GetString("MainBcg", file, sizeof file, 1);
    const uint32_t colour = ReadColour(parser, "MainBcgColor");
    const int add = ReadFlag(parser, "MainBcgAddMode");
    const int tested = ReadFlag(parser, "MainBcgATested");
    background = std::make_unique<c_IMAGE>(owner, file, 0, 0, 0, 0, 1, 1, add, tested, colour);

    if (parser->EnterBlock(BLOCK_STRIPS))
    {
        int n = 0;
        parser->GetInt("NumberOfAniChains", &n, 0);
        // Children are numbered from 0 to n - 1. A count of 0 makes none.
        for (int i = 0; i < n; ++i)
            strips.Append(new c_PANEL_ANICHAIN(owner, this, parser, i));
        parser->LeaveBlock();
    }
    if (parser->EnterBlock(BLOCK_BUTTONS))
    {
        int n = 0;
        parser->GetInt("NumberOfButtons", &n, 0);
        // List order matters later: when several buttons are hit in one frame, the earlier one
        // gives its action.
        for (int i = 0; i < n; ++i)
            buttons.Append(new c_PANEL_BUTTON(owner, this, parser, i));
        parser->LeaveBlock();
    }
}

void c_PANEL::ReadKeys(c_SCRIPT_PARSER* parser)
{
    // The lower bound of 1 also protects the divisions by width and height below.
    width = ReadInt(parser, "PanelToUniformX", 1, INT_MAX);
    height = ReadInt(parser, "PanelToUniformY", 1, INT_MAX);
    unitX = 1.0f / static_cast<float>(width);
    unitY = 1.0f / static_cast<float>(height);
    ReadRect(parser, "TextAreaPosX", "TextAreaPosY", "TextAreaSizeX", "TextAreaSizeY", width, height, &text.x,
             &text.y, &text.w, &text.h);
    text.have = 1;
    const int textToX = ReadInt(parser, "TextAreaToUniformX", 1, INT_MAX);
    const int textToY = ReadInt(parser, "TextAreaToUniformY", 1, INT_MAX);
    // Size of one text unit as a fraction of the screen. A text area 400 wide in a panel of 800,
    // divided into 1000 units, gives 400 / 800 / 1000 = 0.0005, so 1000 units span exactly the
    // area's half of the screen.
    textScaleX = static_cast<float>(text.w) / static_cast<float>(width) / static_cast<float>(textToX);
    textScaleY = static_cast<float>(text.h) / static_cast<float>(height) / static_cast<float>(textToY);

    title.have = ReadFlag(parser, "HaveTitleBar");
    // Without a title bar its rectangle and scales stay 0, so HasTitleBar must be asked before
    // SetTitleBarWindow is used.
    if (title.have)
    {
        ReadRect(parser, "TitleBarPosX", "TitleBarPosY", "TitleBarSizeX", "TitleBarSizeY", width, height,
                 &title.x, &title.y, &title.w, &title.h);
        const int toX = ReadInt(parser, "TitleBarToUniformX", 1, INT_MAX);
        const int toY = ReadInt(parser, "TitleBarToUniformY", 1, INT_MAX);
        titleScaleX = static_cast<float>(title.w) / static_cast<float>(width) / static_cast<float>(toX);
        titleScaleY = static_cast<float>(title.h) / static_cast<float>(height) / static_cast<float>(toY);
    }
    scroll.have = ReadFlag(parser, "HaveScrollBar");
    if (scroll.have)
        ReadScrollBar(parser);
    clock.have = ReadFlag(parser, "HaveClock");
    if (clock.have)
        ReadClock(parser);
}

// Reads one of two styles. The alternative one is a handle that travels along a track of ScrollLen
// units; the other is a fixed rectangle whose picture slides inside it.
void c_PANEL::ReadScrollBar(c_SCRIPT_PARSER* parser)
{
    scroll.vertical = ReadFlag(parser, "ScrollBarIsVertical");
    ReadRect(parser, "ScrollBarPosX", "ScrollBarPosY", "ScrollBarSizeX", "ScrollBarSizeY", width, height,
             &scroll.x, &scroll.y, &scroll.w, &scroll.h);
    scroll.alternative = ReadFlag(parser, "ScrollBarAlternative");
    char file[ZV_NAME_SIZE];
    parser->GetString("ScrollBarPix", file, sizeof file, 1);
    const uint32_t colour = ReadColour(parser, "ScrollBarPixColor");
    const int add = ReadFlag(parser, "ScrollBarPixAddMode");
    const int tested = ReadFlag(parser, "ScrollBarPixATested");
    if (scroll.alternative)
    {
        // ScrollLen counts the whole track, handle included, so it must exceed the handle's size.
        // With panel height 600, y 100 and handle height 50 the range is 51..450; at 450 the
        // handle's lowest place is 100 + 450 - 50 = 500 and it ends at 550, inside the panel.
        if (scroll.vertical)
            scroll.length =
                ReadInt(parser, "ScrollLen", int64_t(scroll.h) + 1, int64_t(height) - scroll.y - scroll.h);
        else
            scroll.length =
                ReadInt(parser, "ScrollLen", int64_t(scroll.w) + 1, int64_t(width) - scroll.x - scroll.w);
        scrollPicture =
            std::make_unique<c_IMAGE>(owner, file, scroll.w, scroll.h, 0, 0, 1, 1, add, tested, colour);
    }
    else
        scrollPicture = std::make_unique<c_IMAGE>(owner, file, 0, 0, 0, 0, 1, 0, add, tested, colour);
}

void c_PANEL::ReadClock(c_SCRIPT_PARSER* parser)
{
    // The position is optional and starts from 0, but is range-checked either way. The size is
    // required and limited to the space right of and below it.
    parser->GetInt("ClockPositionX", &clock.x, 0);
    Check(clock.x >= 0 && clock.x <= width);
    parser->GetInt("ClockPositionY", &clock.y, 0);
    Check(clock.y >= 0 && clock.y <= height);
    clock.w = ReadInt(parser, "ClockSizeX", 1, int64_t(width) - clock.x);
    clock.h = ReadInt(parser, "ClockSizeY", 1, int64_t(height) - clock.y);
    clock.fontX = ReadInt(parser, "ClockFontXSize", 1, INT_MAX);
    clock.fontY = ReadInt(parser, "ClockFontYSize", 1, INT_MAX);
    parser->GetInt("ClockFontXOffset", &clock.offsetX, 0);
    parser->GetInt("ClockFontYOffset", &clock.offsetY, 0);
    clock.colour = ReadColour(parser, "ClockFontColor");
    clock.addMode = ReadFlag(parser, "ClockFontAddMode");
    parser->GetString("ClockFontName", clock.fontName, sizeof clock.fontName, 1);
    char file[ZV_NAME_SIZE];
    // The bitmap is optional, and its flags and colour are read only when it is named. Without it
    // DrawClock draws just the digits.
    if (parser->GetString("ClockBitmap", file, sizeof file, 0))
    {
        const int tested = ReadFlag(parser, "ClockBitmapATest");
        const int add = ReadFlag(parser, "ClockBitmapADD");
        const uint32_t colour = ReadColour(parser, "ClockBitmapColor");
        clock.picture =
            std::make_unique<c_IMAGE>(owner, file, clock.w, clock.h, 0, 0, 1, 1, add, tested, colour);
    }
    c_RENDER_SEAM& r = owner->Renderer();
    // The renderer keeps tesselators by font name, so a name it already knows is not added again.
    // This comes before the font of that name is created.
    if (!r.FontIsTesselatorExist(clock.fontName))
        r.FontAddTesselator(clock.fontName);
    clock.font = c_OWNED_FONT(r, r.FontCreate(clock.fontName, clock.fontX, clock.fontY, 0, 0, 0, 1));
}

c_PANEL::~c_PANEL()
{
    // The design's order of release (the members would release themselves in the reverse order of
    // their declaration).
    background.reset();
    // A reset pointer is null, so the member's own destructor finds nothing more to free.
    scrollPicture.reset();
    clock.picture.reset();
    equalizer.reset();
    clock.font.Reset();
    strips.DeleteData();
    buttons.DeleteData();
}

// Turns a rectangle in panel units into fractions of the screen: x 200 in a panel 800 wide becomes
// 0.25. It saves nothing, so the new space holds until something else sets it.
void c_PANEL::SetWindow(const c_RECT& r, float scaleX, float scaleY)
{
    owner->GuiMatrix = c_MATRIX();
    owner->GuiWindow[0] = static_cast<float>(r.x) * unitX;
    owner->GuiWindow[1] = static_cast<float>(r.y) * unitY;
    owner->GuiWindow[2] = static_cast<float>(r.w) * unitX;
    owner->GuiWindow[3] = static_cast<float>(r.h) * unitY;
    owner->FontScaleX = scaleX;
    owner->FontScaleY = scaleY;
}

void c_PANEL::SetTextAreaWindow()
{
    SetWindow(text, textScaleX, textScaleY);
}

void c_PANEL::SetTitleBarWindow()
{
    SetWindow(title, titleScaleX, titleScaleY);
}

void c_PANEL::DrawBackground(int time, float alpha)
{
    const c_SAVED_SPACE saved(owner);
    owner->GuiMatrix = c_MATRIX();
    const float screen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(owner->GuiWindow, screen, sizeof screen);
    // One unit becomes one pixel of the picture, so a picture 640 wide spans 640 / 640 = 1.0, the
    // full window, whatever the panel's own units are.
    owner->FontScaleX = 1.0f / static_cast<float>(background->GetSizeX());
    owner->FontScaleY = 1.0f / static_cast<float>(background->GetSizeY());
    background->Draw(static_cast<uint32_t>(time), 0, 0, alpha, 0, 0);
    if (strips.IsEmpty())
        return;
    // The strips are placed in panel units, so the picture's scale must be replaced before they
    // are drawn.
    owner->FontScaleX = unitX;
    owner->FontScaleY = unitY;
    for (c_PANEL_ANICHAIN* strip : strips)
        if (strip->IsBackground())
            strip->Draw(static_cast<uint32_t>(time), alpha);
}

// The order of the calls is the order of painting: later parts cover earlier ones, and the buttons
// come last, on top. The saved space is restored when the function returns.
void c_PANEL::DrawForeground(int time, float scrollFraction, float alpha)
{
    const c_SAVED_SPACE saved(owner);
    const uint32_t t = static_cast<uint32_t>(time);
    owner->GuiMatrix = c_MATRIX();
    const float screen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(owner->GuiWindow, screen, sizeof screen);
    owner->FontScaleX = unitX;
    owner->FontScaleY = unitY;
    for (c_PANEL_ANICHAIN* strip : strips)
        if (!strip->IsBackground())
            strip->Draw(t, alpha);
    DrawClock(time, alpha);
    if (equalizer)
        equalizer->Draw(t, alpha);
    if (scroll.have)
        DrawScrollBar(t, scrollFraction, alpha);
    if (!buttons.IsEmpty())
        DrawButtons(t, alpha);
}

void c_PANEL::DrawScrollBar(uint32_t time, float f, float alpha)
{
    if (scroll.alternative)
    {
        // The handle moves by length minus its own size. With y 100, length 300, height 50 and f
        // 0.5 it is drawn at 100 + 125 = 225; at f 1 it stands at 350 and ends at 400, the end of
        // the track.
        if (scroll.vertical)
            scrollPicture->Draw(time, scroll.x,
                                scroll.y + static_cast<int>(static_cast<float>(scroll.length - scroll.h) * f),
                                alpha, 0, 0);
        else
            scrollPicture->Draw(time,
                                scroll.x + static_cast<int>(static_cast<float>(scroll.length - scroll.w) * f),
                                scroll.y, alpha, 0, 0);
        return;
    }
    // The rectangle stays put and shows half of the picture. The offset falls from 0.5 at f 0 to 0
    // at f 1 (f 0.25 gives 0.375), which makes the picture appear to slide along the bar.
    const float u = 0.5f - f * 0.5f;
    if (scroll.vertical)
        scrollPicture->DrawEx(time, scroll.x, scroll.y, scroll.w, scroll.h, 0, scrollPicture->GetSizeY() / 2,
                              alpha, 1, 0.0f, u);
    else
        scrollPicture->DrawEx(time, scroll.x, scroll.y, scroll.w, scroll.h, scrollPicture->GetSizeX() / 2, 0,
                              alpha, 1, u, 0.0f);
}

void c_PANEL::DrawButtons(uint32_t time, float alpha)
{
    // The action of a click waits until the reading state takes it: a click during a page-change
    // effect or an article cross-fade runs when the effect ends. A newer click replaces it.
    c_ACTION clicked{};
    for (c_PANEL_BUTTON* button : buttons)
    {
        const int hit = button->IsHit(active);
        // EVENT_NONE marks that no action was taken yet, so the first hit button in list order
        // wins. Later hit buttons still get their hover state.
        if (hit && clicked.ActionID == EVENT_NONE)
            button->TakeAction(&clicked);
        // Set before Draw, so the change shows in this same frame.
        button->SetHover(time, hit);
        button->Draw(time, alpha);
    }
    // A frame without a click must not overwrite an action that is still waiting.
    if (clicked.ActionID != EVENT_NONE)
        pending = clicked;
}

// The picture is drawn in the owner's current space, so panel units must be set there first, as
// DrawForeground does. The digits get their own window, scale and matrix from the renderer calls
// below.
void c_PANEL::DrawClock(int time, float alpha)
{
    if (!clock.have)
        return;
    if (clock.picture)
        clock.picture->Draw(static_cast<uint32_t>(time), clock.x, clock.y, alpha, 0, 0);
    c_RENDER_SEAM& r = owner->Renderer();
    r.FontClearCache();
    r.FontWindowSize(0.0f, 0.0f, 1.0f, 1.0f);
    r.FontScaleFactors(unitX, unitY);
    r.FontTransformationMatrix(c_MATRIX());
    const c_LOCAL_TIME_OF_DAY now = zvLocalTimeOfDay();
    char textOut[16];
    // Two digits each, so 9:05:07 prints as 09:05:07. That is 8 characters plus the terminator,
    // and snprintf cuts anything beyond the buffer.
    std::snprintf(textOut, sizeof textOut, "%02i:%02i:%02i", now.hour, now.minute, now.second);
    // The offsets move the digits against the clock's corner without moving its picture.
    r.FontOutText(clock.font.Get(), textOut, clock.x + clock.offsetX, clock.y + clock.offsetY, clock.colour,
                  clock.addMode, 0, 0);
    r.FontFlushCache();
}

void c_PANEL::TakeAction(c_ACTION* out)
{
    *out = pending;
    // All zero is the empty state that a fresh action starts with, so a second call before the
    // next click hands out no action.
    std::memset(&pending, 0, sizeof pending);
}

// The stored flag goes to every button's hit test in the foreground pass. Switching off also ends
// the hover of buttons that have it, using the given time; an action already pending stays until
// it is taken.
void c_PANEL::SetActive(int time, int on)
{
    active = on;
    activeTime = time;
    if (on)
        return;
    for (c_PANEL_BUTTON* button : buttons)
        if (button->IsHover())
            button->SetHover(static_cast<uint32_t>(time), 0);
}
