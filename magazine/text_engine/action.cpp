/*
 * Turns an action string into a c_ACTION record. ParseActionString tries four short prefixes, each
 * tied to a fixed string event, then hands "EVENT:" strings to ParseEvent, which reads the number
 * and lets GetEventClass decide what argument it needs. A string matching no prefix yields the
 * zero-filled record, while a malformed or disallowed "EVENT:" string ends in ZV_FATAL.
 */
#include "magazine/text_engine/action.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

e_EVENT_CLASS GetEventClass(long event)
{
    switch (event)
    {
    case 9:
    case 14:
    case 17:
    case 23:
        return EVENT_WITH_STRING;
    case 11:
    case 30:
        return EVENT_WITH_INT;
    case 2:
    case 99:
        return EVENT_ILLEGAL;
    default:
        // 99 is caught above, so it is illegal rather than out of range; 0 counts as plain, while
        // -1 and 31 are out of range.
        return event >= 0 && event <= 30 ? EVENT_PLAIN : EVENT_OUT_OF_RANGE;
    }
}

namespace
{

void CopyArgument(c_ACTION& result, const char* argument)
{
    // The terminator needs a byte too: 1023 characters fit, 1024 are cut.
    if (std::strlen(argument) >= sizeof(result.ActionDTAString))
        ZV_LOG("WARNING::Action argument longer than %d characters is cut [%.64s...] !",
               static_cast<int>(sizeof(result.ActionDTAString)) - 1, argument);
    zvCopyName(result.ActionDTAString, argument, sizeof(result.ActionDTAString));
}

// scanf's "%i": decimal, 0x hexadecimal, a leading 0 octal; leading blanks and a sign allowed.
// 1 when a number was read (trailing text is ignored, as scanf leaves it).
int ScanInt(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    // strtol leaves end at text when it finds no number, so "abc" fails while "12x" reads as 12.
    if (end == text)
        return 0;
    if (errno == ERANGE)
        value = value < 0 ? -1 : 1000; // out of every range, whatever the sign
    return 1;
}

c_ACTION ParseEvent(const char* action)
{
    c_ACTION result;
    const char* numberStart = action + std::strlen("EVENT:");
    const char* colon = std::strchr(numberStart, ':');
    char number[ZV_NAME_SIZE];
    const size_t numberLength = colon ? static_cast<size_t>(colon - numberStart) : std::strlen(numberStart);
    // The size counts the terminator: "EVENT:11:5" has a number length of 2, so 3 is passed and
    // "11" is copied.
    zvCopyName(number, numberStart, numberLength + 1 < sizeof(number) ? numberLength + 1 : sizeof(number));
    long event = 0;
    if (!ScanInt(number, event))
        ZV_FATAL("Cannot scan event number from action string -- syntax error [%s][%s] !", action, number);
    const char* argument = colon ? colon + 1 : "";
    switch (GetEventClass(event))
    {
    case EVENT_PLAIN:
        result.ActionID = static_cast<int>(event);
        break;
    case EVENT_WITH_STRING:
        if (*argument == '\0')
            ZV_FATAL("Cannot scan event additional data from action string -- syntax error [%s] !", action);
        result.ActionID = static_cast<int>(event);
        CopyArgument(result, argument);
        break;
    case EVENT_WITH_INT:
    {
        long value = 0;
        if (!ScanInt(argument, value))
            ZV_FATAL("Cannot scan event additional data from action string -- syntax error [%s] !", action);
        result.ActionID = static_cast<int>(event);
        // Where long is wider than int, 3000000000 becomes INT_MAX instead of wrapping.
        result.ActionDTAInt = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
        break;
    }
    case EVENT_ILLEGAL:
        ZV_FATAL("Illegal event !");
    case EVENT_OUT_OF_RANGE:
        ZV_FATAL("Unknown Event state !");
    }
    return result;
}

} // namespace

c_ACTION ParseActionString(const char* action)
{
    struct s_PREFIX
    {
        const char* text;
        int event;
    };
    static const s_PREFIX prefixes[] = {{"ART:", 9}, {"EXE:", 23}, {"MSX:", 17}, {"PIX:", 14}};
    c_ACTION result;
    if (!action)
        return result;
    for (const s_PREFIX& p : prefixes)
    {
        const size_t length = std::strlen(p.text);
        if (std::strncmp(action, p.text, length) == 0)
        {
            result.ActionID = p.event;
            // An empty argument is accepted here: "ART:" gives event 9 with an empty string,
            // whereas "EVENT:9:" is fatal.
            CopyArgument(result, action + length);
            return result;
        }
    }
    if (std::strncmp(action, "EVENT:", 6) == 0)
        return ParseEvent(action);
    return result;
}
