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
#include <string>

namespace
{

c_ACTION Event(int id)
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
    int event;
};
const c_KEY_EVENT KEY_EVENTS[] = {
    {KEY_SCROLL_LINE_UP, 3},      {KEY_SCROLL_LINE_DOWN, 4},
    {KEY_SCROLL_PAGE_UP, 5},      {KEY_SCROLL_PAGE_DOWN, 6},
    {KEY_SCROLL_HOME, 7},         {KEY_SCROLL_END, 8},
    {KEY_PREVIOUS_LINK, 16},      {KEY_NEXT_LINK, 15},
    {KEY_STOP_MUSIC, 20},         {KEY_RESUME_MUSIC, 21},
    {KEY_NEXT_MUSIC, 18},         {KEY_PREV_MUSIC, 19},
    {KEY_NEXT_PANEL, 12},         {KEY_PREV_PANEL, 13},
    {KEY_SAVE_ARTICLE, 24},       {KEY_EXIT, 1},
    {KEY_POP_ARTICLE, 10},        {KEY_SEARCH_ENGINE, 25},
    {KEY_XCH_COLUMNS, 26},        {KEY_MUSIC_JUKEBOX, 22},
    {KEY_NEXT_SCROLL_METHOD, 28}, {KEY_PREV_SCROLL_METHOD, 29},
};

// The flag (or the pair of page flags), cleared when set; 1 when it was set.
int TakeKey(c_KEYBOARD& keyboard, e_KEY_ACTION key)
{
    int set = 0;
    if (key == KEY_SCROLL_PAGE_UP)
    {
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

int NextScrollMethod(int method)
{
    switch (method)
    {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 9;
    }
}

int PreviousScrollMethod(int method)
{
    switch (method)
    {
    case 9:
        return 4;
    case 4:
        return 3;
    case 3:
        return 2;
    default:
        return 1;
    }
}

} // namespace

c_ACTION c_TEXT_ENGINE::InputToEvent()
{
    c_ACTION action{};
    Panels->GetCurrentPanel()->TakeAction(&action);
    if (action.ActionID != 0)
        return action;

    if (Mouse->GetLeftClick() || Keyboard->Get(KEY_ACTION))
    {
        // Without a selected link the click acts on nothing: the pointer state drops it next frame.
        action = ParseAction(CurrentArticle->GetSelectedLinkAction());
        if (action.ActionID != 0)
        {
            Mouse->ClearLeftClick();
            Keyboard->Clear(KEY_ACTION);
            CurrentArticle->MarkSelectedLinkVisited();
            return action;
        }
    }
    if (Mouse->GetRightClick())
    {
        Mouse->ClearRightClick();
        return Event(10);
    }
    if (Mouse->GetWheelUp())
    {
        Mouse->ClearWheelUp();
        return Event(3);
    }
    if (Mouse->GetWheelDown())
    {
        Mouse->ClearWheelDown();
        return Event(4);
    }
    if (Keyboard->Get(KEY_GAME_MODE))
    {
        Keyboard->Clear(KEY_GAME_MODE);
        GameRequested = 1;
        return Event(0);
    }
    for (const c_KEY_EVENT& k : KEY_EVENTS)
        if (TakeKey(*Keyboard, k.key))
            return Event(k.event);
    return Event(0);
}

void c_TEXT_ENGINE::KeepLinkInView(int last)
{
    if (CurrentArticle->IsSelectedLinkVisible() || Mouse->IsActive())
        return;
    if (last)
        CurrentArticle->SelectLastLink();
    else
        CurrentArticle->SelectFirstLink();
}

void c_TEXT_ENGINE::ShowPanel(int index)
{
    index = std::clamp(index, 0, Panels->GetPanelCount() - 1);
    if (index == PanelNew)
        return;
    PanelOld = PanelNew;
    PanelNew = index;
    EnterState(2);
}

void c_TEXT_ENGINE::GoBack(int home)
{
    if (!NavigationList)
        return;
    c_NAVIGATION_RECORD* record = NavigationList->At(home ? 0 : NavigationList->Count() - 1);
    if (!record)
        ZV_FATAL_NOMSG();
    PreviousArticle = CurrentArticle;
    CurrentArticle = OpenArticle(record->name, record);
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
    EnterState(5);
}

int c_TEXT_ENGINE::RunEvent(const c_ACTION& action)
{
    c_ARTICLE* a = CurrentArticle;
    switch (action.ActionID)
    {
    case 0:
    case 99:
        break;
    case 1:
        return 1;
    case 2:
    {
        const float before = a->GetScrollFraction();
        if (a->ScrollToFraction(action.ActionDTAFloat))
            KeepLinkInView(action.ActionDTAFloat < before);
        break;
    }
    case 3:
        if (a->ScrollLineUp())
            KeepLinkInView(1);
        break;
    case 4:
        if (a->ScrollLineDown())
            KeepLinkInView(0);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    {
        const int moved = action.ActionID == 5   ? a->ScrollPageUp()
                          : action.ActionID == 6 ? a->ScrollPageDown()
                          : action.ActionID == 7 ? a->ScrollHome()
                                                 : a->ScrollEnd();
        if (moved)
        {
            KeepLinkInView(action.ActionID == 5 || action.ActionID == 8);
            EnterState(3);
        }
        break;
    }
    case 9:
        if (fnamecmp(action.ActionDTAString, a->GetName()) != 0)
        {
            // One broken link must not end the magazine: the reader is told and stays on the page.
            if (!c_ARTICLE::IsReadable(action.ActionDTAString))
            {
                ZV_LOG("WARNING::Article [%s] is missing, the page stays !", action.ActionDTAString);
                const std::string notice = std::string("Missing article [") + action.ActionDTAString + "]";
                zvCopyName(Notice, notice.c_str(), sizeof Notice);
                NoticeStart = Now();
                break;
            }
            PreviousArticle = a;
            CurrentArticle = OpenArticle(action.ActionDTAString, nullptr);
            EnterState(4);
        }
        break;
    case 10:
        GoBack(0);
        break;
    case 11:
        ShowPanel(action.ActionDTAInt);
        break;
    case 12:
        ShowPanel(PanelNew + 1);
        break;
    case 13:
        ShowPanel(PanelNew - 1);
        break;
    case 14:
        Viewer = new c_IMAGE(this, action.ActionDTAString, 0, 0, 0, 0, 1, 1, 0, 0, 0xFFFFFFFFu);
        if (Viewer->GetSizeX() <= 0 || Viewer->GetSizeY() <= 0)
        {
            ZV_LOG("WARNING::Picture [%s] has no size, the viewer stays closed !", action.ActionDTAString);
            delete Viewer;
            Viewer = nullptr;
            break;
        }
        EnterState(12);
        break;
    case 15:
        a->SelectNextLink();
        break;
    case 16:
        a->SelectPreviousLink();
        break;
    case 17:
        if (fnamecmp(action.ActionDTAString, Music->GetCurrentName()) != 0)
            Music->Play(action.ActionDTAString, 1);
        break;
    case 18:
        Music->Next();
        break;
    case 19:
        Music->Previous();
        break;
    case 20:
        Music->Pause();
        break;
    case 21:
        Music->Resume();
        break;
    case 22:
        Music->SetAutoAdvance(!Music->GetAutoAdvance());
        break;
    case 23:
        ShellExecuteAction(action.ActionDTAString, *launcher);
        break;
    case 24:
        a->SaveAsText();
        break;
    case 25:
        Search->Reset();
        Search->boxState = 1;
        Search->boxStateStart = Now();
        EnterState(6);
        Keyboard->ClearAll();
        break;
    case 26:
        TwoColumns = !TwoColumns;
        if (a->IsOneColumnAllowed() && a->IsTwoColumnsAllowed())
        {
            a->WriteLinkHistory();
            PreviousArticle = a;
            CurrentArticle = OpenArticle(a->GetName(), nullptr);
            EnterState(5);
        }
        break;
    case 27:
        GoBack(1);
        break;
    case 28:
        ScrollMethod = ScrollEFX = NextScrollMethod(ScrollMethod);
        break;
    case 29:
        ScrollMethod = ScrollEFX = PreviousScrollMethod(ScrollMethod);
        break;
    case 30:
    {
        const int m = action.ActionDTAInt;
        if (m != 1 && m != 2 && m != 3 && m != 4 && m != 9)
            ZV_FATAL("Unknown ScrollEFX state ");
        ScrollMethod = ScrollEFX = m;
        break;
    }
    default:
        ZV_FATAL("Unknown Event state !");
    }
    return 0;
}
