#include "magazine/text_engine/text_engine.h"

#include "magazine/article/article.h"
#include "magazine/article/image.h"
#include "magazine/input/mouse.h"
#include "magazine/article/navigation_record.h"
#include "magazine/music/music_engine.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panels_menager.h"
#include "magazine/search/search_engine.h"
#include "magazine/input/action_parse.h"
#include "magazine/input/keyboard.h"

#include "ostrel.h"

#include <algorithm>
#include <cstring>

c_TEXT_ENGINE* TextEngine = nullptr;

namespace
{
constexpr int EFFECT_TEXTURE_SIZE = 512;
constexpr int NOTICE_TIME = 3000; // ms a notice stays before it fades out
} // namespace

c_TEXT_ENGINE::c_TEXT_ENGINE(int twoColumns, int alphaFadeTime, int mouseFadeTime, c_MUSIC_ENGINE* music,
                             const c_TEXT_ENGINE_ENV& env)
    : renderer(env.renderer), resolution(env.resolution), softCursor(env.softCursor), now(env.now),
      launcher(env.launcher)
{
    GuiMatrix.Identity();
    if (alphaFadeTime == 0 || !music || !renderer || !now || !launcher)
        ZV_FATAL_NOMSG();
    TwoColumns = twoColumns;
    AlphaFadeTime = alphaFadeTime;
    Music = music;

    Mouse = new c_MOUSE(this, mouseFadeTime);
    Keyboard = new c_KEYBOARD();
    Panels = new c_PANELS_MENAGER(this);
    CurrentArticle = OpenArticle("index.art", nullptr);
    Search = new c_SEARCH_ENGINE(this);

    Panels->SelectPanel(0);
    if (softCursor)
        CursorTexture = renderer->LoadGUITexture("cursor.png", 1, 1, 1);

    // The snapshot of the zoom and swirl is drawn into a viewport of the texture's size; where the
    // window is smaller than 512 the texture is too, so the copy reads only pixels the window owns.
    EffectTextureX = std::clamp(renderer->GetViewPortSizeX(), 1, EFFECT_TEXTURE_SIZE);
    EffectTextureY = std::clamp(renderer->GetViewPortSizeY(), 1, EFFECT_TEXTURE_SIZE);
    const int bytes = EffectTextureX * EffectTextureY * 4;
    void* pixels = ZV_MALLOC(bytes);
    std::memset(pixels, 128, static_cast<size_t>(bytes));
    const int made = zvOstrelMakeMemName(pixels, EffectTextureX, EffectTextureY, 4, EffectTextureName,
                                         static_cast<int>(sizeof(EffectTextureName)));
    ZV_FREE(pixels);
    if (!made)
        ZV_FATAL_NOMSG();
    EffectTexture = renderer->LoadGUITexture(EffectTextureName, 0, 0, 0);
}

c_TEXT_ENGINE::~c_TEXT_ENGINE()
{
    GameDestroy();
    delete CurrentArticle;
    if (NavigationList)
    {
        NavigationList->DeleteData();
        delete NavigationList;
    }
    delete PreviousArticle;
    if (CursorTexture)
        renderer->DeleteGUITexture(CursorTexture);
    renderer->DeleteGUITexture(EffectTexture);
    delete Panels;
    delete Search;
    delete Mouse;
    delete Keyboard;
    delete Viewer;
}

void CreateTextEngine(int twoColumns, int alphaFadeTime, int mouseFadeTime, c_MUSIC_ENGINE* music,
                      const c_TEXT_ENGINE_ENV& env)
{
    TextEngine = new c_TEXT_ENGINE(twoColumns, alphaFadeTime, mouseFadeTime, music, env);
}

void DestroyTextEngine()
{
    delete TextEngine;
    TextEngine = nullptr;
}

c_ACTION c_TEXT_ENGINE::ParseAction(const char* action)
{
    return ParseActionString(action);
}

c_ARTICLE* c_TEXT_ENGINE::OpenArticle(const char* name, c_NAVIGATION_RECORD* record)
{
    c_ARTICLE* article = new c_ARTICLE(this, name, TwoColumns, record);
    article->SetLineAlignedScrolling(1);
    return article;
}

int c_TEXT_ENGINE::SetupWidth() const
{
    static const int widths[] = {320, 640, 800, 1024};
    if (resolution < 1 || resolution > 4)
        ZV_FATAL("Unknown resolution !");
    return widths[resolution - 1];
}

int c_TEXT_ENGINE::SetupHeight() const
{
    static const int heights[] = {240, 480, 600, 768};
    if (resolution < 1 || resolution > 4)
        ZV_FATAL("Unknown resolution !");
    return heights[resolution - 1];
}

// The setup size over the viewport in floating point: while an effect draws into a smaller
// viewport an integer ratio would be cut (to 1 at 800 / 512, to 0 below the setup width).
float c_TEXT_ENGINE::GetMouseX()
{
    if (PointerOff)
        return 100000000.0f;
    const float ratio = static_cast<float>(SetupWidth()) / static_cast<float>(renderer->GetViewPortSizeX());
    return Mouse->GetX() * ratio;
}

float c_TEXT_ENGINE::GetMouseY()
{
    if (PointerOff)
        return 100000000.0f;
    const float ratio = static_cast<float>(SetupHeight()) / static_cast<float>(renderer->GetViewPortSizeY());
    return Mouse->GetY() * ratio;
}

int c_TEXT_ENGINE::GetMouseLeftClick()
{
    return Mouse->GetLeftClick();
}

void c_TEXT_ENGINE::ClearMouseLeftClick()
{
    Mouse->ClearLeftClick();
}

float c_TEXT_ENGINE::GetMusicLevel()
{
    return Music->GetLevel();
}

void c_TEXT_ENGINE::PlayGameSample(int sample)
{
    Music->PlayGameSample(sample);
}

void c_TEXT_ENGINE::GameCreate()
{
    GameHooks.GameCreate(this, Keyboard, Mouse);
    GameRunning = 1;
}

int c_TEXT_ENGINE::GameFrame(int time)
{
    return GameHooks.GameFrame(this, Keyboard, Mouse, static_cast<uint32_t>(time));
}

void c_TEXT_ENGINE::GameDestroy()
{
    GameHooks.GameDestroy();
    GameRunning = 0;
}

int c_TEXT_ENGINE::TextEngineFrame(int)
{
    if (GameRequested)
    {
        GameCreate();
        if (GameFrame(Now()) == 1)
        {
            GameDestroy();
            GameRequested = 0;
        }
        return 0;
    }
    return Frame(Now());
}

float c_TEXT_ENGINE::Fade(int start, int t) const
{
    return std::clamp(static_cast<float>(zvMsBetween(start, t)) / static_cast<float>(AlphaFadeTime), 0.0f,
                      1.0f);
}

void c_TEXT_ENGINE::EnterState(e_TEXT_ENGINE_STATE state)
{
    State = state;
    StateStart = Now();
    if (state != 1)
        Notice[0] = '\0'; // a notice belongs to the page it was given on
}

void c_TEXT_ENGINE::TakeInput(int t)
{
    // Keys act in the reading state, the viewer (its pop key only) and the search box until
    // Return; the other states are fades and page changes that end by themselves, and the presses
    // wait for their end, so none merges into a flag that is still latched and words typed after
    // the search key reach the box; in the reading state a press also waits while an earlier
    // key's event is latched behind a button's. The right button and the wheel act only in the
    // reading state and the viewer. A left click reaches the panel's buttons during a page change
    // or a cross-fade, except in the zoom's and the swirl's set-up and snapshot frames, which show
    // no pointer.
    const int searchTyping = State == 6 && Search->boxState != 2;
    const int readsKeys = State == 1 || searchTyping;
    int takes = MOUSE_TAKES_LEFT;
    if (State == 1 || State == 13)
        takes = MOUSE_TAKES_ALL;
    else if (EffectHidesPointer())
        takes = MOUSE_TAKES_NONE;
    Mouse->Update(static_cast<uint32_t>(t), takes);
    if (State == 13)
        TakeViewerKey(t);
    else if (readsKeys && !(State == 1 && KeyEventWaits()))
        Keyboard->Update(t);
    else
        Keyboard->Wait();
}

void c_TEXT_ENGINE::TakeViewerKey(int t)
{
    // The picture hides the article: a press other than the pop key acts on nothing, as a click
    // beside every link does, rather than latching an event that would run after the picture
    // closes, once however often it was pressed. What was latched before the viewer stays.
    int latched[KEY_ACTION_COUNT];
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        latched[i] = Keyboard->Get(static_cast<e_KEY_ACTION>(i));
    Keyboard->Update(t);
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        if (i != KEY_POP_ARTICLE && !latched[i])
            Keyboard->Clear(static_cast<e_KEY_ACTION>(i));
}

int c_TEXT_ENGINE::Frame(int)
{
    const int t = Now();
    TakeInput(t);
    int leave = 0;
    switch (State)
    {
    case STATE_READING:
        leave = StateReading();
        break;
    case STATE_PANEL_FADE:
        StatePanelFade();
        break;
    case STATE_PAGE_EFFECT:
        StateEffect();
        break;
    case STATE_ARTICLE_OPENED:
    case STATE_ARTICLE_REPLACED:
        StateArticleFade();
        break;
    case STATE_SEARCH:
        StateSearch();
        break;
    case STATE_VIEWER_FADE_IN:
    case STATE_VIEWER:
    case STATE_VIEWER_FADE_OUT:
        StateViewer();
        break;
    default:
        ZV_FATAL("Unknown Orvel state !");
    }
    if (!PointerOff && softCursor && Mouse->IsActive())
    {
        const float x = GetMouseX();
        const float y = GetMouseY();
        renderer->DiscardStates();
        renderer->BlittGuiTexture(x, y, x + 0.025f, y + 0.0333333f, 1.0f, 0, CursorTexture);
    }
    return leave;
}

c_PANEL* c_TEXT_ENGINE::BeginPanel(int index, e_PANEL_RULE rule, float backgroundAlpha)
{
    const int t = Now();
    Panels->SelectPanel(index);
    c_PANEL* panel = Panels->GetCurrentPanel();
    if (rule == RULE_ACTIVATE && !panel->IsActive())
        panel->SetActive(t, 1);
    else if (rule == RULE_DEACTIVATE && panel->IsActive())
        panel->SetActive(t, 0);
    panel->DrawBackground(t, backgroundAlpha);
    panel->SetTextAreaWindow();
    return panel;
}

void c_TEXT_ENGINE::ChooseView(c_ARTICLE* article, e_VIEW view)
{
    if (view == VIEW_CURRENT)
        article->ShowCurrentView();
    else
        article->ShowPreviousView();
    if (!article->GetLinkHighlight())
        article->SetLinkHighlight(Now(), 1);
}

float c_TEXT_ENGINE::DrawTitleAndText(c_PANEL* panel, c_ARTICLE* article, float titleAlpha, float textAlpha,
                                      int left, int right)
{
    const int t = Now();
    if (panel->HasTitleBar())
    {
        panel->SetTitleBarWindow();
        article->DrawTitle(t, titleAlpha);
        panel->SetTextAreaWindow();
    }
    article->Draw(t, textAlpha, left, right);
    return article->GetScrollFraction();
}

void c_TEXT_ENGINE::DrawView(int index, c_ARTICLE* article, e_VIEW view, e_PANEL_RULE rule, float alpha)
{
    c_PANEL* panel = BeginPanel(index, rule, alpha);
    ChooseView(article, view);
    const float fraction = DrawTitleAndText(panel, article, alpha, alpha);
    panel->DrawForeground(Now(), fraction, alpha);
}

int c_TEXT_ENGINE::StateReading()
{
    ScrollEFX = ScrollMethod;
    c_PANEL* panel = BeginPanel(PanelNew, RULE_ACTIVATE, 1.0f);
    ChooseView(CurrentArticle, VIEW_CURRENT);
    if (!Mouse->IsActive())
    {
        if (!CurrentArticle->IsSelectedLinkVisible())
            CurrentArticle->SelectFirstLink();
    }
    else
        CurrentArticle->SelectLinkUnderMouse();
    const float fraction = DrawTitleAndText(panel, CurrentArticle, 1.0f, 1.0f);
    panel->DrawForeground(Now(), fraction, 1.0f);
    DrawNotice();
    return RunEvent(InputToEvent());
}

void c_TEXT_ENGINE::DrawNotice()
{
    if (!Notice[0])
        return;
    const int t = Now();
    const int fadeStart = static_cast<int>(zvMsAfter(NoticeStart, NOTICE_TIME));
    if (FadeOver(fadeStart, t))
    {
        Notice[0] = '\0';
        return;
    }
    Search->DrawMessage(t, 1.0f - Fade(fadeStart, t), Notice);
}

void c_TEXT_ENGINE::StatePanelFade()
{
    const int t = Now();
    const float a = Fade(StateStart, t);
    DrawView(PanelOld, CurrentArticle, VIEW_PREVIOUS, RULE_DEACTIVATE, 1.0f - a);
    DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_DEACTIVATE, a);
    if (FadeOver(StateStart, t))
    {
        PanelOld = PanelNew;
        EnterState(STATE_READING);
    }
}

void c_TEXT_ENGINE::StateArticleFade()
{
    const int t = Now();
    const float a = Fade(StateStart, t);
    c_PANEL* panel = BeginPanel(PanelNew, RULE_ACTIVATE, 1.0f);
    ChooseView(PreviousArticle, VIEW_CURRENT);
    const float f0 = DrawTitleAndText(panel, PreviousArticle, 1.0f - a, 1.0f - a);
    ChooseView(CurrentArticle, VIEW_CURRENT);
    const float f1 = DrawTitleAndText(panel, CurrentArticle, a, a);
    panel->DrawForeground(Now(), f0 + (f1 - f0) * a, 1.0f);
    if (!FadeOver(StateStart, t))
        return;
    if (State == STATE_ARTICLE_OPENED)
    {
        c_NAVIGATION_RECORD* record = new c_NAVIGATION_RECORD();
        PreviousArticle->FillNavigationRecord(record);
        if (!NavigationList)
            NavigationList = new c_LIST<c_NAVIGATION_RECORD>();
        NavigationList->Append(record);
    }
    delete PreviousArticle;
    PreviousArticle = nullptr;
    EnterState(STATE_READING);
}

void c_TEXT_ENGINE::StateSearch()
{
    const int t = Now();
    DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_DEACTIVATE, 1.0f);
    switch (Search->boxState)
    {
    case 1:
    {
        float alpha = Fade(Search->boxStateStart, t);
        if (FadeOver(Search->boxStateStart, t))
        {
            Search->boxState = 3;
            Search->boxStateStart = t;
            alpha = 1.0f;
        }
        Search->Draw(t, alpha);
        Search->Type(Keyboard, Mouse);
        break;
    }
    case 3:
        Search->Draw(t, 1.0f);
        if (Search->Type(Keyboard, Mouse))
        {
            Search->boxState = 2;
            Search->boxStateStart = t;
        }
        break;
    case 2:
        if (FadeOver(Search->boxStateStart, t))
        {
            const char* name = Search->GetResult();
            if (!name)
                EnterState(STATE_READING);
            else
            {
                PreviousArticle = CurrentArticle;
                CurrentArticle = OpenArticle(name, nullptr);
                EnterState(STATE_ARTICLE_OPENED);
            }
            Search->Draw(t, 0.0f);
        }
        else
            Search->Draw(t, 1.0f - Fade(Search->boxStateStart, t));
        Search->Type(Keyboard, Mouse);
        break;
    default:
        ZV_FATAL("Unknown SearchEngine state !");
    }
}

void c_TEXT_ENGINE::DrawViewerPicture(float alpha)
{
    // A picture without a size would scale by 1 / 0; it is refused when the viewer opens.
    if (Viewer->GetSizeX() <= 0 || Viewer->GetSizeY() <= 0)
        return;
    GuiWindow[0] = 0.0f;
    GuiWindow[1] = 0.0f;
    GuiWindow[2] = 1.0f;
    GuiWindow[3] = 1.0f;
    GuiMatrix.Identity();
    FontScaleX = 1.0f / static_cast<float>(Viewer->GetSizeX());
    FontScaleY = 1.0f / static_cast<float>(Viewer->GetSizeY());
    Viewer->Draw(static_cast<uint32_t>(Now()), 0, 0, alpha, 0, 0);
}

void c_TEXT_ENGINE::StateViewer()
{
    const int t = Now();
    const float a = Fade(StateStart, t);
    if (State == STATE_VIEWER)
    {
        DrawViewerPicture(1.0f);
        const int left = Mouse->GetLeftClick();
        const int right = Mouse->GetRightClick();
        const int pop = Keyboard->Get(KEY_POP_ARTICLE);
        Mouse->ClearLeftClick();
        Mouse->ClearRightClick();
        Mouse->ClearWheelUp(); // the wheel has nothing to scroll here
        Mouse->ClearWheelDown();
        Keyboard->Clear(KEY_POP_ARTICLE);
        if (left || right || pop)
            EnterState(STATE_VIEWER_FADE_OUT);
        return;
    }
    DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_DEACTIVATE, 1.0f);
    DrawViewerPicture(State == STATE_VIEWER_FADE_IN ? a : 1.0f - a);
    if (!FadeOver(StateStart, t))
        return;
    if (State == STATE_VIEWER_FADE_IN)
        EnterState(STATE_VIEWER);
    else
    {
        delete Viewer;
        Viewer = nullptr;
        EnterState(STATE_READING);
    }
}
