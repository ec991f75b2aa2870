// c_KEYBOARD: the last key pressed turned into 28 action flags. "data/Orvel/keyboard.script"
// gives each action its SDL key code ("KeyExit", ...) and whether the key is consumed by it
// ("KeyExitRes", default 1). Flags latch until their reader clears them. An action without a
// code (0) never fires. Also the search box's typed characters, one press per frame. The
// program's one thread.
#pragma once

enum e_KEY_ACTION
{
    KEY_ACTION,
    KEY_SCROLL_LINE_UP,
    KEY_SCROLL_LINE_DOWN,
    KEY_SCROLL_PAGE_UP,
    KEY_SCROLL_PAGE_DOWN,
    KEY_SCROLL_HOME,
    KEY_SCROLL_END,
    KEY_PREVIOUS_LINK,
    KEY_NEXT_LINK,
    KEY_STOP_MUSIC,
    KEY_RESUME_MUSIC,
    KEY_NEXT_MUSIC,
    KEY_PREV_MUSIC,
    KEY_NEXT_PANEL,
    KEY_PREV_PANEL,
    KEY_SAVE_ARTICLE,
    KEY_EXIT,
    KEY_POP_ARTICLE,
    KEY_SEARCH_ENGINE,
    KEY_XCH_COLUMNS,
    KEY_MUSIC_JUKEBOX,
    KEY_BACK_SPACE,
    KEY_RETURN_ACTION,
    KEY_PG_DOWN,
    KEY_PG_UP,
    KEY_NEXT_SCROLL_METHOD,
    KEY_PREV_SCROLL_METHOD,
    KEY_GAME_MODE,
    KEY_ACTION_COUNT
};

// The script key of each action's code; the consume key is the same followed by "Res".
extern const char* const KEY_ACTION_NAMES[KEY_ACTION_COUNT];

class c_KEYBOARD
{
  public:
    // A missing script is fatal through the parser. Each action left
    // without a code is logged once.
    explicit c_KEYBOARD(const char* script = "data/Orvel/keyboard.script");

    // Latches the flags of the pending key (nothing while none is pending).
    void Update(int time);
    // In place of Update, for a frame that reads no key: the pending press, and every one after
    // it, waits for a frame that does.
    void Wait();
    int Get(e_KEY_ACTION action) const { return flags[action]; }
    void Clear(e_KEY_ACTION action) { flags[action] = 0; }
    int GetCode(e_KEY_ACTION action) const { return codes[action]; }
    int GetConsume(e_KEY_ACTION action) const { return consume[action]; }

    // Page up and page down each have two keys; one getter and one clearer serve both.
    int GetKeyScrollPageUp() const { return flags[KEY_SCROLL_PAGE_UP] | flags[KEY_PG_UP]; }
    void ClearKeyScrollPageUp() { flags[KEY_SCROLL_PAGE_UP] = flags[KEY_PG_UP] = 0; }
    int GetKeyScrollPageDown() const { return flags[KEY_SCROLL_PAGE_DOWN] | flags[KEY_PG_DOWN]; }
    void ClearKeyScrollPageDown() { flags[KEY_SCROLL_PAGE_DOWN] = flags[KEY_PG_DOWN] = 0; }

    // Zeroes the key states, every flag, LastKey and the press shown for typing; presses still
    // waiting for a frame come later, in their order.
    void ClearAll();
    // The character of the press shown to this frame (US layout, Shift as it was at the press),
    // taken once; 0 when none or not a printable key. A Return press sets the KeyReturn flag.
    char GetTypedChar();

  private:
    int flags[KEY_ACTION_COUNT] = {};
    int codes[KEY_ACTION_COUNT] = {};
    int consume[KEY_ACTION_COUNT];
};
