// libFuzzer target: arbitrary bytes read as a link action string. A malformed "EVENT:" string ends
// in the fatal handler, as it ends the run; every record that comes back holds a known event and a
// terminated argument.
#include "magazine/input/action_parse.h"

#include "fuzz_fatal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzFatalInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const std::string action(reinterpret_cast<const char*>(data), size); // ends at its first NUL
    try
    {
        const c_ACTION a = ParseActionString(action.c_str());
        if (EventClass(a.ActionID) == EVENT_ILLEGAL || EventClass(a.ActionID) == EVENT_UNKNOWN)
            std::abort();
        if (std::memchr(a.ActionDTAString, 0, sizeof a.ActionDTAString) == nullptr)
            std::abort();
    }
    catch (const FuzzFatal&)
    {
        // a malformed event string ends here, as a fatal error ends the run
    }
    return 0;
}
