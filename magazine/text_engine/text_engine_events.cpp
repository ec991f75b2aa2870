// The reading state's input to one event, and the events themselves.
#include "magazine/article/article.h"
#include "magazine/article/image.h"
#include "magazine/input/mouse.h"
#include "magazine/article/navigation_record.h"
#include "magazine/music/music_engine.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panels_menager.h"
#include "magazine/search/search_engine.h"
#include "magazine/input/keyboard.h"
#include "magazine/text_engine/shell_execute.h"
#include "magazine/text_engine/text_engine.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{

// Builds an action that carries only its id; the argument fields stay zero.
c_ACTION Event(e_EVENT id)
{
    c_ACTION action{};
    action.ActionID = id;
    return action;
}

// The keyboard flags that are events, in the order they are tested. Page up and page down each
// stand for their two keys (KeyScrollPageUp or KeyPgUp, KeyScrollPageDown or KeyPgDown).
struct c_KEY_EVENT
{
    e_KEY_ACTION key;
    e_EVENT event;
};
// The order is the priority when several flags are latched: with line down and search both set,
// the scroll runs first and the search flag stays for a later call. The action key and the game
// key are absent because InputToEvent handles them itself.
const c_KEY_EVENT KEY_EVENTS[] = {
    {KEY_SCROLL_LINE_UP, EVENT_SCROLL_LINE_UP},
    {KEY_SCROLL_LINE_DOWN, EVENT_SCROLL_LINE_DOWN},
    {KEY_SCROLL_PAGE_UP, EVENT_SCROLL_PAGE_UP},
    {KEY_SCROLL_PAGE_DOWN, EVENT_SCROLL_PAGE_DOWN},
    {KEY_SCROLL_HOME, EVENT_SCROLL_HOME},
    {KEY_SCROLL_END, EVENT_SCROLL_END},
    {KEY_PREVIOUS_LINK, EVENT_PREVIOUS_LINK},
    {KEY_NEXT_LINK, EVENT_NEXT_LINK},
    {KEY_STOP_MUSIC, EVENT_PAUSE_MUSIC},
    {KEY_RESUME_MUSIC, EVENT_RESUME_MUSIC},
    {KEY_NEXT_MUSIC, EVENT_NEXT_TRACK},
    {KEY_PREV_MUSIC, EVENT_PREVIOUS_TRACK},
    {KEY_NEXT_PANEL, EVENT_NEXT_PANEL},
    {KEY_PREV_PANEL, EVENT_PREVIOUS_PANEL},
    {KEY_SAVE_ARTICLE, EVENT_SAVE_TEXT},
    {KEY_EXIT, EVENT_LEAVE},
    {KEY_POP_ARTICLE, EVENT_BACK},
    {KEY_SEARCH_ENGINE, EVENT_SEARCH},
    {KEY_XCH_COLUMNS, EVENT_SWAP_COLUMNS},
    {KEY_MUSIC_JUKEBOX, EVENT_TOGGLE_AUTO_ADVANCE},
    {KEY_NEXT_SCROLL_METHOD, EVENT_NEXT_SCROLL_METHOD},
    {KEY_PREV_SCROLL_METHOD, EVENT_PREVIOUS_SCROLL_METHOD},
};

// The flag (or the pair of page flags), cleared when set; 1 when it was set.
int TakeKey(c_KEYBOARD& keyboard, e_KEY_ACTION key)
{
    int set = 0;
    if (key == KEY_SCROLL_PAGE_UP)
    {
        // One event answers the pair, so pressing both page-up keys before a frame scrolls one
        // page.
        set = keyboard.GetKeyScrollPageUp();
        keyboard.ClearKeyScrollPageUp();
    }
    else if (key == KEY_SCROLL_PAGE_DOWN)
    {
        set = keyboard.GetKeyScrollPageDown();
        keyboard.ClearKeyScrollPageDown();
    }
    else
    {
        set = keyboard.Get(key);
        keyboard.Clear(key);
    }
    return set;
}

// Steps through 1, 2, 3, 4, 9 and stays at 9 without wrapping round. The values have a gap, so
// adding 1 would not do.
int NextScrollMethod(int method)
{
    switch (method)
    {
    case EFFECT_CROSS_FADE:
        return EFFECT_SLIDE;
    case EFFECT_SLIDE:
        return EFFECT_ZOOM;
    case EFFECT_ZOOM:
        return EFFECT_SWIRL;
    default:
        return EFFECT_CUT;
    }
}

// The same chain backwards, staying at the cross-fade.
int PreviousScrollMethod(int method)
{
    switch (method)
    {
    case EFFECT_CUT:
        return EFFECT_SWIRL;
    case EFFECT_SWIRL:
        return EFFECT_ZOOM;
    case EFFECT_ZOOM:
        return EFFECT_SLIDE;
    default:
        return EFFECT_CROSS_FADE;
    }
}

} // namespace

int c_TEXT_ENGINE::KeyEventWaits() const
{
    // These are tested apart from the table: the first two are not in it, and the page events need
    // the pair getters so that either key counts. Nothing is cleared here.
    if (Keyboard->Get(KEY_ACTION) || Keyboard->Get(KEY_GAME_MODE) || Keyboard->GetKeyScrollPageUp() ||
        Keyboard->GetKeyScrollPageDown())
        return 1;
    for (const c_KEY_EVENT& k : KEY_EVENTS)
        if (Keyboard->Get(k.key))
            return 1;
    return 0;
}

c_ACTION c_TEXT_ENGINE::InputToEvent()
{
    c_ACTION action{};
    // The panel comes first. When it supplies an action, the keys and buttons tested below are
    // left latched for a later call.
    Panels->GetCurrentPanel()->TakeAction(&action);
    if (action.ActionID != EVENT_NONE)
        return action;

    if (Mouse->GetLeftClick() || Keyboard->Get(KEY_ACTION))
    {
        // Without a selected link the click and the action key act on nothing: neither waits for
        // a link that the pointer or a scroll selects later (the pointer state drops the click).
        action = ParseAction(CurrentArticle->GetSelectedLinkAction());
        // Cleared even when the mouse click led here, so a click and an action key in the same
        // frame follow the link once.
        Keyboard->Clear(KEY_ACTION);
        if (action.ActionID != EVENT_NONE)
        {
            Mouse->ClearLeftClick();
            // The link must be marked before the event is returned, since running it may make
            // another article the current one.
            CurrentArticle->MarkSelectedLinkVisited();
            return action;
        }
    }
    if (Mouse->GetRightClick())
    {
        Mouse->ClearRightClick();
        return Event(EVENT_BACK);
    }
    if (Mouse->GetWheelUp())
    {
        Mouse->ClearWheelUp();
        return Event(EVENT_SCROLL_LINE_UP);
    }
    if (Mouse->GetWheelDown())
    {
        Mouse->ClearWheelDown();
        return Event(EVENT_SCROLL_LINE_DOWN);
    }
    if (Keyboard->Get(KEY_GAME_MODE))
    {
        Keyboard->Clear(KEY_GAME_MODE);
        // The game is not an event: the request flag is set and this frame's reading ends with
        // nothing to run.
        GameRequested = 1;
        return Event(EVENT_NONE);
    }
    // The loop stops at the first set flag, which leaves the flags of later entries untouched.
    for (const c_KEY_EVENT& k : KEY_EVENTS)
        if (TakeKey(*Keyboard, k.key))
            return Event(k.event);
    return Event(EVENT_NONE);
}

void c_TEXT_ENGINE::TellMissing(const char* kind, const char* name)
{
    // One broken link must not end the magazine: the reader is told and stays on the page.
    std::string title = kind;
    // The cast is needed because toupper is undefined for negative char values. The log line gets
    // "Article", while the notice keeps the lower-case word.
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    ZV_LOG("WARNING::%s [%s] is missing, the page stays !", title.c_str(), name);
    const std::string notice = "Missing " + std::string(kind) + " [" + name + "]";
    zvCopyName(Notice, notice.c_str(), sizeof Notice);
    // A second missing file replaces the text and restarts the time, so each notice gets its full
    // display period.
    NoticeStart = Now();
}

void c_TEXT_ENGINE::KeepLinkInView(int last)
{
    // While the mouse is active the selection is left alone, as it is when the selected link is
    // still on the page.
    if (CurrentArticle->IsSelectedLinkVisible() || Mouse->IsActive())
        return;
    if (last)
        CurrentArticle->SelectLastLink();
    else
        CurrentArticle->SelectFirstLink();
}

void c_TEXT_ENGINE::ShowPanel(int index)
{
    // Needs at least one panel, as clamp requires an upper bound not below the lower. With three
    // panels, -1 becomes 0 and 3 becomes 2, so stepping past either end finds the same panel and
    // starts no fade.
    index = std::clamp(index, 0, Panels->GetPanelCount() - 1);
    if (index == PanelNew)
        return;
    PanelOld = PanelNew;
    PanelNew = index;
    EnterState(STATE_PANEL_FADE);
}

void c_TEXT_ENGINE::GoBack(int home)
{
    // A null list means there is nothing to go back to. The list is never left empty below, so
    // this one test is enough.
    if (!NavigationList)
        return;
    // With three records, back takes index 2 and home takes index 0.
    c_NAVIGATION_RECORD* record = NavigationList->At(home ? 0 : NavigationList->Count() - 1);
    if (!record)
        ZV_FATAL_NOMSG();
    PreviousArticle = CurrentArticle;
    // The record supplies both the name and the argument, so the article must be opened before the
    // record is deleted below.
    CurrentArticle = OpenArticle(record->name, record);
    // Going home drops the whole trail, not just the first record; going back from the last
    // remaining record ends in the same state, with no list.
    if (home || NavigationList->Count() == 1)
    {
        NavigationList->DeleteData();
        delete NavigationList;
        NavigationList = nullptr;
    }
    else
    {
        delete record;
        NavigationList->RemoveLast();
    }
    EnterState(STATE_ARTICLE_REPLACED);
}

int c_TEXT_ENGINE::RunEvent(const c_ACTION& action)
{
    // Keeps the article from before the event, which the cases that open another one hand over as
    // PreviousArticle for the cross-fade.
    c_ARTICLE* a = CurrentArticle;
    switch (action.ActionID)
    {
    case EVENT_NONE:
    case EVENT_NOTHING:
        break;
    case EVENT_LEAVE:
        return 1;
    case EVENT_SCROLL_TO_FRACTION:
    {
        // Read before the scroll, because the direction is judged against the old position: from
        // 0.6 to 0.2 is upwards, so the last visible link is preferred.
        const float before = a->GetScrollFraction();
        if (a->ScrollToFraction(action.ActionDTAFloat))
            KeepLinkInView(action.ActionDTAFloat < before);
        break;
    }
    case EVENT_SCROLL_LINE_UP:
        if (a->ScrollLineUp())
            KeepLinkInView(1);
        break;
    case EVENT_SCROLL_LINE_DOWN:
        if (a->ScrollLineDown())
            KeepLinkInView(0);
        break;
    case EVENT_SCROLL_PAGE_UP:
    case EVENT_SCROLL_PAGE_DOWN:
    case EVENT_SCROLL_HOME:
    case EVENT_SCROLL_END:
    {
        const int moved = action.ActionID == EVENT_SCROLL_PAGE_UP     ? a->ScrollPageUp()
                          : action.ActionID == EVENT_SCROLL_PAGE_DOWN ? a->ScrollPageDown()
                          : action.ActionID == EVENT_SCROLL_HOME      ? a->ScrollHome()
                                                                      : a->ScrollEnd();
        // A scroll that cannot move, such as page up at the top, starts no effect and leaves the
        // selection as it is.
        if (moved)
        {
            // Page up picks the last link, the one nearest to where the reader came from, and end
            // picks it as the nearest to the text's end. Page down and home pick the first.
            KeepLinkInView(action.ActionID == EVENT_SCROLL_PAGE_UP || action.ActionID == EVENT_SCROLL_END);
            EnterState(STATE_PAGE_EFFECT);
        }
        break;
    }
    case EVENT_OPEN_ARTICLE:
        // A link to the article already shown does nothing, so it adds no navigation record.
        if (fnamecmp(action.ActionDTAString, a->GetName()) != 0)
        {
            // Tested before any pointer or state changes, so a broken link leaves the engine
            // exactly as it was.
            if (!c_ARTICLE::IsReadable(action.ActionDTAString))
            {
                TellMissing("article", action.ActionDTAString);
                break;
            }
            PreviousArticle = a;
            CurrentArticle = OpenArticle(action.ActionDTAString, nullptr);
            EnterState(STATE_ARTICLE_OPENED);
        }
        break;
    case EVENT_BACK:
        GoBack(0);
        break;
    case EVENT_SHOW_PANEL:
        ShowPanel(action.ActionDTAInt);
        break;
    case EVENT_NEXT_PANEL:
        ShowPanel(PanelNew + 1);
        break;
    case EVENT_PREVIOUS_PANEL:
        ShowPanel(PanelNew - 1);
        break;
    case EVENT_VIEW_PICTURE:
        if (c_IMAGE::CheckFiles(action.ActionDTAString) != ZV_PATH_FILE)
        {
            TellMissing("picture", action.ActionDTAString);
            break;
        }
        Viewer = new c_IMAGE(this, action.ActionDTAString, 0, 0, 0, 0, 1, 1, 0, 0, 0xFFFFFFFFu);
        // The size is known only once the picture object exists, so it is created first and
        // deleted again if empty. Viewer returns to null and the state stays at reading.
        if (Viewer->GetSizeX() <= 0 || Viewer->GetSizeY() <= 0)
        {
            ZV_LOG("WARNING::Picture [%s] has no size, the viewer stays closed !", action.ActionDTAString);
            delete Viewer;
            Viewer = nullptr;
            break;
        }
        EnterState(STATE_VIEWER_FADE_IN);
        break;
    case EVENT_NEXT_LINK:
        a->SelectNextLink();
        break;
    case EVENT_PREVIOUS_LINK:
        a->SelectPreviousLink();
        break;
    case EVENT_PLAY_MUSIC:
        // Choosing the track that is already current does not restart it.
        if (fnamecmp(action.ActionDTAString, Music->GetCurrentName()) == 0)
            break;
        if (!c_MUSIC_ENGINE::IsPlayable(action.ActionDTAString, 1))
            TellMissing("music", action.ActionDTAString);
        else
            Music->Play(action.ActionDTAString, 1);
        break;
    case EVENT_NEXT_TRACK:
        Music->Next();
        break;
    case EVENT_PREVIOUS_TRACK:
        Music->Previous();
        break;
    case EVENT_PAUSE_MUSIC:
        Music->Pause();
        break;
    case EVENT_RESUME_MUSIC:
        Music->Resume();
        break;
    case EVENT_TOGGLE_AUTO_ADVANCE:
        Music->SetAutoAdvance(!Music->GetAutoAdvance());
        break;
    case EVENT_SHELL_COMMAND:
        ShellExecuteAction(action.ActionDTAString, *launcher);
        break;
    case EVENT_SAVE_TEXT:
        a->SaveAsText();
        break;
    case EVENT_SEARCH:
        Search->Reset();
        Search->boxState = 1;
        Search->boxStateStart = Now();
        EnterState(STATE_SEARCH);
        // Drops the key flags still latched from reading, so that they do not act in the search.
        Keyboard->ClearAll();
        break;
    case EVENT_SWAP_COLUMNS:
        // The preference flips even if this article allows only one layout; it is then not
        // reopened.
        TwoColumns = !TwoColumns;
        if (a->IsOneColumnAllowed() && a->IsTwoColumnsAllowed())
        {
            // The history must be written before the same article is opened again as a second
            // object; the old one remains as PreviousArticle for the cross-fade.
            a->WriteLinkHistory();
            PreviousArticle = a;
            CurrentArticle = OpenArticle(a->GetName(), nullptr);
            EnterState(STATE_ARTICLE_REPLACED);
        }
        break;
    case EVENT_BACK_HOME:
        GoBack(1);
        break;
    case EVENT_NEXT_SCROLL_METHOD:
        // Both are set: ScrollMethod is the lasting choice and ScrollEFX the step the next page
        // effect starts from.
        ScrollMethod = ScrollEFX = NextScrollMethod(ScrollMethod);
        break;
    case EVENT_PREVIOUS_SCROLL_METHOD:
        ScrollMethod = ScrollEFX = PreviousScrollMethod(ScrollMethod);
        break;
    case EVENT_SET_SCROLL_METHOD:
    {
        const int m = action.ActionDTAInt;
        // Only the five choices are accepted. Starting at an inner step such as 101 would skip
        // EffectSetup, and the snapshot would then restore a viewport size that had not been
        // saved.
        if (m != EFFECT_CROSS_FADE && m != EFFECT_SLIDE && m != EFFECT_ZOOM && m != EFFECT_SWIRL &&
            m != EFFECT_CUT)
            ZV_FATAL("Unknown ScrollEFX state ");
        ScrollMethod = ScrollEFX = m;
        break;
    }
    default:
        ZV_FATAL("Unknown Event state !");
    }
    return 0;
}
