// libFuzzer target: arbitrary bytes read as a binary-form script.
#include "script_fuzz_walk.h"

#include "PARSER/script_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScriptFuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptFuzzRun(data, size, PARSER_BINARY);
    return 0;
}
