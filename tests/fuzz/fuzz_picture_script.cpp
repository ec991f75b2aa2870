// libFuzzer target: arbitrary bytes read as a picture script (.ani) by the article engine's
// picture, then drawn at several times through the fake renderer. A script that cannot be read
// ends in the fatal handler, as it ends the run.
#include "magazine/article/image.h"
#include "support/fake_owner.h"

#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("data/textures/fz.ani", data, size);
    c_FAKE_OWNER owner;
    owner.SetTextWindow(640, 300);
    try
    {
        c_IMAGE picture(&owner, "fz.ani", 0, 0, 3, -2, 1, 0, 0, 0, 0xFFFFFFFFu);
        for (uint32_t t : {0u, 17u, 1000u, 4294967295u})
            picture.Draw(t, 10, 20, 1.0f, 0, 1);
    }
    catch (const FuzzFatal&)
    {
    }
    return 0;
}
