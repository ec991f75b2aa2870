// c_ACTION: one event of the reading state (a number 0..30 with an optional integer or string
// argument), made by link actions and panel buttons and run by the text engine. Zero-filled before
// it is filled; ActionID 0 is "nothing".
#pragma once

#include "hubrik.h"

#include <cstddef>

struct c_ACTION
{
    int ActionID;
    int ActionDTAInt;
    float ActionDTAFloat;
    char ActionDTAString[ZV_NAME_SIZE];
};
static_assert(sizeof(c_ACTION) == 1036, "the event record is 1036 bytes");
static_assert(offsetof(c_ACTION, ActionDTAInt) == 4 && offsetof(c_ACTION, ActionDTAFloat) == 8 &&
                  offsetof(c_ACTION, ActionDTAString) == 12,
              "the event record's fields in their stored places");

// The event numbers: ActionID of the record, the number of a link's "EVENT:n" action and the
// "ActionID" key of a panel button. Arguments: the string for 9, 14, 17 and 23, the integer for 11
// and 30, the float for 2.
enum e_EVENT
{
    EVENT_NONE = 0,
    EVENT_LEAVE = 1, // leave the magazine: the outro stage follows
    EVENT_SCROLL_TO_FRACTION = 2,
    EVENT_SCROLL_LINE_UP = 3,
    EVENT_SCROLL_LINE_DOWN = 4,
    EVENT_SCROLL_PAGE_UP = 5,
    EVENT_SCROLL_PAGE_DOWN = 6,
    EVENT_SCROLL_HOME = 7,
    EVENT_SCROLL_END = 8,
    EVENT_OPEN_ARTICLE = 9,
    EVENT_BACK = 10, // the last navigation record's article
    EVENT_SHOW_PANEL = 11,
    EVENT_NEXT_PANEL = 12,
    EVENT_PREVIOUS_PANEL = 13,
    EVENT_VIEW_PICTURE = 14,
    EVENT_NEXT_LINK = 15,
    EVENT_PREVIOUS_LINK = 16,
    EVENT_PLAY_MUSIC = 17,
    EVENT_NEXT_TRACK = 18,
    EVENT_PREVIOUS_TRACK = 19,
    EVENT_PAUSE_MUSIC = 20,
    EVENT_RESUME_MUSIC = 21,
    EVENT_TOGGLE_AUTO_ADVANCE = 22,
    EVENT_SHELL_COMMAND = 23,
    EVENT_SAVE_TEXT = 24,
    EVENT_SEARCH = 25,
    EVENT_SWAP_COLUMNS = 26,
    EVENT_BACK_HOME = 27, // the first navigation record's article; the list is emptied
    EVENT_NEXT_SCROLL_METHOD = 28,
    EVENT_PREVIOUS_SCROLL_METHOD = 29,
    EVENT_SET_SCROLL_METHOD = 30,
    EVENT_LAST = EVENT_SET_SCROLL_METHOD,
    EVENT_NOTHING = 99 // does nothing; illegal from links and buttons
};

enum e_EVENT_CLASS
{
    EVENT_PLAIN,   // no argument
    EVENT_STRING,  // open article, view picture, play music, shell command
    EVENT_INTEGER, // show panel, set scroll method
    EVENT_ILLEGAL, // scroll to fraction and nothing: "Illegal event !"
    EVENT_UNKNOWN, // negative, above EVENT_LAST but EVENT_NOTHING: "Unknown Event state !"
};

e_EVENT_CLASS EventClass(int id);
