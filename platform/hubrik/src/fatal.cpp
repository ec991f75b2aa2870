// The fatal exit. The message is logged and printed before the handler runs, so a throwing test
// handler still leaves the line in the log.
#include "hubrik.h"
#include "hubrik_local.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <unistd.h>

namespace
{
std::atomic<zvFatalHandler> g_handler{nullptr};
thread_local bool t_inFatal = false;

struct c_IN_FATAL_SCOPE
{
    c_IN_FATAL_SCOPE() { t_inFatal = true; }
    ~c_IN_FATAL_SCOPE() { t_inFatal = false; }
};
} // namespace

zvFatalHandler zvSetFatalHandler(zvFatalHandler handler)
{
    return g_handler.exchange(handler);
}

extern "C" void __fucked_error(const char* format, ...)
{
    hubrik::c_SOURCE_POS pos = hubrik::CurrentPos();
    char message[4096] = "";
    if (format)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    if (t_inFatal)
    {
        // A fatal raised while reporting one: nothing more can be trusted.
        std::fprintf(stderr, "FATAL inside FATAL at [%s][%i]: %s\n", pos.file, pos.line, message);
        _exit(2);
    }
    c_IN_FATAL_SCOPE scope; // also covers the handler; a throwing handler clears it on the way out
    if (!format)
        hubrik::DescribeReadingFile(message, sizeof message);
    char reading[ZV_NAME_SIZE + 32] = "";
    if (format)
        hubrik::NameReadingFile(message, reading, sizeof reading);
    char line[4200 + sizeof reading];
    std::snprintf(line, sizeof line, "FATAL ERROR at [%s][%i]: %s%s", pos.file, pos.line, message, reading);
    hubrik::WriteLogLine(line, pos.file, pos.line);
    std::fprintf(stderr, "%s\n", line);
    if (zvFatalHandler handler = g_handler.load())
        handler(message, pos.file, pos.line); // may throw (tests)
    std::exit(1);
}
