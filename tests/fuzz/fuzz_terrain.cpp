// libFuzzer target: a terrain script (.roam) with its height field and material index files, all
// from one input, loaded into a render engine over headless services and updated for two views.
// Input (fuzz_parts.h): the script, the height field, and the material index file in the rest; the
// seeds name the two files "fz.hf" and "fz.midx". A fatal error is a normal end; the chunks made so far are
// destroyed on the way out, so the engine's pools must be empty after each input.
#include "renderer/engine/render_engine.h"
#include "renderer/level/roam_engine.h"

#include "fuzz_engine.h"
#include "fuzz_fatal.h"
#include "fuzz_parts.h"
#include "fuzz_work_folder.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const s_FUZZ_PART script = NextFuzzPart(data, size), field = NextFuzzPart(data, size);
    FuzzWriteFile("data/scenes/fz/fz.roam", script.data, script.size);
    FuzzWriteFile("data/scenes/fz/fz.hf", field.data, field.size);
    FuzzWriteFile("data/scenes/fz/fz.midx", data, size);
    c_LINKED_LIST<c_ROAM_ENGINE>* chunks = nullptr;
    try
    {
        chunks = LoadROAMScript(FuzzEngine(), "data/scenes/fz/fz.roam");
        for (const c_VECTOR& eye : {c_VECTOR(10, 10, 300, 1), c_VECTOR(-5000, 200, 40, 1)})
        {
            FuzzEngine()->CurrentView.Eye = eye;
            for (c_ROAM_ENGINE* chunk : *chunks)
                chunk->Update();
        }
    }
    catch (const FuzzFatal&)
    {
    }
    DeleteROAMList(chunks);
    FuzzRequireEmptyPools();
    return 0;
}
