// c_RECORDING_SCENE_SEAM: the scene seam for headless tests: every call logged as one line
// ("LoadScene lezak1/lez1.zvf", "Blit 0 1 1 0 0.5 t3"), handles counted up from 1 per kind, last
// frames per scene name set by the test, a viewport and a maximum texture size of its own.
#pragma once

#include "magazine/scenes/scene_seam.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Stands in for the engine behind c_SCENE_SEAM: nothing is loaded or drawn, and the overrides that
// load, draw or set something format their arguments into one string in `calls`, which a test
// reads whole or through Calls(). The plain getters log nothing and answer from public fields a
// test may set beforehand. Handles come from private counters, and GetLastFrame turns a scene
// handle back into its name to find the frame number the test stored. ResizeViewPort and
// OcttreeSet write the fields the getters read, so the code under test sees its own changes.
class c_RECORDING_SCENE_SEAM : public c_SCENE_SEAM
{
  public:
    // Kept in call order across all kinds of call, so a test can check sequence as well as
    // content; no method here clears it.
    std::vector<std::string> calls;
    std::map<std::string, float> lastFrames; // by scene name; absent: 100
    int viewX = 1024, viewY = 768, maxTexture = 2048;
    bool noScenes = false; // LoadScene gives 0
    // Differs from the first handles OcttreeLoad gives (1, 2, ...), so a test can tell a restored
    // octree from a loaded one.
    unsigned long currentOcttree = 99;

    // The attribute counts the hidden `this` as argument 1, so the format is 2 and its values
    // start at 3.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts a longer line to 511 characters and still terminates it.
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        calls.emplace_back(line);
    }
    // The calls that begin with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // An empty prefix matches every line. "SetFog" also matches "SetFogState 1"; "SetFog "
        // with the space does not.
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }

    unsigned long LoadScene(const char* name) override
    {
        // Logged before the noScenes test, so a failed load leaves its line too.
        Log("LoadScene %s", name);
        if (noScenes)
            return 0;
        // Incremented first, so handles start at 1 and 0 is left to mean failure. Loading one name
        // twice gives two handles that share one lastFrames entry.
        sceneNames[++scenes] = name;
        return scenes;
    }
    void DeleteScene(unsigned long s) override { Log("DeleteScene s%lu", s); }
    // %g keeps six significant digits and drops trailing zeros: 1.0f is logged as "1" and 0.1f as
    // "0.1".
    void RenderScene(unsigned long s, float frame) override { Log("RenderScene s%lu %g", s, double(frame)); }
    void SetActiveCamera(unsigned long s, const char* name) override
    {
        Log("SetActiveCamera s%lu %s", s, name);
    }
    void UnspawnAll(unsigned long s) override { Log("UnspawnAll s%lu", s); }
    float GetLastFrame(unsigned long s) override
    {
        const auto f = lastFrames.find(sceneNames[s]);
        return f == lastFrames.end() ? 100.0f : f->second;
    }

    unsigned long OcttreeLoad(const char* name) override
    {
        Log("OcttreeLoad %s", name);
        // Loading does not make the octree current; only OcttreeSet changes currentOcttree.
        return ++octrees;
    }
    void OcttreeSet(unsigned long o) override
    {
        Log("OcttreeSet o%lu", o);
        currentOcttree = o;
    }
    void DeleteOcttree(unsigned long o) override { Log("DeleteOcttree o%lu", o); }
    unsigned long GetCurrentOcttree() override { return currentOcttree; }
    void SetLightState(int s) override { Log("SetLightState %i", s); }
    void SetClearColor(const c_VECTOR& c) override
    {
        Log("SetClearColor %g %g %g %g", double(c.x), double(c.y), double(c.z), double(c.w));
    }
    void SetClearColorState(int s) override { Log("SetClearColorState %i", s); }
    void SetFog(const c_VECTOR& c, float a, float b) override
    {
        Log("SetFog %g %g %g %g %g %g", double(c.x), double(c.y), double(c.z), double(c.w), double(a),
            double(b));
    }
    void SetFogState(int s) override { Log("SetFogState %i", s); }

    void Render(unsigned long ms) override { Log("Render %lu", ms); }
    void ClearViewPort(const c_VECTOR& c) override
    {
        Log("ClearViewPort %g %g %g %g", double(c.x), double(c.y), double(c.z), double(c.w));
    }
    int GetViewPortSizeX() override { return viewX; }
    int GetViewPortSizeY() override { return viewY; }
    void ResizeViewPort(int w, int h) override
    {
        Log("ResizeViewPort %i %i", w, h);
        viewX = w;
        viewY = h;
    }
    void CopyToTexture(const char* name, float alpha) override
    {
        Log("CopyToTexture %s %g", name, double(alpha));
    }
    void DiscardStates() override { Log("DiscardStates"); }
    void SetBackground(unsigned long h) override { Log("SetBackground t%lu", h); }
    int MaxTextureSize() override { return maxTexture; }

    unsigned long LoadGUITexture(const char* name, int black, int clamp, int compress) override
    {
        Log("LoadGUITexture %s %i %i %i", name, black, clamp, compress);
        textureNames[++textures] = name;
        return textures;
    }
    void DeleteGUITexture(unsigned long h) override { Log("DeleteGUITexture t%lu", h); }
    void BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                         unsigned long h) override
    {
        Log("Blit %g %g %g %g %g %i t%lu", double(x0), double(y0), double(x1), double(y1), double(alpha),
            additive, h);
    }
    void BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                              unsigned long h, float angle, int cx, int cy) override
    {
        Log("Swirl %g %g %g %g %g %i t%lu %g %i %i", double(x0), double(y0), double(x1), double(y1),
            double(alpha), additive, h, double(angle), cx, cy);
    }

    // Entries outlive DeleteScene and DeleteGUITexture, and handles are not reused, so a test can
    // still look up what a handle was.
    std::map<unsigned long, std::string> sceneNames, textureNames;

  private:
    unsigned long scenes = 0, octrees = 0, textures = 0;
};
