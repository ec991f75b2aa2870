// libFuzzer target: arbitrary bytes loaded as an octree level file (binary script form) into a
// render engine over headless services (materials resolve to a handle, nothing is uploaded), then
// traversed and deleted. A file that breaks the format ends in the fatal handler, as it ends the
// run; the octree loaded so far is deleted on the way out, so every mesh and entity must be back
// in the engine's pools after each input.
#include "renderer/engine/render_engine.h"
#include "renderer/level/level_files.h"
#include "renderer/level/octtree_node.h"

#include "fuzz_engine.h"
#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("data/scenes/fz/fz.oct", data, size);
    c_LEVEL_FILES level;
    try
    {
        std::unique_ptr<c_OCTTREE_NODE> root(level.LoadOcttree(FuzzEngine(), "data/scenes/fz/fz.oct"));
        level.TraverseOcttree(FuzzEngine(), root.get());
    }
    catch (const FuzzFatal&)
    {
    }
    FuzzRequireEmptyPools();
    return 0;
}
