// Messages of the engine: each text is formatted into 256 characters, written on stderr and
// handed to the sink, which by default shows the modal X message box. Tests install a recorder.
#include "kestra_local.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr size_t MESSAGE_SIZE = 256; // with the terminator; longer texts are cut

KestraMessageSink sink = nullptr;
void* sinkUser = nullptr;

void Deliver(const char* format, va_list args)
{
    char text[MESSAGE_SIZE];
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    std::fprintf(stderr, "%s: %s\n", KESTRA_CAPTION, text);
    if (sink)
        sink(sinkUser, text);
    else
        KestraShowMessageBox(KESTRA_CAPTION, text);
}
} // namespace

void KESTRA_SetMessageSink(KestraMessageSink newSink, void* user)
{
    sink = newSink;
    sinkUser = user;
}

void KESTRA_MessageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Deliver(format, args);
    va_end(args);
}
