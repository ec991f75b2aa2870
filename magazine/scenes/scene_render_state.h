// The renderer's lighting, clear colour and fog as a scene's settings ask, set when the scene
// becomes the one drawn (an outro scene's Activate, the ambient scene on entering the magazine).
#pragma once

class c_SCENE_SEAM;
class c_SCENE_SETTINGS;

void ApplySceneRenderState(c_SCENE_SEAM& seam, const c_SCENE_SETTINGS& settings);
