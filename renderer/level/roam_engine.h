// c_ROAM_ENGINE: one terrain chunk of a level's ".roam" script: a height field (floats 0..256,
// local x and y in samples), a grid of patches with their materials, a node budget and the
// per-frame tessellation that steers its frame variance towards that budget. Local space is
// (x, y, height); ToWorldM places it in the world. Renderer thread only.
//
// The samples of the far edge (x = HFieldXSize or y = HFieldYSize, which the last patches reach)
// wrap to column 0 and row 0, as the guard rows of the buffer do.
#pragma once

#include "hubrik.h"
#include "renderer-shared/record_values.h"
#include "shared/linked_list.h"
#include "shared/math_matrix.h"

#include <utility>
#include <vector>

class c_RENDER_ENGINE;
class c_ROAM_PATH;
class c_ROAM_TTREE;
class c_ROAM_VERTEX_CACHE;
class c_ROAM_VISSET;
class c_SCRIPT_PARSER;

enum _c_HFIELD_FORMAT
{
    HFIELD_FORMAT_UNSIGNED_BYTE = 1,
    HFIELD_FORMAT_UNSIGNED_DWORD = 2
};

class c_ROAM_ENGINE
{
  public:
    c_RENDER_ENGINE* Engine;
    int Loaded;
    c_VECTOR LocalEye; // the camera in local space, this frame
    int NumOfMaterials;
    unsigned* Materials; // handles, owned
    char HFieldPath[ZV_NAME_SIZE];
    int HFieldFormat; // _c_HFIELD_FORMAT
    char MIDXPath[ZV_NAME_SIZE];
    int TrissLimit;        // node budget
    c_ROAM_PATH** Patches; // XPatches × YPatches, patch (x, y) at XPatches·y + x
    c_ROAM_VISSET* VisSet;
    float* HField;         // (HFieldYSize + 2) rows: a guard row, the rows, a guard row
    float SquaredDiagonal; // of the whole chunk in world space
    int PatchesDrawn;
    c_MATRIX ToWorldM, ToLocalM;
    int HFieldXSize, HFieldYSize, XPatches, YPatches;
    c_ROAM_TTREE* Pool;
    c_ROAM_VERTEX_CACHE* Cache;
    float FrameVariance;
    int EmittedTriangles;

    // engine must not be null (fatal without text).
    explicit c_ROAM_ENGINE(c_RENDER_ENGINE* engine);
    // Releases the materials and everything the chunk built.
    ~c_ROAM_ENGINE();
    c_ROAM_ENGINE(const c_ROAM_ENGINE&) = delete;
    c_ROAM_ENGINE& operator=(const c_ROAM_ENGINE&) = delete;

    // Reads chunk block `token` of an open roam script (text form) and builds the chunk: height
    // field, material index file, patches, variance trees. `scriptName` names the script in
    // messages. Every bad value, missing file or short read is fatal. `budget` (bytes, may be NULL)
    // is what the level's terrain may still take: a chunk whose height field and node pool need
    // more is fatal, else they are taken from it.
    void LoadChunk(c_SCRIPT_PARSER* parser, int token, const char* scriptName, long long* budget = nullptr);
    // The per-frame step: tessellates for the current view and queues one entity a visible patch.
    void Update();
    // Fatal "Trying to get invalid ROAM path [%i][%i] !" outside the grid.
    c_ROAM_PATH* GetPatch(int x, int y) const;
    float SplitMetric(float x, float y, float z, float variance) const;
    // Height at sample (x, y), 0 <= x <= HFieldXSize and -1 <= y <= HFieldYSize; the far column
    // wraps to column 0, the rows past either edge are the guard rows.
    float Height(int x, int y) const
    {
        return HField[size_t(y + 1) * HFieldXSize + (x == HFieldXSize ? 0 : x)];
    }
    int PatchSizeX() const { return HFieldXSize / XPatches; }
    int PatchSizeY() const { return HFieldYSize / YPatches; }

  private:
    void Build();
    void ReadHeights();
    void Reset();
    // Leaves visible only as many patches as the vertex cache has entries, those whose footprint
    // lies nearest the eye; returns how many farther ones it hid.
    int KeepNearestVisible(const c_VECTOR& eye);

    std::vector<std::pair<float, int>> inView; // this frame's visible patches: distance², index
    int leftOutWarned = 0;
};

// Reads a level's roam script (text form) into a new list of chunks, in file order.
c_LINKED_LIST<c_ROAM_ENGINE>* LoadROAMScript(c_RENDER_ENGINE* engine, const char* path);
// Destroys every chunk and the list; null does nothing.
void DeleteROAMList(c_LINKED_LIST<c_ROAM_ENGINE>* list);
