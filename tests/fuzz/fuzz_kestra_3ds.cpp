// libFuzzer target: arbitrary bytes read as a 3DS file by the demo engine's reader (both passes),
// then animated at a few frames as the scene exports would.
#include "kestra_3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene3ds scene;
    if (Scene3dsParse(data, size, scene) != 0)
        return 0;
    for (float frame : {0.0f, 1.5f, 37.0f, scene.endFrame - 1, 1e6f})
        if (SceneSetFrame(scene, frame) == 0)
            SceneUpdate(scene, nullptr);
    return 0;
}
