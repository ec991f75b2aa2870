/*
 * Checks how fatal errors and log lines travel from the call to the handler, the sinks, the log
 * file and the process exit code. The source position is set by separate calls before the message,
 * and both paths pick it up from there. Where a test must survive a fatal, FatalTrap turns it into
 * a thrown ZvFatal; the death tests let a child process end instead.
 */
#include "hubrik.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

TEST(Fatal, HandlerReceivesMessageFileAndLine)
{
    FatalTrap trap;
    LogCapture log;
    try
    {
        __zv__debug__line_set__(42);
        __zv__debug__file_set__("some/file.cpp");
        __fucked_error("bad value [%i] !", 7);
    }
    catch (const ZvFatal& e)
    {
        EXPECT_STREQ("bad value [7] !", e.what());
        EXPECT_EQ("some/file.cpp", e.file);
        EXPECT_EQ(42, e.line);
    }
    // A fatal also reaches the log, and exactly once, even when a handler takes it.
    EXPECT_EQ(1, log.CountContaining("bad value [7] !"));
}

TEST(Fatal, NullFormatIsIdentifiedByPositionAlone)
{
    FatalTrap trap;
    try
    {
        ZV_FATAL_NOMSG();
        // Reached only if the fatal returned to its caller.
        FAIL();
    }
    catch (const ZvFatal& e)
    {
        EXPECT_STREQ("", e.what());
        // Only the file's name is looked for, because the folder part of a source path depends on
        // how the build was called.
        EXPECT_NE(std::string::npos, e.file.find("fatal_test.cpp"));
        EXPECT_GT(e.line, 0);
    }
}

TEST(FatalDeathTest, WithoutHandlerTheProcessEndsNonZero)
{
    EXPECT_EXIT(ZV_FATAL("gone %s", "now"), testing::ExitedWithCode(1), "gone now");
}

namespace
{
// A handler that raises a fatal itself, which without a guard would call itself without end.
void FatalAgain(const char*, const char*, int)
{
    ZV_FATAL("second");
}
} // namespace

TEST(FatalDeathTest, FatalInsideFatalEndsAtOnce)
{
    // Exit code 2 tells this case from an ordinary fatal, which ends with 1. The handler is set
    // inside the child process, so the other tests do not get it.
    EXPECT_EXIT(
        {
            zvSetFatalHandler(FatalAgain);
            ZV_FATAL("first");
        },
        testing::ExitedWithCode(2), "FATAL inside FATAL");
}

TEST(Logger, SinkSeesLinesWithTheirPosition)
{
    struct Seen
    {
        std::string text, file;
        int line = 0;
    } seen;
    int id = zvAddLogSink(
        [](void* u, const char* text, const char* file, int line)
        {
            auto* s = static_cast<Seen*>(u);
            s->text = text;
            s->file = file;
            s->line = line;
        },
        &seen);
    __zv__debug__line_set__(12);
    __zv__debug__file_set__("x.cpp");
    __zvLogger("WARNING::c_THING::Do -- value [%s] !", "v");
    // The sink holds the address of a local, so it must be removed before the function ends. The
    // line logged next must leave the stored text as it was.
    zvRemoveLogSink(id);
    __zvLogger("not seen");
    EXPECT_EQ("WARNING::c_THING::Do -- value [v] !", seen.text);
    EXPECT_EQ("x.cpp", seen.file);
    EXPECT_EQ(12, seen.line);
}

TEST(Logger, WritesTheLogFileLineByLine)
{
    zvSetLogFile("hubrik_test.log");
    std::remove("hubrik_test.log");
    // Opened again after the removal, so that the two lines read back are this test's and not
    // those of an earlier run.
    zvSetLogFile("hubrik_test.log");
    ZV_LOG("first %i", 1);
    ZV_LOG("second");
    // Passing null ends logging to the file, which has to happen before it is read back.
    zvSetLogFile(nullptr);
    FILE* f = std::fopen("hubrik_test.log", "r");
    ASSERT_NE(nullptr, f);
    char a[256] = "", b[256] = "";
    ASSERT_NE(nullptr, std::fgets(a, sizeof a, f));
    ASSERT_NE(nullptr, std::fgets(b, sizeof b, f));
    std::fclose(f);
    EXPECT_NE(nullptr, std::strstr(a, "first 1"));
    EXPECT_NE(nullptr, std::strstr(b, "second"));
}

// The log stays open for the whole run, while the program starts others (a link's command, the
// setup dialog's helpers): none of them may hold it.
TEST(Logger, ProgramsStartedDoNotInheritTheLogFile)
{
    TempDir dir;
    // The shell lists link targets with every link resolved. If the temporary folder were reached
    // through a link, the unresolved name could not match and the last check would pass without
    // testing anything. Only the folder is resolved, as the log does not exist yet.
    const std::string log = std::filesystem::canonical(dir.Path()).string() + "/inherited.log";
    zvSetLogFile(log.c_str());
    ZV_LOG("open");
    // The files behind every descriptor of a shell started now.
    const std::string held = ShellOutput("for fd in /proc/$$/fd/*; do readlink \"$fd\"; done");
    zvSetLogFile(nullptr);
    ASSERT_NE(std::string::npos, ReadFileBytes(log).find("open")); // the log was open
    ASSERT_NE(std::string::npos, held.find("pipe:")) << held;      // the listing ran
    EXPECT_EQ(std::string::npos, held.find(log)) << held;
}
