// The driver's GL checks over given strings: whole-word extension matching, the version gate and
// the renderer types' extension lists down to the NVIDIA type's first missing extension.
#include "renderer/driver/driver_local.h"

#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives the driver's start-up checks invented version and extension strings and a fake entry-point
// lookup, so renderer types can be tried that the machine does not have. Init packs these into a
// c_GL_FACTS and runs InitExtensionsFrom, which calls the lookup for every entry point it wants.
// The lookup notes each name in a shared list that Init empties first, so counts and order
// describe the latest Init call. The fetched pointers land in the global zgl variables and outlive
// a test.
const char* const GENERIC = "GL_ARB_multitexture GL_EXT_abgr GL_NV_blend_square GL_EXT_vertex_array "
                            "GL_EXT_compiled_vertex_array GL_ARB_texture_compression";
// The blank at the start of the added part keeps the last generic name and the first new one apart
// as words.
const std::string NVIDIA = std::string(GENERIC) + " GL_NV_register_combiners GL_NV_vertex_array_range "
                                                  "GL_NV_vertex_array_range2 GL_NV_fence";

std::vector<std::string> requested;
void Dummy() {}
// Answers every name with the same non-null address, so each lookup counts as found. The zgl
// pointers then lead to Dummy, whatever their own signature, and must not be called.
void* FakeProc(const char* name)
{
    requested.push_back(name);
    return reinterpret_cast<void*>(&Dummy);
}
// Fails for a single name and passes the rest on, so a stop can be tied to that name.
void* ProcWithoutLockArrays(const char* name)
{
    return std::string(name) == "glLockArraysEXT" ? nullptr : FakeProc(name);
}

// Returns the result of InitExtensionsFrom, which is 1 when texture compression can be used and 0
// when not. The facts only borrow the extension string, which lives until the call ends.
int Init(const std::string& extensions, int type, int compression = 1, const char* version = "1.2.1")
{
    requested.clear();
    const c_GL_FACTS facts{version, extensions.c_str(), FakeProc};
    return InitExtensionsFrom(&facts, type, compression);
}

// `list` without the word `name`.
std::string Without(std::string list, const std::string& name)
{
    // The added blanks make the first and last word match like any other and keep a prefix from
    // matching. The leading blank also makes the found position equal the word's index in the
    // unpadded list: in "A B" the word B is found at 2. The name must be in the list, or erase
    // throws.
    const size_t at = (" " + list + " ").find(" " + name + " ");
    return list.erase(at, name.size() + 1);
}
} // namespace

TEST(Extensions, NamesMatchOnlyAsWholeWords)
{
    // The first and the last name have no blank on their outer side, so both ends of the list must
    // count as word borders.
    const char* list = "GL_EXT_abgr GL_NV_vertex_array_range2 GL_ARB_multitexture";
    const struct
    {
        const char* name;
        int found;
    } cases[] = {
        {"GL_EXT_abgr", 1},
        {"GL_ARB_multitexture", 1},
        {"GL_NV_vertex_array_range2", 1},
        {"GL_NV_vertex_array_range", 0}, // a prefix of a listed name
        {"GL_EXT_ab", 0},
        {"abgr", 0},
        {"EXT_abgr", 0},
        {"", 0},
        {"GL_EXT_abgr GL_NV_vertex_array_range2", 0}, // a blank in the name
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, IsExtensionInList(list, c.name)) << "[" << c.name << "]";
    EXPECT_EQ(0, IsExtensionInList(nullptr, "GL_EXT_abgr"));
    // The longer name comes first, so the search must go on after turning down a hit that is only
    // a prefix.
    EXPECT_EQ(1, IsExtensionInList("GL_NV_vertex_array_range2 GL_NV_vertex_array_range",
                                   "GL_NV_vertex_array_range"));
}

TEST(Extensions, VersionGateReadsTheFirstThreeCharacters)
{
    EXPECT_FLOAT_EQ(1.2f, CheckGlVersion("1.2"));
    EXPECT_FLOAT_EQ(1.2f, CheckGlVersion("1.25 more digits"));
    EXPECT_FLOAT_EQ(1.3f, CheckGlVersion("1.3.4 Vendor"));
    EXPECT_FLOAT_EQ(4.5f, CheckGlVersion("4.5 (Compatibility Profile) Mesa 22.3.6"));
    EXPECT_FATAL(CheckGlVersion("1.1 Mesa"), "I need OpenGL 1.2 support (current version is 1.100000) !");
    EXPECT_FATAL(CheckGlVersion("1.0"), "I need OpenGL 1.2 support (current version is 1.000000) !");
    // The first three characters are "Ope", which is no number, so the version behind them is
    // never reached.
    EXPECT_FATAL(CheckGlVersion("OpenGL ES 3.2"), "");
    EXPECT_FATAL(CheckGlVersion(""), "");
    EXPECT_FATAL(CheckGlVersion(nullptr), "");
}

TEST(Extensions, GenericAndAtiTypesFetchNoNvidiaEntryPoint)
{
    for (int type : {HW_TYPE_GENERIC, HW_TYPE_ATI})
    {
        // These pointers are global and may still be set from an earlier NVIDIA run, which would
        // hide whether this call left them alone.
        zglSetFenceNV = nullptr;
        zglCombinerInputNV = nullptr;
        zglXAllocateMemoryNV = nullptr;
        EXPECT_EQ(1, Init(GENERIC, type));
        EXPECT_EQ(55u, requested.size()); // 10 imaging, 9 + 2 vertex array, 2 + 32 multitexture
        for (const std::string& name : requested)
            EXPECT_EQ(std::string::npos, name.find("NV")) << name;
        EXPECT_EQ(nullptr, zglSetFenceNV);
        EXPECT_EQ(nullptr, zglXAllocateMemoryNV);
        EXPECT_NE(nullptr, zglMultiTexCoord4svARB);
        EXPECT_NE(nullptr, zglBlendColor);
    }
    // The list now holds the names of the last loop pass; its two ends pin the order of fetching.
    EXPECT_EQ("glBlendColor", requested.front());
    EXPECT_EQ("glMultiTexCoord4svARB", requested.back());
}

TEST(Extensions, CompressionNeedsTheExtensionAndThePreSetting)
{
    LogCapture log;
    EXPECT_EQ(1, Init(GENERIC, HW_TYPE_GENERIC, 1));
    EXPECT_TRUE(log.Has("Texture compresion is avail."));
    EXPECT_EQ(0, Init(GENERIC, HW_TYPE_GENERIC, 0));
    // A missing compression extension only turns the result to 0, unlike the required ones, which
    // stop the driver.
    EXPECT_EQ(0, Init(Without(GENERIC, "GL_ARB_texture_compression"), HW_TYPE_GENERIC, 1));
}

TEST(Extensions, EachMissingRequiredExtensionStopsWithItsName)
{
    for (const char* name : {"GL_EXT_abgr", "GL_NV_blend_square", "GL_EXT_vertex_array",
                             "GL_EXT_compiled_vertex_array", "GL_ARB_multitexture"})
        EXPECT_FATAL(Init(Without(GENERIC, name), HW_TYPE_GENERIC), std::string(name) + " not supported !");
    // The first missing one in the driver's order is named.
    EXPECT_FATAL(Init("GL_ARB_multitexture", HW_TYPE_GENERIC), "GL_EXT_abgr not supported !");
    // The version comes before every extension.
    EXPECT_FATAL(Init("", HW_TYPE_GENERIC, 1, "1.1"),
                 "I need OpenGL 1.2 support (current version is 1.100000) !");
}

TEST(Extensions, NvidiaTypeNeedsCombinersRangesAndFences)
{
    // Mesa's list has none of them: the first is named.
    EXPECT_FATAL(Init(GENERIC, HW_TYPE_NVIDIA), "GL_NV_register_combiners not supported !");
    EXPECT_FATAL(Init(Without(NVIDIA, "GL_NV_fence"), HW_TYPE_NVIDIA), "GL_NV_fence not supported !");
    EXPECT_FATAL(Init(Without(NVIDIA, "GL_NV_vertex_array_range2"), HW_TYPE_NVIDIA),
                 "GL_NV_vertex_array_range2 not supported !");
    // The prefix alone does not stand for the range extension.
    EXPECT_FATAL(Init(Without(NVIDIA, "GL_NV_vertex_array_range"), HW_TYPE_NVIDIA),
                 "GL_NV_vertex_array_range not supported !");

    zglSetFenceNV = nullptr;
    EXPECT_EQ(1, Init(NVIDIA, HW_TYPE_NVIDIA));
    // The 55 names of the generic type come first and 24 more follow, 79 in all. Index 68 is
    // therefore the first name after the group of 13.
    EXPECT_EQ(55u + 13u + 2u + 2u + 7u, requested.size());
    EXPECT_EQ("glXAllocateMemoryNV", requested[55 + 13]);
    EXPECT_EQ("glSetFenceNV", requested.back());
    EXPECT_NE(nullptr, zglSetFenceNV);
    EXPECT_NE(nullptr, zglVertexArrayRangeNV);
}

TEST(Extensions, AMissingEntryPointIsFatalWithItsName)
{
    LogCapture log;
    // Calls InitExtensionsFrom directly, because Init has FakeProc built in.
    const c_GL_FACTS facts{"2.1", GENERIC, ProcWithoutLockArrays};
    EXPECT_FATAL(InitExtensionsFrom(&facts, HW_TYPE_GENERIC, 1), "Cannot get addres of [glLockArraysEXT] !");
    // Found ones are logged with their address.
    char line[128];
    // The text that %p gives depends on the C library, so the expected line is formatted here from
    // the same address.
    std::snprintf(line, sizeof line, "Got: ->[glBlendColor]->[%p]", reinterpret_cast<void*>(&Dummy));
    EXPECT_TRUE(log.Has(line));
}
