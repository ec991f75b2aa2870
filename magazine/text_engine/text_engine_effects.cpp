// State 3: the page-change effects after a page, home or end scroll. ScrollEFX holds the effect
// step: 1 cross-fade, 2 slide, 3 / 101 / 102 zoom (set-up, snapshot, blend), 4 / 201 / 202 swirl,
// 9 cut.
#include "magazine/text_engine/buffer_swap.h"
#include "magazine/article/article.h"
#include "magazine/panels/panel.h"
#include "magazine/text_engine/text_engine.h"

namespace
{
constexpr float FULL_TURN = 6.283185307179586f;
constexpr int SWIRL_CELLS = 24;
} // namespace

int c_TEXT_ENGINE::EffectHidesPointer() const
{
    return State == 3 && (ScrollEFX == 3 || ScrollEFX == 4 || ScrollEFX == 101 || ScrollEFX == 201);
}

void c_TEXT_ENGINE::StateEffect()
{
    switch (ScrollEFX)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 101:
    case 102:
    case 201:
    case 202:
        break;
    default:
        ZV_FATAL("Unknown ScrollEFX state ");
    }
    // Only whole-page scrolls slide, zoom or swirl; home and end cross-fade.
    const c_ARTICLE* a = CurrentArticle;
    if ((ScrollEFX == 2 || ScrollEFX == 3 || ScrollEFX == 4) &&
        ((a->effectSteps != 1 && a->effectSteps != 2) || a->effectKind == 0))
        ScrollEFX = 1;
    switch (ScrollEFX)
    {
    case 1:
        EffectFade(0);
        break;
    case 2:
        EffectFade(1);
        break;
    case 3:
        EffectSetup(101);
        break;
    case 4:
        EffectSetup(201);
        break;
    case 101:
    case 201:
        EffectSnapshot();
        break;
    case 102:
        EffectBlend(0);
        break;
    case 202:
        EffectBlend(1);
        break;
    case 9:
        DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_ACTIVATE, 1.0f);
        EnterState(1);
        break;
    }
}

void c_TEXT_ENGINE::EffectFade(int slide)
{
    const int t = Now();
    const float a = Fade(StateStart, t);
    const float b = 1.0f - a;
    c_ARTICLE* article = CurrentArticle;
    const int pageUp = article->effectKind == 1;
    // Two columns scrolled by one page move by half the width and show only the column that is new.
    const int half = article->twoColumns && article->effectSteps == 1;
    c_PANEL* panel = BeginPanel(PanelNew, RULE_ACTIVATE, 1.0f);

    ChooseView(article, VIEW_PREVIOUS);
    if (slide)
        article->slide = (pageUp ? a : -a) * (half ? 0.5f : 1.0f);
    const float f0 = DrawTitleAndText(panel, article, b, slide ? 1.0f : b);
    article->slide = 0.0f;

    ChooseView(article, VIEW_CURRENT);
    int left = 1, right = 1;
    if (slide)
    {
        article->slide = (pageUp ? -b : b) * (half ? 0.5f : 1.0f);
        if (half)
        {
            left = pageUp;
            right = !pageUp;
        }
    }
    const float f1 = DrawTitleAndText(panel, article, a, slide ? 1.0f : a, left, right);
    article->slide = 0.0f;

    panel->DrawForeground(Now(), f0 + (f1 - f0) * a, 1.0f);
    if (FadeOver(StateStart, t))
        EnterState(1);
}

void c_TEXT_ENGINE::EffectSetup(int next)
{
    PointerOff = 1;
    SkipBufferSwap = 1;
    SavedViewportX = renderer->GetViewPortSizeX();
    SavedViewportY = renderer->GetViewPortSizeY();
    renderer->ResizeViewPort(EffectTextureX, EffectTextureY);
    ScrollEFX = next;
}

void c_TEXT_ENGINE::EffectSnapshot()
{
    c_PANEL* panel = BeginPanel(PanelNew, RULE_ACTIVATE, 1.0f);
    ChooseView(CurrentArticle, VIEW_PREVIOUS);
    const float fraction = DrawTitleAndText(panel, CurrentArticle, 1.0f, 1.0f);
    panel->DrawForeground(Now(), fraction, 1.0f);
    renderer->CopyToTexture(EffectTextureName, 1.0f);
    renderer->ResizeViewPort(SavedViewportX, SavedViewportY);
    ScrollEFX += 1;
    PointerOff = 0;
    StateStart = Now();
    EffectFrames = 0;
}

void c_TEXT_ENGINE::EffectBlend(int swirl)
{
    const int t = Now();
    const float a = Fade(StateStart, t);
    const float b = 1.0f - a;
    if (++EffectFrames > 2)
        SkipBufferSwap = 0;
    DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_ACTIVATE, 1.0f);
    renderer->DiscardStates();
    if (swirl)
    {
        const float angle = (CurrentArticle->effectKind == 1 ? -a : a) * FULL_TURN;
        renderer->BlittGuiTextureSwirl(0.0f, 1.0f, 1.0f, 0.0f, b, 0, EffectTexture, angle, SWIRL_CELLS,
                                       SWIRL_CELLS);
    }
    else
    {
        const float s = b * 0.5f;
        renderer->BlittGuiTexture(0.5f - s, 0.5f + s, 0.5f + s, 0.5f - s, b, 0, EffectTexture);
    }
    if (FadeOver(StateStart, t) && EffectFrames > 2)
        EnterState(1);
}
