// libFuzzer target: arbitrary bytes read as the configuration file (Orvel.cfg), then shown in the
// setup dialog's model and read back from it, as the setup dialog does with the file it loaded.
// Every string the record yields ends inside its buffer.
#include "magazine/setup/engine_setup.h"
#include "magazine/setup/setup_dialog_model.h"

#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("Orvel.cfg", data, size);
    c_PROGRAM_SETUP setup;
    SetupDefaults(&setup);
    try
    {
        LoadSetup(&setup, "Orvel.cfg");
        if (!std::memchr(setup.AmbientScript, 0, sizeof setup.AmbientScript) ||
            !std::memchr(setup.CustomModule, 0, sizeof setup.CustomModule))
            std::abort();
        // "Go!" reads every control back into the record, as the dialog does.
        c_SETUP_DIALOG_MODEL model(&setup);
        model.Press(SETUP_GO);
    }
    catch (const FuzzFatal&)
    {
    }
    return 0;
}
