// The configuration file: what survives a round trip and what a short file keeps.
#include "magazine/setup/engine_setup.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
c_PROGRAM_SETUP Custom()
{
    c_PROGRAM_SETUP s;
    SetupDefaults(&s);
    s.Setup = {4, 3, 1, 1, 0.5f, 1, 1, 1, 1234, 4321, 1, 1, 1, 1, 1};
    std::strcpy(s.AmbientScript, "night/night.zvf");
    std::strcpy(s.CustomModule, "/music/theme.xm");
    return s;
}

bool SameRecord(const c_ENGINE_SETUP& a, const c_ENGINE_SETUP& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(EngineSetup, DefaultsAreTheDocumentedOnes)
{
    c_PROGRAM_SETUP s;
    std::memset(&s, 0x55, sizeof s);
    SetupDefaults(&s);
    const c_ENGINE_SETUP expected{3, 1, 0, 0, 0.0f, 0, 0, 0, 5000, 1000, 0, 0, 0, 0, 0};
    EXPECT_TRUE(SameRecord(expected, s.Setup));
    EXPECT_STREQ("", s.AmbientScript);
    EXPECT_STREQ("", s.CustomModule);
}

TEST(EngineSetup, RoundTripKeepsEveryFieldAndWritesTheLayout)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    const c_PROGRAM_SETUP saved = Custom();
    ASSERT_EQ(1, SaveSetup(saved, path.c_str()));

    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(2108u, bytes.size());
    EXPECT_EQ(std::string("\x04\0\0\0", 4), bytes.substr(0, 4));
    EXPECT_EQ(std::string("\0\0\0\x3f", 4), bytes.substr(16, 4));   // 0.5f, little-endian
    EXPECT_EQ(std::string("\xd2\x04\0\0", 4), bytes.substr(32, 4)); // 1234
    EXPECT_EQ("night/night.zvf", std::string(bytes.c_str() + 60));
    EXPECT_EQ("/music/theme.xm", std::string(bytes.c_str() + 1084));

    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    EXPECT_TRUE(SameRecord(saved.Setup, loaded.Setup));
    EXPECT_STREQ(saved.AmbientScript, loaded.AmbientScript);
    EXPECT_STREQ(saved.CustomModule, loaded.CustomModule);
}

TEST(EngineSetup, ShortFilesKeepOnlyWhatWasReadWhole)
{
    struct Case
    {
        size_t size;
        bool record, ambient, module;
    };
    const Case cases[] = {
        {0, false, false, false},   {59, false, false, false}, {60, true, false, false},
        {1083, true, false, false}, {1084, true, true, false}, {2107, true, true, false},
        {2108, true, true, true},
    };
    TempDir dir;
    const std::string full = dir.File("full.cfg");
    const c_PROGRAM_SETUP saved = Custom();
    ASSERT_EQ(1, SaveSetup(saved, full.c_str()));
    const std::string bytes = ReadFileBytes(full);
    c_PROGRAM_SETUP defaults;
    SetupDefaults(&defaults);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string path = dir.Write("cut.cfg", bytes.substr(0, c.size));
        c_PROGRAM_SETUP loaded;
        SetupDefaults(&loaded);
        LoadSetup(&loaded, path.c_str());
        EXPECT_TRUE(SameRecord(c.record ? saved.Setup : defaults.Setup, loaded.Setup));
        EXPECT_STREQ(c.ambient ? saved.AmbientScript : "", loaded.AmbientScript);
        EXPECT_STREQ(c.module ? saved.CustomModule : "", loaded.CustomModule);
    }
}

TEST(EngineSetup, MissingFileKeepsTheDefaults)
{
    TempDir dir;
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LogCapture log;
    LoadSetup(&loaded, dir.File("none.cfg").c_str());
    EXPECT_EQ(3, loaded.Setup.Resolution);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(EngineSetup, ReadValuesAreBroughtIntoTheirRanges)
{
    struct Case
    {
        int resolution;
        float gamma;
        int expectedResolution;
        float expectedGamma;
    };
    const Case cases[] = {
        // The two small sizes are valid stored values (the dialog shows them checked); only numbers
        // outside 1..4 are brought to the nearest size the dialog offers.
        {1, -1.0f, 1, 0.0f},
        {2, 0.25f, 2, 0.25f},
        {3, 1.0f, 3, 1.0f},
        {4, 7.5f, 4, 1.0f},
        {9, 0.0f, 4, 0.0f},
        {0, 0.5f, 3, 0.5f},
        {-5, __builtin_nanf(""), 3, 0.0f},
    };
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        c_PROGRAM_SETUP saved = Custom();
        saved.Setup.Resolution = c.resolution;
        saved.Setup.Gamma = c.gamma;
        ASSERT_EQ(1, SaveSetup(saved, path.c_str()));
        c_PROGRAM_SETUP loaded;
        SetupDefaults(&loaded);
        LoadSetup(&loaded, path.c_str());
        EXPECT_EQ(c.expectedResolution, loaded.Setup.Resolution);
        EXPECT_EQ(c.expectedGamma, loaded.Setup.Gamma);
    }
}

TEST(EngineSetup, UnterminatedStringsEndInsideTheirBuffers)
{
    TempDir dir;
    std::string bytes(60, '\0');
    bytes[0] = 3;
    bytes += std::string(1024, 'a') + std::string(1024, 'b');
    const std::string path = dir.Write("Orvel.cfg", bytes);
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    EXPECT_EQ(std::string(1023, 'a'), loaded.AmbientScript);
    EXPECT_EQ(std::string(1023, 'b'), loaded.CustomModule);
}

TEST(EngineSetup, ASaveThatCannotOpenItsFileWarns)
{
    TempDir dir;
    LogCapture log;
    EXPECT_EQ(0, SaveSetup(Custom(), dir.File("no/such/folder/Orvel.cfg").c_str()));
    EXPECT_EQ(1, log.CountContaining("WARNING::Cannot open ["));
}

TEST(EngineSetup, ASaveThatCannotWriteWarns)
{
    LogCapture log;
    EXPECT_EQ(0, SaveSetup(Custom(), "/dev/full"));
    EXPECT_EQ(1, log.CountContaining("WARNING::Cannot write [/dev/full]"));
}

TEST(EngineSetup, WindowSizeOfEachResolution)
{
    const int table[][3] = {{1, 320, 240},  {2, 640, 480}, {3, 800, 600},
                            {4, 1024, 768}, {0, 640, 480}, {7, 640, 480}};
    for (const auto& row : table)
    {
        int w = 0, h = 0;
        ResolutionSize(row[0], &w, &h);
        EXPECT_EQ(row[1], w);
        EXPECT_EQ(row[2], h);
    }
}
