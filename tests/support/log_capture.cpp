/*
 * Registers each object as a log sink for its lifetime and stores a copy of every line received,
 * dropping file and line number.
 */
#include "support/log_capture.h"

#include "hubrik.h"

// The sink keeps this object's address, so the destructor must unregister it.
LogCapture::LogCapture() : id(zvAddLogSink(&LogCapture::Sink, this)) {}

LogCapture::~LogCapture()
{
    zvRemoveLogSink(id);
}

void LogCapture::Sink(void* user, const char* line, const char*, int)
{
    static_cast<LogCapture*>(user)->lines.emplace_back(line);
}

bool LogCapture::Has(const std::string& text) const
{
    for (const std::string& l : lines)
        if (l == text)
            return true;
    return false;
}

int LogCapture::CountContaining(const std::string& part) const
{
    int n = 0;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            ++n;
    return n;
}
