// libFuzzer target: arbitrary bytes read as a scene settings file (.cprops) by both of its readers,
// the outro's and the ambient scene's. Out-of-range values end in the fatal handler, as they end
// the run; what is read keeps the clamps and bounds the readers promise.
#include "magazine/scenes/scene_settings.h"

#include "fuzz_fatal.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void Require(bool promise)
{
    if (!promise)
        std::abort();
}

bool Unit(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

void ReadAs(e_SCENE_SETTINGS_READER reader)
{
    try
    {
        c_SCENE_SETTINGS s;
        s.Read("fz/fz.zvf", reader);
        Require(s.fogNear >= 1.0f && s.fogFar > s.fogNear);
        for (const c_VECTOR* c : {&s.fogColor, &s.clearScreenColor})
            Require(Unit(c->x) && Unit(c->y) && Unit(c->z) && Unit(c->w));
        Require(s.blurTextureX > 0 && s.blurTextureY > 0 && s.jitters.Count() <= 64);
        for (const c_JITTER* j : s.jitters)
            Require(!j->swirled || (j->swirlGridX >= 2 && j->swirlGridX <= 256 && j->swirlGridY >= 2 &&
                                    j->swirlGridY <= 256));
    }
    catch (const FuzzFatal&)
    {
        // a value out of range ends here, as a fatal error ends the run
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzReaderInit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("data/scenes/fz/fz.zvf.cprops", data, size);
    ReadAs(SCENE_SETTINGS_OUTRO);
    ReadAs(SCENE_SETTINGS_AMBIENT);
    return 0;
}
