// c_RECORDING_RENDERER: a headless stand-in for the renderer library behind c_FRAMER_RENDERER.
// It hands out real engine records (owned here, like the renderer's pools), performs the mesh
// operations on their tables, keeps material reference counts by script path, and logs every
// call as one line ("SpawnEntity e1", "LoadMaterial data/scenes/box.mat"), so tests can assert
// the order of calls, what is spawned, and that deleting a scene gives everything back.
// Misuse that the real renderer would not survive (a record freed twice, spawning a freed record,
// a material released more often than loaded) is reported as a test failure.
#pragma once

#include "framer/framer_renderer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class c_RECORDING_RENDERER : public c_FRAMER_RENDERER
{
  public:
    c_RECORDING_RENDERER();
    ~c_RECORDING_RENDERER() override;

    c_DUMMY* AllocDummy() override;
    c_ENTITY* AllocEntity() override;
    c_FLARE* AllocFlare() override;
    c_LIGHT* AllocLight() override;
    c_MESH* AllocMesh(int vertexes, int faces, int mappings, int colours, _c_ALLOC_PLACE place) override;
    c_PARTICLE* AllocParticle(int entries, int secondTable) override;
    c_PROJECTOR* AllocProjector() override;
    c_SHADOW_EMITER* AllocShadowEmiter() override;

    void SpawnDummy(c_DUMMY* d) override { Spawn(d, "SpawnDummy"); }
    void SpawnEntity(c_ENTITY* e) override { Spawn(e, "SpawnEntity"); }
    void SpawnFlare(c_FLARE* f) override { Spawn(f, "SpawnFlare"); }
    void SpawnLight(c_LIGHT* l) override { Spawn(l, "SpawnLight"); }
    void SpawnParticle(c_PARTICLE* p) override { Spawn(p, "SpawnParticle"); }
    void SpawnProjector(c_PROJECTOR* p) override { Spawn(p, "SpawnProjector"); }
    void SpawnShadowEmiter(c_SHADOW_EMITER* s) override { Spawn(s, "SpawnShadowEmiter"); }

    void UnspawnDummy(c_DUMMY* d) override { Unspawn(d, "UnspawnDummy"); }
    void UnspawnEntity(c_ENTITY* e) override { Unspawn(e, "UnspawnEntity"); }
    void UnspawnFlare(c_FLARE* f) override { Unspawn(f, "UnspawnFlare"); }
    void UnspawnLight(c_LIGHT* l) override { Unspawn(l, "UnspawnLight"); }
    void UnspawnParticle(c_PARTICLE* p) override { Unspawn(p, "UnspawnParticle"); }
    void UnspawnProjector(c_PROJECTOR* p) override { Unspawn(p, "UnspawnProjector"); }
    void UnspawnShadowEmiter(c_SHADOW_EMITER* s) override { Unspawn(s, "UnspawnShadowEmiter"); }

    void DeleteDummy(c_DUMMY* d) override { Free(d, "DeleteDummy"); }
    void DeleteEntity(c_ENTITY* e) override { Free(e, "DeleteEntity"); }
    void FreeFlare(c_FLARE* f) override { Free(f, "FreeFlare"); }
    void FreeLight(c_LIGHT* l) override { Free(l, "FreeLight"); }
    void FreeMesh(c_MESH* m) override;
    void FreeParticle(c_PARTICLE* p) override { Free(p, "FreeParticle"); }
    void FreeProjector(c_PROJECTOR* p) override { Free(p, "FreeProjector"); }
    void FreeShadowEmiter(c_SHADOW_EMITER* s) override { Free(s, "FreeShadowEmiter"); }

    void CopyMeshFast(c_MESH* destination, c_MESH* source) override;
    void MorphMesh(c_MESH* out, c_MESH* from, c_MESH* to, float t) override;
    void CalculateSoftMeshNormals(c_MESH* m) override;
    void MeshVertexBlending(c_MESH* m, c_MATRIX* palette, int count, int* influenceCounts, float** weights,
                            int** indices) override;

    unsigned long LoadMaterial(char* file) override;
    void DeleteMaterial(char* file) override;
    void SetCamera(c_VECTOR* eye, c_VECTOR* target, c_VECTOR* up, float fovDegrees, float nearPlane,
                   float farPlane, float aspect) override;

    // ---- what tests read ----
    struct s_CAMERA
    {
        c_VECTOR eye, target, up;
        float fov = 0, nearPlane = 0, farPlane = 0, aspect = 0;
    };
    std::vector<std::string> calls;
    std::vector<s_CAMERA> cameras; // every SetCamera, in order
    // Calls that start with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    void ClearCalls() { calls.clear(); }
    // Records of a kind ("dummy", "entity", "flare", "light", "mesh", "particle", "projector",
    // "shadow") now allocated, and now spawned.
    int Live(const std::string& kind) const;
    int Spawned(const std::string& kind) const;
    int LiveTotal() const;
    int SpawnedTotal() const;
    // References held on each material path / in total.
    const std::map<std::string, int>& MaterialRefs() const { return materialRefs; }
    int MaterialRefTotal() const;
    // The label a record got at allocation ("e1", "m2", ...); empty when unknown.
    std::string Label(const void* record) const;
    bool IsSpawned(const void* record) const { return spawned.count(record) != 0; }
    // The record that got `label`, NULL when none did.
    template <class T> T* Record(const std::string& label) const { return static_cast<T*>(FindLabel(label)); }

    // ---- what tests set ----
    std::set<std::string> refusedKinds;     // allocations of these kinds return NULL
    std::set<std::string> missingMaterials; // LoadMaterial of these paths returns 0

  private:
    struct s_RECORD;
    template <class T> T* Alloc(const std::string& kind, const char* call);
    void Spawn(void* record, const char* call);
    void Unspawn(void* record, const char* call);
    void Free(void* record, const char* call);
    s_RECORD* Find(const void* record, const char* call);
    // The live record, with the call logged; NULL for a NULL or unknown record.
    s_RECORD* Logged(const void* record, const char* call);
    void* FindLabel(const std::string& label) const;

    std::map<const void*, std::unique_ptr<s_RECORD>> records; // every record ever handed out
    std::set<const void*> spawned;
    std::map<std::string, int> counters;
    std::map<std::string, int> materialRefs;
    std::map<std::string, unsigned long> materialIds;
};
