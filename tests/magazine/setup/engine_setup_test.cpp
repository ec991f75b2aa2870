// The configuration file: what survives a round trip and what a short file keeps.
#include "magazine/setup/engine_setup.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Every field differs from its default, so a field that was not saved or loaded shows up in a
// comparison. The values also lie inside the ranges that loading enforces, so a round trip returns
// them unchanged.
c_PROGRAM_SETUP Custom()
{
    c_PROGRAM_SETUP s;
    SetupDefaults(&s);
    s.Setup = {4, 3, 1, 1, 0.5f, 1, 1, 1, 1234, 4321, 1, 1, 1, 1, 1};
    std::strcpy(s.AmbientScript, "night/night.zvf");
    std::strcpy(s.CustomModule, "/music/theme.xm");
    return s;
}

// Compares raw bytes, which works as long as the record has no padding. The float is equal only
// when its bits are, so 0.0f and -0.0f would count as different.
bool SameRecord(const c_ENGINE_SETUP& a, const c_ENGINE_SETUP& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `saved` written to a fresh file and read back over the defaults.
c_PROGRAM_SETUP SavedAndLoaded(const c_PROGRAM_SETUP& saved)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    EXPECT_EQ(1, SaveSetup(saved, path.c_str()));
    c_PROGRAM_SETUP loaded;
    // The defaults must be set first, because LoadSetup leaves alone whatever it cannot read from
    // the file.
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    return loaded;
}
} // namespace

TEST(EngineSetup, DefaultsAreTheDocumentedOnes)
{
    c_PROGRAM_SETUP s;
    // Fills the record with a pattern that is no default, so a field that SetupDefaults forgot
    // would keep 0x55 bytes and fail the comparison.
    std::memset(&s, 0x55, sizeof s);
    SetupDefaults(&s);
    const c_ENGINE_SETUP expected{3, 1, 0, 0, 0.0f, 0, 0, 0, 5000, 1000, 0, 0, 0, 0, 0};
    EXPECT_TRUE(SameRecord(expected, s.Setup));
    EXPECT_STREQ("", s.AmbientScript);
    EXPECT_STREQ("", s.CustomModule);
}

// Checks the bytes as well as the values: a change of field order or size could still survive a
// round trip, yet it would make existing configuration files unreadable.
TEST(EngineSetup, RoundTripKeepsEveryFieldAndWritesTheLayout)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    const c_PROGRAM_SETUP saved = Custom();
    ASSERT_EQ(1, SaveSetup(saved, path.c_str()));

    const std::string bytes = ReadFileBytes(path);
    // The record of fifteen four-byte values takes 60 bytes and each string buffer 1024: 60 + 1024
    // + 1024 = 2108. The strings therefore start at 60 and 1084.
    ASSERT_EQ(2108u, bytes.size());
    EXPECT_EQ(std::string("\x04\0\0\0", 4), bytes.substr(0, 4));
    EXPECT_EQ(std::string("\0\0\0\x3f", 4), bytes.substr(16, 4));   // 0.5f, little-endian
    EXPECT_EQ(std::string("\xd2\x04\0\0", 4), bytes.substr(32, 4)); // 1234
    // Building the string from a pointer stops at the first zero byte, so only the text is
    // compared and not the rest of its buffer.
    EXPECT_EQ("night/night.zvf", std::string(bytes.c_str() + 60));
    EXPECT_EQ("/music/theme.xm", std::string(bytes.c_str() + 1084));

    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    EXPECT_TRUE(SameRecord(saved.Setup, loaded.Setup));
    EXPECT_STREQ(saved.AmbientScript, loaded.AmbientScript);
    EXPECT_STREQ(saved.CustomModule, loaded.CustomModule);
}

// The file has three parts, and each counts only when it is complete; a partly read one keeps its
// default. The sizes sit on both sides of each boundary: 59 and 60, 1083 and 1084, 2107 and 2108.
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
        // Every case cuts the same full file, so at 1083 bytes, for example, the record is whole
        // but the first string lacks one byte and must stay empty.
        const std::string path = dir.Write("cut.cfg", bytes.substr(0, c.size));
        c_PROGRAM_SETUP loaded;
        SetupDefaults(&loaded);
        LoadSetup(&loaded, path.c_str());
        EXPECT_TRUE(SameRecord(c.record ? saved.Setup : defaults.Setup, loaded.Setup));
        EXPECT_STREQ(c.ambient ? saved.AmbientScript : "", loaded.AmbientScript);
        EXPECT_STREQ(c.module ? saved.CustomModule : "", loaded.CustomModule);
    }
}

// A missing file is a normal case, not a failure: the defaults stay and nothing is logged.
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
    // Numbers above the range become 4, and those below it become 3, not 1. Gamma is held to 0..1.
    // NaN needs its own care, since every ordered comparison with it is false and a plain clamp
    // could let it through; it must become 0.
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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        c_PROGRAM_SETUP saved = Custom();
        saved.Setup.Resolution = c.resolution;
        saved.Setup.Gamma = c.gamma;
        const c_PROGRAM_SETUP loaded = SavedAndLoaded(saved);
        EXPECT_EQ(c.expectedResolution, loaded.Setup.Resolution);
        // NaN never equals anything, so the last case passes only if the value was really
        // replaced.
        EXPECT_EQ(c.expectedGamma, loaded.Setup.Gamma);
    }
}

TEST(EngineSetup, UnterminatedStringsEndInsideTheirBuffers)
{
    TempDir dir;
    // A record of zeros with resolution 3, followed by two string buffers filled to the last byte
    // with no terminator, as a damaged file might hold.
    std::string bytes(60, '\0');
    bytes[0] = 3;
    bytes += std::string(1024, 'a') + std::string(1024, 'b');
    const std::string path = dir.Write("Orvel.cfg", bytes);
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    // The last byte of each buffer gives way to the terminator, leaving 1023 characters. Without
    // it, reading the first string would run on into the second.
    EXPECT_EQ(std::string(1023, 'a'), loaded.AmbientScript);
    EXPECT_EQ(std::string(1023, 'b'), loaded.CustomModule);
}

// Three different rules apply. A renderer outside 1..3 becomes 1 rather than the nearest value, so
// 4 gives 1; any nonzero flag becomes 1, even -1; the fade times are clamped to 100..10000.
TEST(EngineSetup, EveryWordIsBroughtIntoTheDialogsRange)
{
    struct Case
    {
        int renderer, flag, mouseFade, alphaFade;
        int expectedRenderer, expectedFlag, expectedMouseFade, expectedAlphaFade;
    };
    const Case cases[] = {
        {2, 1, 100, 10000, 2, 1, 100, 10000},
        {3, 0, 5000, 1000, 3, 0, 5000, 1000},
        {0, 7, INT32_MIN, INT32_MAX, 1, 1, 100, 10000},
        {4, -1, 99, 10001, 1, 1, 100, 10000},
        {-3, 0, 0, -2, 1, 0, 100, 100},
    };
    for (const Case& c : cases)
    {
        // The mouse fade time differs in every case, so it is enough to tell which one failed.
        SCOPED_TRACE(c.mouseFade);
        c_PROGRAM_SETUP saved = Custom();
        saved.Setup.RendererType = c.renderer;
        saved.Setup.MouseFadeTime = c.mouseFade;
        saved.Setup.AlphaFadeTime = c.alphaFade;
        // These ten flags, with the renderer, the two fade times, and the resolution and gamma of
        // the test above, make up all fifteen fields. A new flag belongs in both lists here.
        for (int* flag : {&saved.Setup.UseSimd, &saved.Setup.FullScreen, &saved.Setup.SoundSupport,
                          &saved.Setup.TexCompression, &saved.Setup.UseVar, &saved.Setup.TwoColumns,
                          &saved.Setup.UseAmbientScene, &saved.Setup.PlayIntroOutro, &saved.Setup.SoftCursor,
                          &saved.Setup.UseBass})
            *flag = c.flag;
        const c_PROGRAM_SETUP loaded = SavedAndLoaded(saved);
        const c_ENGINE_SETUP& s = loaded.Setup;
        EXPECT_EQ(c.expectedRenderer, s.RendererType);
        EXPECT_EQ(c.expectedMouseFade, s.MouseFadeTime);
        EXPECT_EQ(c.expectedAlphaFade, s.AlphaFadeTime);
        for (int flag : {s.UseSimd, s.FullScreen, s.SoundSupport, s.TexCompression, s.UseVar, s.TwoColumns,
                         s.UseAmbientScene, s.PlayIntroOutro, s.SoftCursor, s.UseBass})
            EXPECT_EQ(c.expectedFlag, flag);
    }
}

// A save cut short by the file-size limit (as by a full disk) leaves the old file whole, says so,
// and leaves no temporary file behind. The save runs in a child with the limit set and SIGXFSZ
// ignored, so the write fails with EFBIG instead of ending the process.
TEST(EngineSetup, ASaveCutShortKeepsTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    c_PROGRAM_SETUP old = Custom();
    // Makes the old file differ from the one the child tries to save, so an overwrite would show
    // in the byte comparison.
    old.Setup.MouseFadeTime = 777;
    ASSERT_EQ(1, SaveSetup(old, path.c_str()));
    // A mode that a new file would not normally get, so the last check can tell kept permissions
    // from fresh ones.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    const std::string before = ReadFileBytes(path);

    // The limit applies to the whole process, and a lowered hard limit cannot be raised again
    // without privileges, so it is set in a child and the test process keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000}; // below the file's 2108 bytes
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        LogCapture log;
        const int saved = SaveSetup(Custom(), path.c_str());
        // The result travels in the exit code, a false success taking precedence over a missing
        // warning. _exit skips destructors and exit handlers, so the child does not clean up the
        // folder the parent still needs.
        const bool said = log.CountContaining("WARNING::Cannot write [" + path + "]") == 1;
        ::_exit(saved != 0 ? 1 : said ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // A child ended by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: reported as saved, 2: no warning, 3: no limit";

    EXPECT_EQ(before, ReadFileBytes(path));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(1, files) << "the temporary file is removed";

    // Without the limit the next save replaces the file and keeps its permissions.
    ASSERT_EQ(1, SaveSetup(Custom(), path.c_str()));
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    EXPECT_TRUE(SameRecord(Custom().Setup, loaded.Setup));
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
}

// A first save makes the file with the mode the umask gives a new file, as any program's would.
// A save never writes through a link: one in place of the file is replaced by the file (its
// target stays as it was), and one waiting at a temporary name is passed over.
TEST(EngineSetup, ASaveFollowsTheUmaskAndWritesThroughNoLink)
{
    // A new file starts from 0666 less the mask: 022 gives 0644 and 077 gives 0600. Two masks rule
    // out a fixed mode that happens to fit one of them.
    for (const mode_t mask : {mode_t(022), mode_t(077)})
    {
        TempDir dir;
        const std::string path = dir.File("Orvel.cfg");
        // The umask belongs to the whole process. It is put back before the assertions, because a
        // failed ASSERT leaves the function at once and later tests would run with the changed
        // mask.
        const mode_t before = ::umask(mask);
        const int saved = SaveSetup(Custom(), path.c_str());
        ::umask(before);
        ASSERT_EQ(1, saved);
        struct stat st;
        ASSERT_EQ(0, ::stat(path.c_str(), &st));
        EXPECT_EQ(0666u & ~mask, st.st_mode & 0777u) << std::oct << mask;
    }

    TempDir dir;
    const std::string path = dir.File("Orvel.cfg"), target = dir.File("target"), victim = dir.File("victim");
    for (const std::string& file : {target, victim})
        std::ofstream(file) << "keep";
    std::filesystem::create_symlink(target, path);
    // Temporary names are built from the file's path, the process id and a number, so this link
    // occupies one that the save could pick.
    std::filesystem::create_symlink(victim, path + "." + std::to_string(::getpid()) + "-0.tmp");
    ASSERT_EQ(1, SaveSetup(Custom(), path.c_str()));
    // is_symlink looks at the path itself without following it, so this shows that the link was
    // replaced and not written through.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(2108u, std::filesystem::file_size(path));
    EXPECT_EQ("keep", ReadFileBytes(target));
    EXPECT_EQ("keep", ReadFileBytes(victim));
}

TEST(EngineSetup, ASetupFileThatIsAFifoIsNeitherReadNorReplaced)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644));
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str()); // an open that waited for a writer would never return
    EXPECT_EQ(3, loaded.Setup.Resolution);
    LogCapture log;
    // Saving must check the type too: putting a finished temporary file in place by name would
    // otherwise swap the FIFO for a regular file without any error.
    EXPECT_EQ(0, SaveSetup(Custom(), path.c_str()));
    EXPECT_EQ(1, log.CountContaining("WARNING::Cannot write [" + path + "]: not a regular file"));
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(EngineSetup, ASaveThatCannotOpenItsFileWarns)
{
    TempDir dir;
    LogCapture log;
    // SaveSetup does not create missing folders; it returns 0 and logs that it could not open the
    // file.
    EXPECT_EQ(0, SaveSetup(Custom(), dir.File("no/such/folder/Orvel.cfg").c_str()));
    EXPECT_EQ(1, log.CountContaining("WARNING::Cannot open ["));
}

TEST(EngineSetup, ASaveThatCannotWriteWarns)
{
    LogCapture log;
    // On Linux, /dev/full can be opened but every write to it fails for lack of space. The
    // expected text stops at the bracket, so it holds whatever reason follows.
    EXPECT_EQ(0, SaveSetup(Custom(), "/dev/full"));
    EXPECT_EQ(1, log.CountContaining("WARNING::Cannot write [/dev/full]"));
}

TEST(EngineSetup, WindowSizeOfEachResolution)
{
    // Numbers outside 1..4 give 640 x 480, the size of 2. This differs from loading, which turns
    // such numbers into 3 or 4.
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
