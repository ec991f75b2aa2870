// Helpers shared by the scene-engine tests.
#pragma once

#include "hubrik.h"

#include <cstdio>

// Copies every log line to stderr, so a death test can match a warning logged before the fatal.
inline void EchoLogToStderr()
{
    zvAddLogSink([](void*, const char* line, const char*, int) { std::fprintf(stderr, "%s\n", line); },
                 nullptr);
}
