// Solvik, the scene framer library: plays key-framed scenes ("data/scenes/<name>.framer") by
// placing their cameras, lights, meshes, dummies and particle systems in the renderer library for
// any scene time. It draws nothing itself.
//
// Scenes are handed out as non-zero handles. Handle 0 makes every call but glSolvik_LoadScene do
// nothing (the getters return 0.0); a handle that was deleted or never given out is ignored with
// a warning in the log. Failures inside a call (a broken scene file, a refused renderer record)
// end the run with a message. One thread: the caller's frame loop. Every scene is deleted before
// the renderer library is destroyed.
#pragma once

#if defined(__GNUC__)
#define SOLVIK_API __attribute__((visibility("default")))
#else
#define SOLVIK_API
#endif

extern "C" {

// Loads a scene and activates its camera "Camera01"; NULL returns 0.
SOLVIK_API unsigned long glSolvik_LoadScene(char* name);
// Frees every renderer record and material reference of the scene, then the scene.
SOLVIK_API void glSolvik_DeleteScene(unsigned long scene);
// Evaluates and places the whole scene for `frame` (scene-time units), looped over its range;
// objects are spawned while visible and unspawned while hidden.
SOLVIK_API void glSolvik_Render(unsigned long scene, float frame);
// Shows the camera(s) of that name and hides every other camera; NULL shows them all.
SOLVIK_API void glSolvik_SetActiveCamera(unsigned long scene, char* name);
SOLVIK_API void glSolvik_HideByName(unsigned long scene, char* name);
SOLVIK_API void glSolvik_UnhideByName(unsigned long scene, char* name);
SOLVIK_API float glSolvik_GetFirstFrame(unsigned long scene);
SOLVIK_API float glSolvik_GetLastFrame(unsigned long scene);
// Takes every object of the scene out of the renderer's spawn lists.
SOLVIK_API void glSolvik_UnspawnAll(unsigned long scene);
// Sets the renderer's camera from the camera(s) of that name, hidden or not.
SOLVIK_API void glSolvik_ExplicitCameraRender(unsigned long scene, char* name);
// Does nothing (kept for the callers' teardown sequence).
SOLVIK_API void glSolvik_AllocRaport(void);
}
