// libFuzzer target: arbitrary bytes read as a 3DS file by the demo engine's reader (both passes),
// then animated at a few frames as the scene exports would, under the load flags and under
// flag sets that also compute, interpolate or recompute normals (every face's vertices are read).
#include "kestra_3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t flagSets[] = {
        SCENE_HIERARCHY | SCENE_MORPH | SCENE_TRANSFORM,
        SCENE_HIERARCHY | SCENE_NORMALS | SCENE_MORPH | SCENE_TRANSFORM | SCENE_MORPH_LERP_NORMALS,
        SCENE_NORMALS | SCENE_MORPH | SCENE_TRANSFORM | SCENE_SLERP | SCENE_MORPH_NORMALS,
    };
    // Most inputs are refused: the data picks one flag set rather than running all three.
    sceneFlags = flagSets[size % 3];
    Scene3ds scene;
    if (Scene3dsParse(data, size, scene) == 0)
        for (float frame : {0.0f, 1.5f, 37.0f, scene.endFrame - 1, 1e6f})
            if (SceneSetFrame(scene, frame) == 0)
                SceneUpdate(scene, nullptr);
    sceneFlags = flagSets[0];
    return 0;
}
