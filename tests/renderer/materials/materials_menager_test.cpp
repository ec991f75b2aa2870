// The material manager: sharing by name, reference counts, private loads, handles as registry ids,
// name lookups and the load failures.
#include "materials_fixture.h"

// Both loads return the same pointer, so the count goes 2, 1, 0 over two releases and the material
// leaves the registry only at 0.
TEST_F(MaterialsTest, SharedLoadsShareOneMaterialUntilTheLastRelease)
{
    const std::string path = Script("a.mat", 1);
    c_MATERIAL_INTERFACE* a = manager->Load(path.c_str(), 0);
    c_MATERIAL_INTERFACE* b = manager->Load(path.c_str(), 0);
    ASSERT_EQ(a, b);
    EXPECT_EQ(2, a->RefCount);
    EXPECT_NE(0u, a->Handle);
    EXPECT_EQ(a, manager->GetByHandle(a->Handle));

    manager->Release(a);
    EXPECT_EQ(1, a->RefCount);
    EXPECT_EQ(1, manager->Count());
    // The handle is copied while a reference is still held; after the last Release, a must not be
    // read again.
    const unsigned handle = a->Handle;
    manager->Release(a);
    EXPECT_EQ(0, manager->Count());
    // FindByHandle answers null for a handle that is gone, where GetByHandle ends in a fatal error
    // that names it.
    EXPECT_EQ(nullptr, manager->FindByHandle(handle));
    EXPECT_FATAL(manager->GetByHandle(handle), "Unknown material handle [" + std::to_string(handle) + "] !");
}

TEST_F(MaterialsTest, NamesCompareByFileRulesAndPrivateLoadsStandAlone)
{
    const std::string path = Script("Wall.mat", 1);
    c_MATERIAL_INTERFACE* shared = manager->Load(path.c_str(), 0);
    std::string other = path;
    // "Wall.mat" is the last eight characters of the path, so the directory part keeps its case
    // and only the file name differs.
    other.replace(other.size() - 8, 8, "wALL.MAT");
    EXPECT_EQ(shared, manager->Load(other.c_str(), 0)); // fnamecmp ignores case

    c_MATERIAL_INTERFACE* own = manager->Load(path.c_str(), 1);
    EXPECT_NE(shared, own);
    EXPECT_NE(shared->Handle, own->Handle);
    EXPECT_EQ(1, own->RefCount);
    EXPECT_EQ(shared, manager->Load(path.c_str(), 0)); // a private load is never shared
    // Three shared loads make the three; the private load counts only on its own object.
    EXPECT_EQ(3, shared->RefCount);

    LogCapture log;
    EXPECT_EQ(shared, manager->FilenameToMatInterface(path.c_str()));
    // While the private copy lives, two materials carry this name: the lookup warns, yet still
    // returns the shared one.
    EXPECT_TRUE(log.Has("WARNING::c_MATERIALS_MENAGER::FilenameToMatInterface -- duplicated name found [" +
                        path + "] !"));
    manager->Release(own);
    EXPECT_EQ(shared, manager->FilenameToMatInterface(path.c_str()));
}

TEST_F(MaterialsTest, HandlesAreNeverReused)
{
    const std::string path = Script("a.mat", 1);
    // Only the number is kept, so the single reference is dropped through GetByHandle. A reused
    // number would let a stale handle reach the new material.
    const unsigned first = manager->Load(path.c_str(), 0)->Handle;
    manager->Release(manager->GetByHandle(first));
    const unsigned second = manager->Load(path.c_str(), 0)->Handle;
    EXPECT_GT(second, first);
    EXPECT_EQ(nullptr, manager->FindByHandle(first));
    EXPECT_FATAL(manager->GetByHandle(0), "Unknown material handle [0] !");
    EXPECT_FATAL(manager->GetByHandle(12345), "Unknown material handle [12345] !");
}

TEST_F(MaterialsTest, LoadFailures)
{
    const std::string noType = Script("none.mat", -1);
    EXPECT_FATAL(manager->Load(noType.c_str(), 0), "Required key not found ! [TypeID]");
    // The message carries the refused number, so t5.mat must end in [5].
    for (int type : {0, 5})
    {
        const std::string path = Script("t" + std::to_string(type) + ".mat", type);
        EXPECT_FATAL(manager->Load(path.c_str(), 0),
                     "This type of material is unimplemented ! [" + std::to_string(type) + "]");
    }
    const std::string missing = dir.File("missing.mat");
    EXPECT_FATAL(manager->Load(missing.c_str(), 0), "Cannot open [" + missing + "] for parsing !");
    // None of the failed loads may leave an entry behind.
    EXPECT_EQ(0, manager->Count());
}

TEST_F(MaterialsTest, NamesOf1024CharactersAreRefused)
{
    const std::string longName(1500, 'x');
    EXPECT_FATAL(manager->Load(longName.c_str(), 0),
                 "Material name too long (1023 characters at most) [" + longName.substr(0, 1023) + "] !");
    // 1024 is the shortest refused length, one above the limit; the message quotes just the first
    // 1023 characters.
    const std::string edge(1024, 'y');
    EXPECT_FATAL(manager->Load(edge.c_str(), 0),
                 "Material name too long (1023 characters at most) [" + edge.substr(0, 1023) + "] !");
}

TEST_F(MaterialsTest, ReleaseAndLookupOfWhatIsNotThereAreFatal)
{
    EXPECT_FATAL(manager->Release(nullptr), "");
    // This lookup runs on an empty manager, the one for other.mat with a different material
    // registered.
    EXPECT_FATAL(manager->FilenameToMatInterface("x.mat"), "");
    const std::string path = Script("a.mat", 1);
    c_MATERIAL_INTERFACE* m = manager->Load(path.c_str(), 0);
    EXPECT_FATAL(manager->FilenameToMatInterface("other.mat"), "");
    int stranger = 0;
    // The pointer leads to an int, so nothing behind it may be read as a material.
    EXPECT_FATAL(manager->Release(reinterpret_cast<c_MATERIAL_INTERFACE*>(&stranger)), "");
    manager->Release(m);
}

TEST_F(MaterialsTest, PhongLoadFromFileChecksItsTypeID)
{
    const std::string path = Script("none.mat", -1);
    c_MATERIAL_INTERFACE* phong = nullptr;
    {
        const std::string ok = Script("ok.mat", 1);
        phong = manager->Load(ok.c_str(), 0);
    }
    // The same kind of script stops manager->Load at the missing key; called directly on the
    // material, the absent TypeID shows up as 0 against the expected 1.
    EXPECT_FATAL(phong->LoadFromFile(path.c_str()), "Internal error ! [0 != 1]");
}
