// The page-change effect state: the effects after a page, home or end scroll. ScrollEFX holds the
// effect step (e_SCROLL_EFFECT in text_engine.h): the zoom and the swirl pass through a set-up, a
// snapshot and a blend step.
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
    // The set-up values 3 and 4 count as soon as the state is entered. A home or end scroll with
    // the zoom or swirl chosen therefore also gives 1 until StateEffect turns its step into the
    // cross-fade.
    return State == 3 && (ScrollEFX == 3 || ScrollEFX == 4 || ScrollEFX == 101 || ScrollEFX == 201);
}

void c_TEXT_ENGINE::StateEffect()
{
    // This switch only rejects unknown steps before anything is drawn, so the second one needs no
    // default.
    switch (ScrollEFX)
    {
    case EFFECT_CROSS_FADE:
    case EFFECT_SLIDE:
    case EFFECT_ZOOM:
    case EFFECT_SWIRL:
    case EFFECT_CUT:
    case EFFECT_ZOOM_SNAPSHOT:
    case EFFECT_ZOOM_BLEND:
    case EFFECT_SWIRL_SNAPSHOT:
    case EFFECT_SWIRL_BLEND:
        break;
    default:
        ZV_FATAL("Unknown ScrollEFX state ");
    }
    // Only whole-page scrolls slide, zoom or swirl; home and end cross-fade.
    const c_ARTICLE* a = CurrentArticle;
    // Only ScrollEFX changes here; ScrollMethod keeps the reader's choice.
    if ((ScrollEFX == EFFECT_SLIDE || ScrollEFX == EFFECT_ZOOM || ScrollEFX == EFFECT_SWIRL) &&
        ((a->effectSteps != 1 && a->effectSteps != 2) || a->effectKind == 0))
        ScrollEFX = EFFECT_CROSS_FADE;
    switch (ScrollEFX)
    {
    case EFFECT_CROSS_FADE:
        EffectFade(0);
        break;
    case EFFECT_SLIDE:
        EffectFade(1);
        break;
    case EFFECT_ZOOM:
        EffectSetup(EFFECT_ZOOM_SNAPSHOT);
        break;
    case EFFECT_SWIRL:
        EffectSetup(EFFECT_SWIRL_SNAPSHOT);
        break;
    case EFFECT_ZOOM_SNAPSHOT:
    case EFFECT_SWIRL_SNAPSHOT:
        EffectSnapshot();
        break;
    case EFFECT_ZOOM_BLEND:
        EffectBlend(0);
        break;
    case EFFECT_SWIRL_BLEND:
        EffectBlend(1);
        break;
    case EFFECT_CUT:
        DrawView(PanelNew, CurrentArticle, VIEW_CURRENT, RULE_ACTIVATE, 1.0f);
        EnterState(STATE_READING);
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
    // The two views stay one scroll distance apart. For a page down at a = 0.25 the old view is at
    // -0.25 and the new one at 0.75; with half set they are at -0.125 and 0.375.
    if (slide)
        article->slide = (pageUp ? a : -a) * (half ? 0.5f : 1.0f);
    const float f0 = DrawTitleAndText(panel, article, b, slide ? 1.0f : b);
    // The offset is stored in the article, so it must be zeroed after each view or later drawing
    // would be shifted too.
    article->slide = 0.0f;

    ChooseView(article, VIEW_CURRENT);
    int left = 1, right = 1;
    if (slide)
    {
        article->slide = (pageUp ? -b : b) * (half ? 0.5f : 1.0f);
        if (half)
        {
            // After a page down the old right column has become the left one and the first pass
            // has already drawn it, so only the right column is drawn now; a page up mirrors this.
            left = pageUp;
            right = !pageUp;
        }
    }
    const float f1 = DrawTitleAndText(panel, article, a, slide ? 1.0f : a, left, right);
    article->slide = 0.0f;

    // The scroll fraction glides with the fade: from 0.2 to 0.4 at a = 0.5 the panel gets 0.3.
    panel->DrawForeground(Now(), f0 + (f1 - f0) * a, 1.0f);
    if (FadeOver(StateStart, t))
        EnterState(STATE_READING);
}

void c_TEXT_ENGINE::EffectSetup(e_SCROLL_EFFECT next)
{
    // This step draws nothing. SkipBufferSwap stays 1 through the snapshot and the first two blend
    // frames.
    PointerOff = 1;
    SkipBufferSwap = 1;
    // The size must be read before the resize, because EffectSnapshot restores the viewport from
    // it.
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
    // The copy has to come before the viewport goes back to its saved size, while the old view is
    // still drawn at the texture's size.
    renderer->CopyToTexture(EffectTextureName, 1.0f);
    renderer->ResizeViewPort(SavedViewportX, SavedViewportY);
    ScrollEFX = ScrollEFX == EFFECT_ZOOM_SNAPSHOT ? EFFECT_ZOOM_BLEND : EFFECT_SWIRL_BLEND;
    PointerOff = 0;
    // The fade's clock restarts here, so the time spent on the set-up and snapshot frames is not
    // taken from the blend.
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
        // The old picture shrinks to the centre as it fades: a = 0 covers 0 to 1, a = 0.5 covers
        // 0.25 to 0.75, and a = 1 leaves a point.
        const float s = b * 0.5f;
        renderer->BlittGuiTexture(0.5f - s, 0.5f + s, 0.5f + s, 0.5f - s, b, 0, EffectTexture);
    }
    // A short fade may be over by the first or second frame. Waiting for the third ensures
    // SkipBufferSwap is 0 again before reading resumes.
    if (FadeOver(StateStart, t) && EffectFrames > 2)
        EnterState(STATE_READING);
}
