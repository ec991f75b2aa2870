// The log: one file opened at the first line ("Hubrik.log" unless changed), flushed after every
// line so a crash keeps what was written, plus the sinks that tests add.
#include "hubrik.h"
#include "hubrik_local.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct c_LOG_SINK
{
    int id;
    zvLogSink fn;
    void* user;
};

struct c_LOG_STATE
{
    std::recursive_mutex lock;
    std::string path = "Hubrik.log";
    bool enabled = true;
    FILE* file = nullptr;
    std::vector<c_LOG_SINK> sinks;
    int nextSinkId = 1;
};

c_LOG_STATE& State()
{
    // Never destroyed: a fatal's exit runs static destructors while other threads, and destructors
    // that run later, may still log.
    static c_LOG_STATE* state = new c_LOG_STATE;
    return *state;
}

// The position is per thread: a log call on one thread never picks up another's position.
thread_local int t_line = 0;
thread_local const char* t_file = "";

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
} // namespace

namespace hubrik
{
c_SOURCE_POS CurrentPos()
{
    return {t_line, t_file};
}

void WriteLogLine(const char* text, const char* file, int line)
{
    c_LOG_STATE& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.enabled && !s.file)
        s.file = std::fopen(s.path.c_str(), "ae"); // not held by the programs the magazine starts
    if (s.file)
    {
        std::fprintf(s.file, "[%s:%i] %s\n", BaseName(file), line, text);
        std::fflush(s.file);
    }
    for (const c_LOG_SINK& sink : s.sinks)
        sink.fn(sink.user, text, file, line);
}
} // namespace hubrik

extern "C" void __zv__debug__line_set__(int line)
{
    t_line = line;
}

extern "C" void __zv__debug__file_set__(const char* file)
{
    t_file = file ? file : "";
}

extern "C" void __zvLogger(const char* format, ...)
{
    if (!format)
        return;
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    hubrik::WriteLogLine(buffer, t_file, t_line);
}

int zvAddLogSink(zvLogSink sink, void* user)
{
    c_LOG_STATE& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.sinks.push_back({s.nextSinkId, sink, user});
    return s.nextSinkId++;
}

void zvRemoveLogSink(int id)
{
    c_LOG_STATE& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (size_t i = 0; i < s.sinks.size(); ++i)
        if (s.sinks[i].id == id)
        {
            s.sinks.erase(s.sinks.begin() + static_cast<long>(i));
            return;
        }
}

void zvSetLogFile(const char* path)
{
    c_LOG_STATE& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    s.enabled = path != nullptr;
    if (path)
        s.path = path;
}
