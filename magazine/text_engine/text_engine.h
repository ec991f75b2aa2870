// c_TEXT_ENGINE: the magazine's reader object, one per run, run once per frame in the magazine
// stage. It owns the pointer state, the keyboard map, the panel manager, the current and the
// previous article, the "back" list, the search engine and the picture viewer, and it is the owner
// they all draw through (GuiWindow, FontScaleX/Y, GuiMatrix). Each frame it updates the pointer
// and keyboard, runs its state (reading, panel cross-fade, page-change effect, article
// cross-fades, search, picture viewer), turns input into at most one event while reading, and
// draws the soft pointer. The program's one thread.
#pragma once

#include "shared/list.h"
#include "shared/ms_clock.h"
#include "magazine/game/game_hooks.h"
#include "magazine/game/game_owner.h"
#include "magazine/panels/panel_owner.h"
#include "magazine/input/action.h"

#include "hubrik.h"

#include <cstdint>
#include <functional>

class c_ARTICLE;
class c_IMAGE;
class c_KEYBOARD;
class c_LAUNCHER;
class c_MOUSE;
class c_MUSIC_ENGINE;
class c_NAVIGATION_RECORD;
class c_PANEL;
class c_PANELS_MENAGER;
class c_SEARCH_ENGINE;

// What the engine takes from the program besides the setup values: the renderer, the setup's
// resolution index and soft-cursor flag, the clock (milliseconds since the end of loading) and the
// shell-command launcher.
struct c_TEXT_ENGINE_ENV
{
    c_RENDER_SEAM* renderer = nullptr;
    int resolution = 4;
    int softCursor = 0;
    std::function<int()> now;
    c_LAUNCHER* launcher = nullptr;
};

// The engine's states (State). Events are read only while reading.
enum e_TEXT_ENGINE_STATE
{
    STATE_READING = 1,
    STATE_PANEL_FADE = 2,       // cross-fade from PanelOld to PanelNew
    STATE_PAGE_EFFECT = 3,      // the page-change effect ScrollEFX (text_engine_effects.cpp)
    STATE_ARTICLE_OPENED = 4,   // cross-fade to a new article, pushing a navigation record
    STATE_ARTICLE_REPLACED = 5, // cross-fade to an article reopened or taken from the records
    STATE_SEARCH = 6,
    STATE_VIEWER_FADE_IN = 12,
    STATE_VIEWER = 13,
    STATE_VIEWER_FADE_OUT = 14
};

// The page-change effects the reader chooses (ScrollMethod, the argument of the event that sets
// it) and the steps the zoom and the swirl pass through (ScrollEFX).
enum e_SCROLL_EFFECT
{
    EFFECT_CROSS_FADE = 1,
    EFFECT_SLIDE = 2,
    EFFECT_ZOOM = 3,  // set-up frame, then EFFECT_ZOOM_SNAPSHOT and EFFECT_ZOOM_BLEND
    EFFECT_SWIRL = 4, // likewise with the swirl's two steps
    EFFECT_CUT = 9,
    EFFECT_ZOOM_SNAPSHOT = 101,
    EFFECT_ZOOM_BLEND = 102,
    EFFECT_SWIRL_SNAPSHOT = 201,
    EFFECT_SWIRL_BLEND = 202
};

class c_TEXT_ENGINE : public c_PANEL_OWNER, public c_GAME_OWNER
{
  public:
    // A zero alpha fade time, a NULL music engine or renderer, or a failed memory picture is fatal
    // (no message). Reads the keyboard map, the panels, "index.art" and the search engine's files.
    c_TEXT_ENGINE(int twoColumns, int alphaFadeTime, int mouseFadeTime, c_MUSIC_ENGINE* music,
                  const c_TEXT_ENGINE_ENV& env);
    ~c_TEXT_ENGINE() override;
    c_TEXT_ENGINE(const c_TEXT_ENGINE&) = delete;
    c_TEXT_ENGINE& operator=(const c_TEXT_ENGINE&) = delete;

    // One program frame: the game while it is requested, else Frame. 1 when the reader leaves.
    // Neither reads its argument: the engine takes the time from its clock wherever it needs it.
    int TextEngineFrame(int time);
    // One frame of the magazine; 1 only when EVENT_LEAVE ran.
    int Frame(int time);
    static c_ACTION ParseAction(const char* action);
    // Runs one event (while reading); 1 for EVENT_LEAVE.
    int RunEvent(const c_ACTION& action);

    // c_ARTICLE_OWNER / c_PANEL_OWNER
    c_RENDER_SEAM& Renderer() override { return *renderer; }
    float GetMouseX() override;
    float GetMouseY() override;
    int GetResolution() override { return resolution; }
    int GetMouseLeftClick() override;
    void ClearMouseLeftClick() override;
    float GetMusicLevel() override;
    void PlayGameSample(int sample) override;

    void GameCreate();
    int GameFrame(int time);
    void GameDestroy();

    int GameRequested = 0;
    int GameRunning = 0;
    c_GAME_HOOKS GameHooks; // the game object while one runs (GameHooks.Game())
    int SavedViewportX = 0, SavedViewportY = 0;
    int EffectFrames = 0;
    int PointerOff = 0;
    uint32_t CursorTexture = 0;
    uint32_t EffectTexture = 0;
    char EffectTextureName[ZV_NAME_SIZE] = {};
    int EffectTextureX = 512, EffectTextureY = 512; // below 512 where the window is smaller
    int ScrollMethod = EFFECT_CROSS_FADE;
    int ScrollEFX = EFFECT_CROSS_FADE;
    c_MUSIC_ENGINE* Music = nullptr;
    int State = STATE_READING;
    int StateStart = 0;
    int PanelNew = 0;
    int PanelOld = 0;
    int TwoColumns = 0;
    int AlphaFadeTime = 0;
    c_LIST<c_NAVIGATION_RECORD>* NavigationList = nullptr;
    c_PANELS_MENAGER* Panels = nullptr;
    c_SEARCH_ENGINE* Search = nullptr;
    c_ARTICLE* PreviousArticle = nullptr;
    c_ARTICLE* CurrentArticle = nullptr;
    c_MOUSE* Mouse = nullptr;
    c_KEYBOARD* Keyboard = nullptr;
    c_IMAGE* Viewer = nullptr;
    char Notice[ZV_NAME_SIZE] = {}; // a message to the reader in the search box; empty: none
    int NoticeStart = 0;            // ms

  private:
    enum e_PANEL_RULE
    {
        RULE_ACTIVATE,
        RULE_DEACTIVATE
    };
    enum e_VIEW
    {
        VIEW_CURRENT,
        VIEW_PREVIOUS
    };

    int Now() const { return now(); }
    // a = (t - start) / AlphaFadeTime clamped to 0..1, the difference taken on the clock's 32 bits
    // (the times turn negative after 24.8 days). A state takes t once a frame for both, so the
    // frame that ends a fade is the one drawn with a = 1.
    float Fade(int start, int t) const;
    int FadeOver(int start, int t) const { return zvMsBetween(start, t) > AlphaFadeTime; }
    void EnterState(e_TEXT_ENGINE_STATE state);
    // The frame's pointer and key update: a state that does not act on a press lets it wait, in
    // its order, for one that does.
    void TakeInput(int t);
    // The viewer's key update: only the pop key's flag latches from its presses.
    void TakeViewerKey(int t);
    c_ARTICLE* OpenArticle(const char* name, c_NAVIGATION_RECORD* record);

    // The panel's background, text area and rule; the panel.
    c_PANEL* BeginPanel(int index, e_PANEL_RULE rule, float backgroundAlpha);
    // Shows `view` of the article, its link highlight on.
    void ChooseView(c_ARTICLE* article, e_VIEW view);
    // Title (when the panel has a title bar) and text; the view's scroll fraction.
    float DrawTitleAndText(c_PANEL* panel, c_ARTICLE* article, float titleAlpha, float textAlpha,
                           int left = 1, int right = 1);
    // A whole view: panel, article, foreground.
    void DrawView(int index, c_ARTICLE* article, e_VIEW view, e_PANEL_RULE rule, float alpha);

    int StateReading();
    // The notice over the page while reading: NOTICE_TIME ms, then a fade-out of AlphaFadeTime.
    void DrawNotice();
    void StatePanelFade();
    void StateArticleFade();
    void StateSearch();
    void StateViewer();
    void DrawViewerPicture(float alpha);
    // Page-change effects (text_engine_effects.cpp).
    // 1 in the frames that will draw with the pointer off the screen (the zoom's and the swirl's
    // set-up and snapshot steps), so that no click can act in them.
    int EffectHidesPointer() const;
    void StateEffect();
    void EffectFade(int slide);
    void EffectSetup(e_SCROLL_EFFECT next);
    void EffectSnapshot();
    void EffectBlend(int swirl);

    // Events (text_engine_events.cpp).
    c_ACTION InputToEvent();
    // 1 while a key's event that InputToEvent reads is still latched (a frame runs one event, and
    // a button's may come first): the next press waits for it, so that it neither merges into the
    // latch nor runs before it.
    int KeyEventWaits() const;
    // A link whose file `name` the magazine cannot open (`kind`: "article", "picture", "music"):
    // a warning line and a notice to the reader; the page stays.
    void TellMissing(const char* kind, const char* name);
    void KeepLinkInView(int last);
    void ShowPanel(int index);
    // Reopens the article of the last (event 10) or the first (event 27) back record.
    void GoBack(int home);
    int SetupWidth() const;
    int SetupHeight() const;

    c_RENDER_SEAM* renderer;
    int resolution;
    int softCursor;
    std::function<int()> now;
    c_LAUNCHER* launcher;
};

// The program's one text engine (NULL until created).
extern c_TEXT_ENGINE* TextEngine;
void CreateTextEngine(int twoColumns, int alphaFadeTime, int mouseFadeTime, c_MUSIC_ENGINE* music,
                      const c_TEXT_ENGINE_ENV& env);
void DestroyTextEngine();
