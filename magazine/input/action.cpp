/*
 * Sorts event numbers by the argument they take, so that a parser knows what to read.
 */
#include "magazine/input/action.h"

e_EVENT_CLASS EventClass(int id)
{
    switch (id)
    {
    case EVENT_OPEN_ARTICLE:
    case EVENT_VIEW_PICTURE:
    case EVENT_PLAY_MUSIC:
    case EVENT_SHELL_COMMAND:
        return EVENT_STRING;
    case EVENT_SHOW_PANEL:
    case EVENT_SET_SCROLL_METHOD:
        return EVENT_INTEGER;
    case EVENT_SCROLL_TO_FRACTION:
    case EVENT_NOTHING:
        return EVENT_ILLEGAL;
    default:
        // Unlisted numbers from 0 to 30 are plain; -1 or 31 is unknown.
        return id >= EVENT_NONE && id <= EVENT_LAST ? EVENT_PLAIN : EVENT_UNKNOWN;
    }
}
