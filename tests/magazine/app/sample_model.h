// A model of the magazine for the end-to-end tests: the program's own text engine, run headless
// in a folder of its own beside the real program over the sample data, measuring text with the
// real fonts (the font manager without GL) so that its layout, pages and links lie exactly where
// the program draws them. The test gives it the same input as the program (keys by their SDL
// code, clicks at window pixels) and reads from it what the program should show.
#pragma once

#include "../music/recording_backend.h"
#include "tests/magazine/text_engine/recording_launcher.h"
#include "magazine/setup/engine_setup.h"
#include "magazine/article/article.h"
#include "magazine/article/work_folder.h"
#include "magazine/text_engine/text_engine.h"
#include "support/real_font_renderer.h"

#include "support/window_shot.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// What the reader sees, as far as the model tells it.
struct s_MAGAZINE_VIEW
{
    std::string article;
    int offset = 0;
    int twoColumns = 0;
    int panel = 0;
    int state = 1;
    int scrollMethod = 1;
    int backEntries = 0;
    bool game = false;
    bool operator==(const s_MAGAZINE_VIEW&) const = default;
    // The same on screen: the effect chosen and the back entries do not show.
    bool LooksLike(const s_MAGAZINE_VIEW& o) const
    {
        return article == o.article && offset == o.offset && twoColumns == o.twoColumns && panel == o.panel &&
               state == o.state && game == o.game;
    }
};
std::ostream& operator<<(std::ostream& out, const s_MAGAZINE_VIEW& v);

// A link as laid out on the shown page: a window pixel inside it, away from its edges.
struct s_LINK_SPOT
{
    int id = 0;
    std::string action;
    int x = 0, y = 0;
};

class c_MAGAZINE_MODEL
{
  public:
    // The setup's column mode, fade and pointer times; 800 x 600. Fatal errors end the test.
    explicit c_MAGAZINE_MODEL(const c_ENGINE_SETUP& setup);
    ~c_MAGAZINE_MODEL();

    c_TEXT_ENGINE& Engine() { return *engine; }
    s_MAGAZINE_VIEW View() const;
    const std::vector<std::vector<std::string>>& Launches() const { return launcher.launches; }
    // The calls its music engine made of the back-end ("Play name 1", "Pause", ...).
    const std::vector<std::string>& MusicCalls() const { return musicCalls; }

    // The same input as the program's, then frames until the engine reads again; the number of
    // timed steps (fades, effects, the search box's fades) this took, each AlphaFadeTime long.
    int Key(int code);
    int Click(int x, int y);

    // The shown page's text area in window pixels, its links (by id) and, in `ink`, every place a
    // link covers (their colours change when selected or visited) and every picture's place
    // (pictures may be animated).
    WindowRect TextArea();
    std::map<int, s_LINK_SPOT> VisibleLinks(std::vector<WindowRect>* ink);

  private:
    std::map<int, s_LINK_SPOT> FindVisibleLinks(std::vector<WindowRect>* ink);
    void Frame();
    int Settle();

    WorkFolder work;
    c_REAL_FONT_RENDERER renderer;
    RecordingLauncher launcher;
    std::vector<std::string> musicCalls;
    std::unique_ptr<c_MUSIC_ENGINE> music;
    std::unique_ptr<c_TEXT_ENGINE> engine;
    int clock = 1000;
    int steps = 0; // timed steps begun so far
    int lastStart = -1, lastBoxStart = -1;
    // The links of the last view asked for: the hit test over the whole text area is costly.
    bool cached = false;
    s_MAGAZINE_VIEW cachedView;
    std::map<int, s_LINK_SPOT> cachedLinks;
    std::vector<WindowRect> cachedInk;
};

// The xdotool name of an SDL 1.2 key code ("" for a code without one).
std::string KeyName(int code);
