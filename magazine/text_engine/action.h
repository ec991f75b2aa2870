// c_ACTION: one reader event with its argument, as link action strings and panel buttons produce it
// and the text engine runs it. The record is zero-filled before it is filled in; its layout is the
// one the panel buttons' stored actions use.
#pragma once

#include "hubrik.h"

#include <cstddef>

class c_ACTION
{
  public:
    int ActionID = 0;            // event number 0-30; 0: no event
    int ActionDTAInt = 0;        // integer argument (events 11 and 30)
    float ActionDTAFloat = 0.0f; // fraction argument of event 2; nothing sets it
    char ActionDTAString[ZV_NAME_SIZE] =
        {}; // string argument (events 9, 14, 17, 23), at most 1023 characters
};

static_assert(sizeof(c_ACTION) == 1036);
static_assert(offsetof(c_ACTION, ActionID) == 0);
static_assert(offsetof(c_ACTION, ActionDTAInt) == 4);
static_assert(offsetof(c_ACTION, ActionDTAFloat) == 8);
static_assert(offsetof(c_ACTION, ActionDTAString) == 12);

// What an event number takes as argument, for the link parser and the button loader alike.
enum e_EVENT_CLASS
{
    EVENT_PLAIN,
    EVENT_WITH_STRING,
    EVENT_WITH_INT,
    EVENT_ILLEGAL,      // 2 and 99: never from links or buttons ("Illegal event !")
    EVENT_OUT_OF_RANGE, // "Unknown Event state !"
};
e_EVENT_CLASS GetEventClass(long event);

// The record for a link action string ("ART:", "EXE:", "MSX:", "PIX:", "EVENT:n[:arg]"); NULL and
// any other string give event 0. A malformed "EVENT:" string is fatal. An argument longer than
// 1023 characters is cut there with a warning.
c_ACTION ParseActionString(const char* action);
