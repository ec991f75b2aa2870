// c_TEXT_ENGINE: the magazine's reader object, one per run, run once per frame in the magazine
// stage. It owns the pointer state, the keyboard map, the panel manager, the current and the
// previous article, the "back" list, the search engine and the picture viewer, and it is the owner
// they all draw through (GuiWindow, FontScaleX/Y, GuiMatrix). Each frame it updates the pointer
// and keyboard, runs its state (reading, panel cross-fade, page-change effect, article
// cross-fades, search, picture viewer), turns input into at most one event while reading, and
// draws the soft pointer. The program's one thread.
#pragma once

#include "shared/list.h"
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
    // One frame of the magazine; 1 only when event 1 ran.
    int Frame(int time);
    static c_ACTION ParseAction(const char* action);
    // Runs one event (state 1); 1 for event 1.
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
    int ScrollMethod = 1;
    int ScrollEFX = 1;
    c_MUSIC_ENGINE* Music = nullptr;
    int State = 1;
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
    // a = (t - start) / AlphaFadeTime clamped to 0..1. A state takes t once a frame for both, so
    // the frame that ends a fade is the one drawn with a = 1.
    float Fade(int start, int t) const;
    int FadeOver(int start, int t) const { return t - start > AlphaFadeTime; }
    void EnterState(int state);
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
    void StateEffect();
    void EffectFade(int slide);
    void EffectSetup(int next);
    void EffectSnapshot();
    void EffectBlend(int swirl);

    // Events (text_engine_events.cpp).
    c_ACTION InputToEvent();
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
