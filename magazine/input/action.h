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

enum e_EVENT_CLASS
{
    EVENT_PLAIN,   // no argument
    EVENT_STRING,  // 9, 14, 17, 23
    EVENT_INTEGER, // 11, 30
    EVENT_ILLEGAL, // 2 and 99: "Illegal event !"
    EVENT_UNKNOWN, // negative, 31..98, above 99: "Unknown Event state !"
};

e_EVENT_CLASS EventClass(int id);
