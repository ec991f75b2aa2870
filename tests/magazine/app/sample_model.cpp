/*
 * Runs the magazine's text engine inside the test process, on a copy of the sample data and on a
 * clock that moves only when a frame is run. A key or click is written into the global input
 * state, one frame lets the engine see it, and further frames follow until the engine rests; the
 * view and the links on screen can then be read. That input state is shared by the whole process,
 * so two models alive at once would disturb each other.
 */
#include "sample_model.h"

#include "magazine/article/image.h"
#include "magazine/input/pointer_input.h"
#include "magazine/music/music_engine.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panels_menager.h"
#include "magazine/search/search_engine.h"
#include "magazine/input/key_input.h"
#include "support/orvel_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace
{
constexpr int WIDTH = 800, HEIGHT = 600; // the setup's resolution 3
// The model's frames are long: what it tells does not depend on how many frames a fade takes.
constexpr int FRAME_MS = 40;
} // namespace

std::ostream& operator<<(std::ostream& out, const s_MAGAZINE_VIEW& v)
{
    return out << "[" << v.article << " at " << v.offset << (v.twoColumns ? ", two columns" : "")
               << ", panel " << v.panel << ", state " << v.state << ", effect " << v.scrollMethod << ", "
               << v.backEntries << " back" << (v.game ? ", game" : "") << "]";
}

// The data is copied before the engine is built. The engine receives raw pointers to the renderer,
// launcher and music engine, and a clock function that captures this object, so the model must
// stay at its address and those members must outlive the engine.
c_MAGAZINE_MODEL::c_MAGAZINE_MODEL(const c_ENGINE_SETUP& setup)
{
    EXPECT_TRUE(OrvelSession::CopyData(work.Dir()));
    LastKey = 0;
    LastMouseButton = 0;
    MouseX = MouseY = 0;
    std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    music = std::make_unique<c_MUSIC_ENGINE>(new RecordingBackend(&musicCalls));
    c_TEXT_ENGINE_ENV env;
    env.renderer = &renderer;
    env.resolution = 3;
    env.softCursor = setup.SoftCursor;
    env.now = [this] { return clock; };
    env.launcher = &launcher;
    engine = std::make_unique<c_TEXT_ENGINE>(setup.TwoColumns, setup.AlphaFadeTime, setup.MouseFadeTime,
                                             music.get(), env);
    // Settle runs no frame when the engine already rests, so this call guarantees at least one.
    Frame();
    Settle();
}

c_MAGAZINE_MODEL::~c_MAGAZINE_MODEL()
{
    // The engine goes first, while everything it points to still exists; the input globals are
    // then cleared so that no held key reaches the next model.
    engine.reset();
    LastKey = 0;
    LastMouseButton = 0;
    std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
}

s_MAGAZINE_VIEW c_MAGAZINE_MODEL::View() const
{
    s_MAGAZINE_VIEW v;
    v.article = engine->CurrentArticle->GetName();
    v.offset = engine->CurrentArticle->scrollOffset;
    v.twoColumns = engine->CurrentArticle->twoColumns;
    v.panel = engine->PanelNew;
    v.state = engine->State;
    v.scrollMethod = engine->ScrollMethod;
    v.backEntries = engine->NavigationList ? engine->NavigationList->Count() : 0;
    v.game = engine->GameRequested != 0;
    return v;
}

// Steps are counted by comparing start times with those of the previous frame. A return to state 1
// is not counted: two timed states followed by state 1 give 2.
void c_MAGAZINE_MODEL::Frame()
{
    clock += FRAME_MS;
    engine->TextEngineFrame(clock);
    renderer.ClearCalls();
    // Every state change, effect step and search-box step restarts a timed step.
    if (engine->StateStart != lastStart && engine->State != 1)
        ++steps;
    // In state 6 the search box keeps a start time of its own, so one frame can add two steps.
    if (engine->State == 6 && engine->Search->boxStateStart != lastBoxStart)
        ++steps;
    lastStart = engine->StateStart;
    lastBoxStart = engine->Search->boxStateStart;
}

int c_MAGAZINE_MODEL::Settle()
{
    auto resting = [&]
    {
        const int state = engine->State;
        return state == 1 || state == 13 || (state == 6 && engine->Search->boxState == 3);
    };
    // The limit of 200 frames, 8000 ms of model time, keeps an engine that never rests from
    // hanging the test; the count is returned in that case too.
    for (int i = 0; i < 200 && !resting(); ++i)
        Frame();
    return steps;
}

// The key is down for exactly one frame. The code indexes the keyboard array directly, so it must
// lie below KEY_STATE_COUNT.
int c_MAGAZINE_MODEL::Key(int code)
{
    steps = 0;
    LastKey = code;
    GetKeyboardState()[code] = 1;
    Frame();
    // The key's release, seen by the next frame.
    GetKeyboardState()[code] = 0;
    LastKey = 0;
    return Settle();
}

// Takes window pixels; the pointer is left at that place afterwards.
int c_MAGAZINE_MODEL::Click(int x, int y)
{
    steps = 0;
    MouseX = x;
    MouseY = y;
    LastMouseButton = GetButtonLeft();
    Frame();
    return Settle();
}

// GuiWindow holds left, top, width and height as fractions of the window, returned here as pixel
// edges: 0.125, 0.25, 0.5, 0.5 gives 100, 150, 500, 450.
WindowRect c_MAGAZINE_MODEL::TextArea()
{
    engine->Panels->GetCurrentPanel()->SetTextAreaWindow();
    const float* w = engine->GuiWindow;
    return {int(w[0] * WIDTH), int(w[1] * HEIGHT), int((w[0] + w[2]) * WIDTH), int((w[1] + w[3]) * HEIGHT)};
}

std::map<int, s_LINK_SPOT> c_MAGAZINE_MODEL::VisibleLinks(std::vector<WindowRect>* ink)
{
    const s_MAGAZINE_VIEW view = View();
    // Searching the grid takes up to five hit tests a point, so the links are kept for as long as
    // the view compares equal.
    if (!(view == cachedView) || !cached)
    {
        cachedLinks = FindVisibleLinks(&cachedInk);
        cachedView = view;
        cached = true;
    }
    ink->insert(ink->end(), cachedInk.begin(), cachedInk.end());
    return cachedLinks;
}

// Maps each link id to a point that hits it. A link narrower than 5 pixels or lower than 3 can
// fall between the grid points and be missed.
std::map<int, s_LINK_SPOT> c_MAGAZINE_MODEL::FindVisibleLinks(std::vector<WindowRect>* ink)
{
    const WindowRect area = TextArea();
    c_ARTICLE& a = *engine->CurrentArticle;
    a.ShowCurrentView();
    // The article's own hit test on a grid of window pixels.
    constexpr int DX = 5, DY = 3;
    auto at = [&](int x, int y) -> c_LINK*
    { return a.FindVisibleLink(5, nullptr, float(x) / WIDTH, float(y) / HEIGHT); };
    std::map<int, s_LINK_SPOT> links;
    std::map<int, bool> inside;
    for (int y = area.y0; y < area.y1; y += DY)
        for (int x = area.x0; x < area.x1; x += DX)
        {
            c_LINK* link = at(x, y);
            if (!link)
                continue;
            // Reaches one grid step and 2 pixels to each side, covering the untested pixels
            // between points: a hit at 100, 90 gives 93, 85 to 107, 95.
            ink->push_back({x - DX - 2, y - DY - 2, x + DX + 2, y + DY + 2});
            // The first point whose neighbours all hit the same link, else the first point.
            const bool interior = at(x - DX, y) == link && at(x + DX, y) == link && at(x, y - DY) == link &&
                                  at(x, y + DY) == link;
            // An interior point replaces an edge point once and is then kept, so a click there
            // does not depend on the link's exact border.
            if (!links.count(link->id) || (interior && !inside[link->id]))
            {
                links[link->id] = {link->id, link->action ? link->action : "", x, y};
                inside[link->id] = interior;
            }
        }
    // Pictures, in whichever column they stand.
    a.UpdateVisibleHeight();
    const float* w = engine->GuiWindow;
    const float sx = engine->FontScaleX * WIDTH, sy = engine->FontScaleY * HEIGHT;
    for (const c_ARTICLE_PICTURE* p : a.pictures)
    {
        if (!p->image)
            continue;
        const float width = float(p->image->GetSizeX()) * sx, height = float(p->image->GetSizeY()) * sy;
        for (int column = 0; column < (a.twoColumns ? 2 : 1); ++column)
        {
            const float left = w[0] * WIDTH + float(column) * w[2] * 0.5f * WIDTH + float(p->x) * sx;
            // The second column continues where the first ends. With shownOffset 100 and
            // visibleHeight 400, a picture at y 550 lies 450 units down in column 0, below its
            // end, but 50 units down in column 1. Both rectangles are added, without clipping.
            const float top = w[1] * HEIGHT + float(p->y - a.shownOffset - column * a.visibleHeight) * sy;
            ink->push_back({int(left) - 4, int(top) - 4, int(left + width) + 4, int(top + height) + 4});
        }
    }
    return links;
}

// Gives the key names the window tests type with, or an empty string for a code that has none.
std::string KeyName(int code)
{
    static const std::map<int, std::string> names = {
        {8, "BackSpace"}, {9, "Tab"},          {13, "Return"},     {27, "Escape"},       {32, "space"},
        {127, "Delete"},  {266, "KP_Decimal"}, {267, "KP_Divide"}, {268, "KP_Multiply"}, {269, "KP_Subtract"},
        {270, "KP_Add"},  {271, "KP_Enter"},   {273, "Up"},        {274, "Down"},        {275, "Right"},
        {276, "Left"},    {277, "Insert"},     {278, "Home"},      {279, "End"},         {280, "Prior"},
        {281, "Next"}};
    if (names.count(code))
        return names.at(code);
    // Keypad digits: 256 gives KP_0 and 265 gives KP_9.
    if (code >= 256 && code <= 265)
        return "KP_" + std::to_string(code - 256);
    if (code >= 282 && code <= 296)
        return "F" + std::to_string(code - 281);
    // Printable characters stand for themselves, so 97 gives "a"; space and Delete were already
    // answered by the table.
    if (code > 32 && code < 127)
        return std::string(1, char(code));
    return "";
}
