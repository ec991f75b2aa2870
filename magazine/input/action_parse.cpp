/*
 * Turns a link's action string into a zero-filled event record. The four short prefixes map
 * straight to a string event and take the rest of the text as its argument. The "EVENT:" form is
 * split into a number and an optional argument, and the class of the number decides how that
 * argument is read and whether the event is allowed at all.
 */
#include "magazine/input/action_parse.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

void CopyArgument(c_ACTION& result, const char* argument)
{
    // The last byte holds the terminator, so 1023 characters fit and 1024 are cut.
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
    value = std::strtol(text, &end, 0);
    // When no digits are found, strtol leaves the end pointer at the start of the text.
    if (end == text)
        return 0;
    return 1;
}

c_ACTION ParseEvent(const char* action)
{
    c_ACTION result{};
    const char* numberStart = action + std::strlen("EVENT:");
    // Only the first colon after the number splits the string, so "EVENT:14:a:b" keeps "a:b" as
    // its argument.
    const char* colon = std::strchr(numberStart, ':');
    char number[ZV_NAME_SIZE];
    const size_t numberLength = colon ? static_cast<size_t>(colon - numberStart) : std::strlen(numberStart);
    // The size passed counts the terminator: for "EVENT:11:3" the length is 2 and the size 3,
    // which copies "11".
    zvCopyName(number, numberStart, numberLength + 1 < sizeof(number) ? numberLength + 1 : sizeof(number));
    long value = 0;
    if (!ScanInt(number, value))
        ZV_FATAL("Cannot scan event number from action string -- syntax error [%s][%s] !", action, number);
    // Beyond int every number is out of range.
    const int event = std::in_range<int>(value) ? static_cast<int>(value) : -1;
    // Without a second colon the argument is empty, which is fatal for string and integer events
    // and ignored for plain ones.
    const char* argument = colon ? colon + 1 : "";
    switch (EventClass(event))
    {
    case EVENT_PLAIN:
        result.ActionID = event;
        break;
    case EVENT_STRING:
        if (*argument == '\0')
            ZV_FATAL("Cannot scan event additional data from action string -- syntax error [%s] !", action);
        result.ActionID = event;
        CopyArgument(result, argument);
        break;
    case EVENT_INTEGER:
    {
        long integer = 0;
        if (!ScanInt(argument, integer))
            ZV_FATAL("Cannot scan event additional data from action string -- syntax error [%s] !", action);
        result.ActionID = event;
        // long can be wider than int, so a value outside the int range is held at the nearest
        // limit instead of wrapping.
        result.ActionDTAInt = static_cast<int>(std::clamp<long>(integer, INT_MIN, INT_MAX));
        break;
    }
    case EVENT_ILLEGAL:
        ZV_FATAL("Illegal event !");
    case EVENT_UNKNOWN:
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
    static const s_PREFIX prefixes[] = {{"ART:", EVENT_OPEN_ARTICLE},
                                        {"EXE:", EVENT_SHELL_COMMAND},
                                        {"MSX:", EVENT_PLAY_MUSIC},
                                        {"PIX:", EVENT_VIEW_PICTURE}};
    c_ACTION result{};
    if (!action)
        return result;
    for (const s_PREFIX& p : prefixes)
    {
        const size_t length = std::strlen(p.text);
        if (std::strncmp(action, p.text, length) == 0)
        {
            result.ActionID = p.event;
            // "ART:news" gives event 9 with "news"; an empty rest is accepted here, unlike in
            // "EVENT:9:".
            CopyArgument(result, action + length);
            return result;
        }
    }
    if (std::strncmp(action, "EVENT:", 6) == 0)
        return ParseEvent(action);
    return result;
}
