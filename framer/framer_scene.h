// c_FRAMER_SCENE: one loaded scene: its name and folder, the object tree, the frame range and the
// active camera, and the renderer it plays through. Scenes are handed out by the exports as
// registry handles (solvik_exports.cpp). Every renderer object and material reference of the scene
// lives exactly as long as the scene record.
#pragma once

#include "PARSER/script_parser.h"
#include "framer/framer_renderer.h"
#include "hubrik.h"

class c_ANY_OBJECT;

class c_FRAMER_SCENE
{
  public:
    explicit c_FRAMER_SCENE(c_FRAMER_RENDERER* renderer);
    ~c_FRAMER_SCENE(); // deletes the tree: every object frees its renderer records
    c_FRAMER_SCENE(const c_FRAMER_SCENE&) = delete;
    c_FRAMER_SCENE& operator=(const c_FRAMER_SCENE&) = delete;

    // Loads "data/scenes/<name>.framer" (binary script) and activates the camera "Camera01".
    // Every failure is fatal; a path that does not fit its buffer is fatal naming it.
    void Load(const char* sceneName);
    // Evaluates and places the whole tree for `frame`, looped over [FirstFrame, LastFrame).
    void Render(float frame);
    // Shows the cameras named `cameraName` (every camera for NULL) and hides the others; 1 when
    // one was shown.
    int SetActiveCamera(const char* cameraName);
    void HideByName(const char* objectName);
    void UnhideByName(const char* objectName);
    void UnspawnAll();
    void ExplicitCameraRender(const char* cameraName);
    // The first object in pre-order with that id; NULL when none. An id of 0 is fatal.
    c_ANY_OBJECT* FindByUniqueID(int id);

    // Materials named by the scene live under "data/scenes/" + the scene's folder.
    unsigned long LoadMaterial(const char* materialName);
    void DeleteMaterial(const char* materialName);

    // Ends the run naming the scene file and the object whose data is wrong.
    [[noreturn]] void BadInput(const char* objectName, const char* format, ...) const ZV_PRINTF(3, 4);

    c_FRAMER_RENDERER* Renderer() const { return renderer; }

    char name[ZV_NAME_SIZE] = {};      // as passed to Load
    char directory[ZV_NAME_SIZE] = {}; // the name up to and including its last '/' or '\'
    char path[ZV_NAME_SIZE] = {};      // the scene file
    c_ANY_OBJECT* root = nullptr;      // always a c_DUMMY_OBJECT once loaded
    float FirstFrame = 0.0f;
    float LastFrame = 0.0f; // above FirstFrame
    char activeCamera[ZV_NAME_SIZE] = {};

  private:
    void MaterialPath(const char* materialName, char* out) const;
    c_FRAMER_RENDERER* renderer;
};
