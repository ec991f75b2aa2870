// The sanitizer run's leak suppressions (.ci/lsan.supp) hide only the leaks of system libraries:
// a child with deliberate leaks runs under them and every one must be in its leak report: beside
// SDL (one inside a callback that SDL's thread calls, one an SDL object), and through Mesa's GL
// driver (one inside the debug callback that the driver calls, one a visual it handed out). The
// driver is unloaded when the display closes; kept loaded as in every test program, every frame of
// the report names its library.
//
// The leak check at exit must also finish, under the options every test runs with, when a library's
// thread-local block sits right after the chunk header that starts a heap page: clang 14's leak
// checker reads the block's bounds from those header bytes unless told not to record such blocks
// (intercept_tls_get_addr=0), and crashes in its scan. Mesa's libLLVM makes such a block now and
// then; the probe makes one every time.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
// Runs the probe with the leak options `leakOptions` (and `mode`, when given); its exit status, and
// its stderr in *report. A leak report ends the probe with status 23.
int RunProbe(const std::string& leakOptions, const TempDir& dir, std::string* report,
             const char* mode = nullptr)
{
    const std::string out = dir.File("report.txt");
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0",
                                    "LSAN_OPTIONS=exitcode=23:" + leakOptions};
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        if (entry.rfind("SDL_AUDIODRIVER=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0 &&
            entry.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = ZV_LEAK_PROBE;
    std::string argument = mode ? mode : "";
    char* argv[] = {program.data(), mode ? argument.data() : nullptr, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    *report = ReadFileBytes(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(LeakReport, OurLeaksInsideAndBesideSystemLibrariesAreReported)
{
    TempDir dir;
    std::string report;
    ASSERT_EQ(23, RunProbe("suppressions=" ZV_LSAN_SUPPRESSIONS, dir, &report)) << report;
    EXPECT_NE(std::string::npos, report.find("Direct leak of 111 byte(s)")) << report;
    EXPECT_NE(std::string::npos, report.find("OwnLeak")) << report;
    EXPECT_NE(std::string::npos, report.find("Direct leak of 222 byte(s)")) << report;
    EXPECT_NE(std::string::npos, report.find("LeakInAudioCallback")) << report;
    EXPECT_NE(std::string::npos, report.find("ForgottenSurface")) << report;
}

TEST(LeakReport, OurLeaksThroughTheGlDriverAreReportedWithEveryFrameNamed)
{
    TempDir dir;
    std::string report;
    ASSERT_EQ(23, RunProbe("suppressions=" ZV_LSAN_SUPPRESSIONS, dir, &report, "gl")) << report;
    EXPECT_NE(std::string::npos, report.find("Direct leak of 333 byte(s)")) << report;
    EXPECT_NE(std::string::npos, report.find("LeakInGlDebugCallback")) << report;
    EXPECT_NE(std::string::npos, report.find("ForgottenVisual")) << report;
    EXPECT_EQ(std::string::npos, report.find("<unknown module>")) << report;
}

TEST(LeakReport, CheckFinishesPastAThreadLocalBlockAtAPageStart)
{
    const char* options = std::getenv("LSAN_OPTIONS");
    TempDir dir;
    std::string report;
    RunProbe(options ? options : "", dir, &report, "tls");
    ASSERT_NE(std::string::npos, report.find("thread-local block at page offset 16")) << report;
    EXPECT_EQ(std::string::npos, report.find("LeakSanitizer has encountered a fatal error"))
        << "LSAN_OPTIONS=" << (options ? options : "") << "\n"
        << report;
    EXPECT_NE(std::string::npos, report.find("Direct leak of 111 byte(s)")) << report;
}
