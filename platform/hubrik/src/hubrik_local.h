// Private to Hubrik: state shared by its files.
#pragma once

#ifndef ZV_HUBRIK_INTERNALS
#error "hubrik_local.h is private to Hubrik: include hubrik.h"
#endif

#include <cstddef>
#include <mutex>

namespace hubrik
{
// The position set by the last __zv__debug__line_set__ / __zv__debug__file_set__ pair.
struct c_SOURCE_POS
{
    int line;
    const char* file;
};
c_SOURCE_POS CurrentPos();

// Writes one finished line to the file and every sink. Safe to call from any non-audio thread.
void WriteLogLine(const char* text, const char* file, int line);

// The message of a NULL-format fatal that this thread raised inside a reading-file scope, written
// into `out`; nothing when no scope is open.
void DescribeReadingFile(char* out, size_t size);

// For a fatal with a message of its own raised inside a reading-file scope: the words of a
// NULL-format one (see DescribeReadingFile) after a space, written into `out`, unless `message`
// names the scope's file already.
void NameReadingFile(const char* message, char* out, size_t size);
} // namespace hubrik
