// The body of both script fuzzers: the input becomes a script file that is opened in one form and
// walked with every operation a reader uses. A fatal error is a normal end of an input.
#pragma once

#include <cstddef>
#include <cstdint>

// Silences the log and installs a fatal handler that throws, once per process.
void ScriptFuzzInit();
// Writes `data` to the process's script file, opens it read-only in `format` and walks it.
void ScriptFuzzRun(const uint8_t* data, size_t size, int format);
