// Level loading and the explicit octree operations against a recording level loader: names,
// directories and bounded paths, optional files, registry handles checked on delete and set, and
// every loaded octree deleted at teardown; the render settings' setters.
#include "engine_fixture.h"
#include "renderer/engine/level_loader.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <climits>

namespace
{
// Stands in for the real level loader: it opens no file and only notes each call as a line of
// text, so a test can check which calls the engine made, with what path or octree, and in what
// order.
class RecordingLoader : public c_LEVEL_LOADER
{
  public:
    std::vector<std::string> calls;
    std::vector<std::string> directories; // the engine's level directory at each octree load
    std::vector<int> live;                // one slot per octree made; 1 while not deleted

    c_OCTTREE_NODE* LoadOcttree(c_RENDER_ENGINE* engine, const char* path) override
    {
        calls.push_back(std::string("oct ") + path);
        directories.push_back(engine->LevelDirectory);
        live.push_back(1);
        // The result is a number dressed as a pointer and must not be dereferenced. It equals the
        // count of octrees made so far: the first load returns 1, the second 2. Counting from 1
        // keeps a loaded octree from looking like null.
        return reinterpret_cast<c_OCTTREE_NODE*>(&live.back() - &live.front() + 1);
    }
    void DeleteOcttree(c_RENDER_ENGINE*, c_OCTTREE_NODE* root) override
    {
        // Undoes the numbering of LoadOcttree: octree 2 is slot 1. A null root gives index -1,
        // which at() below rejects by throwing.
        const auto index = reinterpret_cast<intptr_t>(root) - 1;
        // ASSERT_EQ leaves the function on failure, so a second delete fails the test and adds no
        // line to calls.
        ASSERT_EQ(1, live.at(index)) << "octree deleted twice";
        live[index] = 0;
        calls.push_back("delete " + std::to_string(index + 1));
    }
    void TraverseOcttree(c_RENDER_ENGINE*, c_OCTTREE_NODE* root) override
    {
        calls.push_back("traverse " + std::to_string(reinterpret_cast<intptr_t>(root)));
    }
    void LoadROAMs(c_RENDER_ENGINE*, const char* path) override
    {
        calls.push_back(std::string("roam ") + path);
    }
    void UpdateROAMs(c_RENDER_ENGINE*) override { calls.push_back("update roams"); }
    void RemoveAllROAMs(c_RENDER_ENGINE*) override { calls.push_back("remove roams"); }
};

// A level folder under a temporary working directory ("data/scenes/..." is relative to it).
class LevelTest : public EngineTest
{
  protected:
    // Level paths are relative, so the whole process moves into the temporary folder for the
    // length of the test.
    LevelTest()
    {
        services.levelLoader = &loader;
        char cwd[PATH_MAX];
        // If getcwd fails, saved stays empty and the chdir in the destructor then reports a
        // failure.
        saved = getcwd(cwd, sizeof cwd) ? cwd : "";
        EXPECT_EQ(0, chdir(dir.Path().c_str()));
    }
    ~LevelTest() override
    {
        // The engine goes first because its teardown still calls the loader, and loader is a
        // member of this class, destroyed before the base class and its engine.
        engine.reset();
        EXPECT_EQ(0, chdir(saved.c_str()));
    }
    // The content is a dummy, since RecordingLoader never reads it; what counts is that the file
    // exists.
    void LevelFile(const std::string& name) { dir.Write("data/scenes/" + name, "x"); }

    RecordingLoader loader;
    TempDir dir;
    std::string saved;
};
} // namespace

TEST_F(LevelTest, EmptyLevelLoadsNothingAndKeepsNoOctree)
{
    // The temporary folder holds no files here, so the loader is not called at all. The directory
    // is the part of the name up to and including the slash.
    engine->LoadLevel("empty/empty");
    EXPECT_STREQ("empty/empty", engine->LevelName);
    EXPECT_STREQ("empty/", engine->LevelDirectory);
    EXPECT_TRUE(loader.calls.empty());
    EXPECT_EQ(0u, engine->GetCurrentOcttree());
}

TEST_F(LevelTest, NameWithoutFolderHasAnEmptyDirectory)
{
    engine->LoadLevel("empty");
    EXPECT_STREQ("", engine->LevelDirectory);
}

TEST_F(LevelTest, OctreeAndTerrainFilesReachTheLoaderInOrder)
{
    LevelFile("ambient/ambient.oct");
    LevelFile("ambient/ambient.roam");
    engine->LoadLevel("ambient/ambient");
    ASSERT_EQ(2u, loader.calls.size());
    EXPECT_EQ("oct data/scenes/ambient/ambient.oct", loader.calls[0]);
    EXPECT_EQ("roam data/scenes/ambient/ambient.roam", loader.calls[1]);
    EXPECT_NE(0u, engine->GetCurrentOcttree());
    EXPECT_EQ(1, std::count(services.progress.begin(), services.progress.end(),
                            "Loading octtree from [data/scenes/ambient/ambient.oct]."));
    EXPECT_EQ(1, std::count(services.progress.begin(), services.progress.end(),
                            "Procesing ROAM script from [data/scenes/ambient/ambient.roam]."));
    // Teardown deletes the octree before it removes the terrain; these two calls follow the two
    // loads in the list.
    engine.reset();
    EXPECT_EQ("delete 1", loader.calls[2]);
    EXPECT_EQ("remove roams", loader.calls[3]);
}

TEST_F(LevelTest, LongNamesAreCutAndPathsThatWouldBeCutAreFatal)
{
    // The stored name keeps 1023 of the 1500 characters. With the 12 of "data/scenes/" and the 4
    // of ".ent" the path would need 1039, and that is fatal rather than cut.
    const std::string name(1500, 'a');
    EXPECT_FATAL(engine->LoadLevel(name.c_str()),
                 "Level path too long [data/scenes/" + name.substr(0, 1023) + ".ent] !");
    EXPECT_EQ(1023u, std::strlen(engine->LevelName)) << "the name is kept terminated";
    EXPECT_FATAL(engine->LoadLevel(""), "");
}

TEST_F(LevelTest, ExplicitOctreesAreCheckedHandlesAndAllDeletedAtTeardown)
{
    LevelFile("level.oct");
    LevelFile("other/tree.oct");
    engine->LoadLevel("level");
    const unsigned current = engine->GetCurrentOcttree();
    const unsigned other = engine->ExplicitOcttreeLoad("other/tree");
    EXPECT_NE(0u, other);
    EXPECT_EQ(current, engine->GetCurrentOcttree()) << "an explicit load keeps the current octree";
    EXPECT_EQ("other/", loader.directories[1]) << "read relative to its own folder";
    EXPECT_STREQ("", engine->LevelDirectory) << "and the level directory comes back";
    // A missing file is no error here: the load returns handle 0.
    EXPECT_EQ(0u, engine->ExplicitOcttreeLoad("missing"));

    EXPECT_FATAL(engine->ExplicitOcttreeSet(other + 100),
                 "Unknown octtree handle [" + std::to_string(other + 100) + "] !");
    engine->ExplicitOcttreeSet(other);
    EXPECT_EQ(other, engine->GetCurrentOcttree());
    // Handle 0 is accepted without a fatal, unlike a handle that is not registered.
    engine->ExplicitDeleteOcttree(0);
    engine->ExplicitDeleteOcttree(other);
    // Deleting the current octree also clears the current handle, so it cannot refer to a deleted
    // tree.
    EXPECT_EQ(0u, engine->GetCurrentOcttree());
    EXPECT_FATAL(engine->ExplicitDeleteOcttree(other),
                 "Unknown octtree handle [" + std::to_string(other) + "] !");

    engine.reset(); // the first octree was not current any more: it is deleted all the same
    EXPECT_EQ(0, loader.live[0]);
    // This one was deleted explicitly above; had teardown deleted it again, the check in
    // DeleteOcttree would have failed.
    EXPECT_EQ(0, loader.live[1]);
}

TEST_F(LevelTest, OctreeFileWithoutALoaderIsFatalNamingIt)
{
    LevelFile("level.oct");
    services.levelLoader = nullptr;
    EXPECT_FATAL(engine->LoadLevel("level"), "No level loader for [data/scenes/level.oct] !");
}

// Any nonzero state, negative ones included, is stored as 1.
TEST_F(EngineTest, RenderSettingsStoreOneOrZero)
{
    engine->SetFogState(7);
    engine->SetLightState(0);
    engine->SetClearColorState(-1);
    EXPECT_EQ(1, engine->FogState);
    EXPECT_EQ(0, engine->LightState);
    EXPECT_EQ(1, engine->ClearState);
    const c_VECTOR fog(0.1f, 0.2f, 0.3f, 1), clear(1, 0, 0, 1);
    engine->SetFog(&fog, 5.0f, 50.0f);
    engine->SetClearColor(&clear);
    EXPECT_EQ(0.2f, engine->FogColor.y);
    EXPECT_EQ(50.0f, engine->FogEnd);
    EXPECT_EQ(1.0f, engine->ClearColor.x);
}

TEST_F(EngineTest, ConstructionDefaultsAndProgressLines)
{
    EXPECT_EQ(1.0f, engine->Camera.Target.x);
    EXPECT_EQ(1.0f, engine->Camera.Up.z);
    EXPECT_EQ(45.0f, engine->CurrentView.Fov);
    EXPECT_EQ(2048.0f, engine->CurrentView.ViewportWidth);
    EXPECT_EQ(1.0f, engine->FogColor.w);
    EXPECT_EQ(1024.0f, engine->FogEnd);
    EXPECT_EQ(1, engine->LightState);
    // The full list is compared, so a line added, dropped or moved in the constructor's progress
    // output fails the test.
    const std::vector<std::string> expected = {"Allocators created.", "Containers created.",
                                               "Material menager created.", "RenderPool menager created.",
                                               "c_RENDER_ENGINE -- constructor finished."};
    EXPECT_EQ(expected, services.progress);
}

TEST_F(EngineTest, EyeDistanceAndVisibilityUseTheCurrentView)
{
    const c_VECTOR eye(0, 0, 0, 0), target(1, 0, 0, 0), up(0, 0, 1, 0);
    engine->SetCamera(&eye, &target, &up, 90.0f, 1.0f, 100.0f, 1.0f);
    // The queries below take no view argument, so the current view is begun and its matrices are
    // built before they are made.
    engine->BeginCurrentView();
    BuildViewMatrices(&engine->CurrentView);
    // The camera sits at the origin looking along +x, and this box spans x from -2 to -1.
    const c_VECTOR lo(-2, -1, -1, 1), hi(-1, 1, 1, 1);
    EXPECT_EQ(0, engine->IsBoxVisible(&lo, &hi, nullptr)) << "behind the camera";
    c_MATRIX moved;
    moved.At(0, 3) = 11; // the same box moved 11 along x lies 9 in front
    EXPECT_EQ(1, engine->IsBoxVisible(&lo, &hi, &moved));
    // The distance is squared. The moved box spans x from 9 to 10 and its y and z ranges contain
    // 0, so its nearest point is (9, 0, 0) and the result is 9 * 9 = 81.
    EXPECT_EQ(81.0f, engine->GetBoxDistanceToEye(&lo, &hi, &moved));
    const c_VECTOR touching(-2, -1, -1, 1), face(0, 1, 1, 1);
    EXPECT_EQ(0.0f, engine->GetBoxDistanceToEye(&touching, &face, nullptr)) << "eye on the face";
}
