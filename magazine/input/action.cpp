#include "magazine/input/action.h"

e_EVENT_CLASS EventClass(int id)
{
    switch (id)
    {
    case 9:
    case 14:
    case 17:
    case 23:
        return EVENT_STRING;
    case 11:
    case 30:
        return EVENT_INTEGER;
    case 2:
    case 99:
        return EVENT_ILLEGAL;
    default:
        return id >= 0 && id <= 30 ? EVENT_PLAIN : EVENT_UNKNOWN;
    }
}
