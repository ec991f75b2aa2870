// The fuzz targets' fatal path: a fatal error throws FuzzFatal, which a target catches as the
// normal end of a malformed input, and the log goes nowhere. Call FuzzFatalInit once per process,
// from LLVMFuzzerInitialize.
#pragma once

#include "hubrik.h"

struct FuzzFatal
{
};

inline void FuzzFatalInit()
{
    zvSetLogFile(nullptr);
    zvSetFatalHandler([](const char*, const char*, int) { throw FuzzFatal{}; });
}
