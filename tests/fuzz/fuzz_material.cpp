// libFuzzer target: arbitrary bytes loaded as a material script through the material manager of a
// render engine over headless services (textures get a name, nothing is uploaded), then released.
// A script that breaks the format ends in the fatal handler, as it ends the run.
#include "renderer/materials/materials_menager.h"

#include "fuzz_engine.h"
#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("fz.mat", data, size);
    c_MATERIALS_MENAGER manager(FuzzEngine());
    try
    {
        c_MATERIAL_INTERFACE* m = manager.Load("fz.mat", 0);
        if (manager.Load("fz.mat", 0) != m)
            std::abort(); // an equal request shares the material
        manager.Release(m);
        manager.Release(m);
    }
    catch (const FuzzFatal&)
    {
    }
    return 0;
}
