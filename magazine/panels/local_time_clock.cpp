/*
 * Gives the time of day from the installed source, or from the system's local time while none is
 * set. Handing the returned previous source back to the setter undoes a replacement.
 */
#include "magazine/panels/local_time_clock.h"

#include <ctime>

namespace
{
c_LOCAL_TIME_OF_DAY SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

zvLocalTimeSource source = nullptr;
} // namespace

c_LOCAL_TIME_OF_DAY zvLocalTimeOfDay(void)
{
    return source ? source() : SystemLocalTime();
}

zvLocalTimeSource zvSetLocalTimeSource(zvLocalTimeSource next)
{
    const zvLocalTimeSource previous = source;
    source = next;
    return previous;
}
