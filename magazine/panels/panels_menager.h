// c_PANELS_MENAGER: every panel of "data/Orvel/panels.script", read once when the text engine is
// made, and the current one. Owned by the text engine; the program's one thread.
#pragma once

#include "shared/list.h"

class c_PANEL;
class c_PANEL_OWNER;

class c_PANELS_MENAGER
{
  public:
    // A NULL owner, a "NumberOfPanels" below 1 or a bad panel is fatal; selects panel 0.
    explicit c_PANELS_MENAGER(c_PANEL_OWNER* owner, const char* script = "data/Orvel/panels.script");
    ~c_PANELS_MENAGER();
    c_PANELS_MENAGER(const c_PANELS_MENAGER&) = delete;
    c_PANELS_MENAGER& operator=(const c_PANELS_MENAGER&) = delete;

    // Makes panel `index` current, clamped to the panels there are.
    void SelectPanel(int index);
    int GetPanelCount() const { return panels.Count(); }
    c_PANEL* GetCurrentPanel() { return current; }
    int GetCurrentIndex() const { return currentIndex; }
    c_PANEL* GetPanel(int index) { return panels.At(index); }

  private:
    c_PANEL_OWNER* owner;
    c_OWNING_LIST<c_PANEL> panels;
    c_PANEL* current = nullptr;
    int currentIndex = -1;
};
