// Shared set-up of the framer tests: a temporary working folder holding data/scenes/, the
// recording renderer attached to the framer, and small scenes built with the scene generator's
// writer (a root dummy with the objects under test).
#pragma once

#include "framer/any_object.h"
#include "framer/framer_scene.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/recording_renderer.h"
#include "support/temp_dir.h"
#include "tools/scene_gen/framer_scenes.h"
#include "tools/scene_gen/scene_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A scene of a root dummy (id 1) holding `objects`, frames first .. last.
inline std::string SceneOf(std::vector<s_GEN_OBJECT> objects, float first = 0, float last = 100)
{
    s_GEN_OBJECT root;
    root.type = OBJECT_DUMMY;
    root.id = 1;
    root.name = "Root";
    root.children = std::move(objects);
    return SceneBytes(first, last, root);
}
inline s_GEN_OBJECT Obj(int type, int id, const std::string& name,
                        std::function<void(c_SCRIPT_WRITER&)> keys = nullptr)
{
    s_GEN_OBJECT o;
    o.type = type;
    o.id = id;
    o.name = name;
    o.keys = std::move(keys);
    return o;
}
inline std::vector<s_GEN_OBJECT> One(s_GEN_OBJECT o)
{
    std::vector<s_GEN_OBJECT> v;
    v.push_back(std::move(o));
    return v;
}

class FramerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        SolvikAttachRenderer(&fake);
    }
    void TearDown() override
    {
        SolvikAttachRenderer(nullptr);
        std::filesystem::current_path(previous);
    }

    // Writes data/scenes/<name>.framer.
    void WriteScene(const std::string& name, const std::string& bytes)
    {
        dir.Write("data/scenes/" + name + ".framer", bytes);
    }
    std::unique_ptr<c_FRAMER_SCENE> Load(const std::string& name, const std::string& bytes)
    {
        WriteScene(name, bytes);
        auto scene = std::make_unique<c_FRAMER_SCENE>(&fake);
        scene->Load(name.c_str());
        return scene;
    }
    template <class T> static T* As(c_FRAMER_SCENE& scene, int id)
    {
        return dynamic_cast<T*>(scene.FindByUniqueID(id));
    }

    TempDir dir;
    c_RECORDING_RENDERER fake;
    std::filesystem::path previous;
};
