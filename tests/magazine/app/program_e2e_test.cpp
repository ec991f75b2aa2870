// The program Orvel end to end under the test display with SDL's dummy audio: it runs in a fresh
// folder holding a written "Orvel.cfg" and a link to the sample data, the setup dialog is confirmed
// with Return ("Go!"), the magazine's first frame is waited for, Escape leaves, and the log must
// show the load and teardown lines in order and end with "App finished normaly !" after a clean
// allocation report. ORVEL_E2E_SHOT=file.png keeps a screenshot of the magazine's window.
#include "magazine/app/engine_setup.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::string Shell(const std::string& command)
{
    return ShellOutput(command);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Up to 2 minutes in 50 ms steps: the bound only turns a hang into a failure.
template <typename F> bool WaitFor(F condition)
{
    for (int i = 0; i < 2400; ++i)
    {
        if (condition())
            return true;
        usleep(50 * 1000);
    }
    return false;
}

void SaveWindow(const std::string& window, const char* path)
{
    gtk_disable_setlocale();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    int x = 0, y = 0, w = 0, h = 0;
    const std::string geometry = Shell("xdotool getwindowgeometry --shell " + window);
    const char* at = std::strstr(geometry.c_str(), "X=");
    ASSERT_NE(nullptr, at);
    std::sscanf(at, "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &w, &h);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(gdk_pixbuf_save(shot, path, "png", nullptr, nullptr));
    g_object_unref(shot);
}

class ProgramEndToEnd : public testing::Test
{
  protected:
    TempDir dir;
    pid_t child = -1;

    std::string Log() { return ReadFile(dir.File("Hubrik.log")); }

    void WriteSetup()
    {
        c_PROGRAM_SETUP setup;
        SetupDefaults(&setup);
        setup.Setup.Resolution = 3;
        std::snprintf(setup.AmbientScript, sizeof setup.AmbientScript, "%s", SETUP_DEFAULT_AMBIENT);
        ASSERT_EQ(1, SaveSetup(setup, dir.File(SETUP_FILE_NAME).c_str()));
    }

    void Start()
    {
        ASSERT_EQ(0, symlink(ZV_SOURCE_ROOT "/data", dir.File("data").c_str()));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
        const std::string out = dir.File("stdout.txt");
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0644);
        char* argv[] = {const_cast<char*>(ZV_ORVEL), nullptr};
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // GTK's dialog leaves fontconfig's and GLib's caches behind for the process's life; the
        // program's own blocks are checked by the allocation report in the log instead.
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
        ASSERT_EQ(0, posix_spawn(&child, ZV_ORVEL, &actions, nullptr, argv, environ));
        posix_spawn_file_actions_destroy(&actions);
    }

    // Real input events (XTEST) on a window that has the focus: GTK ignores sent events.
    static void Key(const std::string& window, const char* key)
    {
        Shell("xdotool windowfocus --sync " + window + " key " + key);
    }

    ~ProgramEndToEnd() override
    {
        if (child > 0)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
};
} // namespace

TEST_F(ProgramEndToEnd, GoOpensTheMagazineAndEscapeEndsTheRunCleanly)
{
    WriteSetup();
    Start();
    const std::string dialog =
        Shell("timeout 120 xdotool search --sync --onlyvisible --name 'Tarvex-3d Engine Setup:' | head -n 1");
    ASSERT_FALSE(dialog.empty()) << "the setup dialog never appeared";
    Key(dialog, "Return");

    // The last load line comes right before the first frame; a swapped frame after it is the
    // magazine's (without intro and outro the first frame is already the magazine stage).
    ASSERT_TRUE(WaitFor([&] { return Log().find("Get ready ...") != std::string::npos; }))
        << ReadFile(dir.File("stdout.txt"));
    const std::string window =
        Shell("timeout 120 xdotool search --sync --onlyvisible --name '^Tarvex-3d$' | head -n 1");
    ASSERT_FALSE(window.empty()) << "the magazine's window never appeared";
    if (const char* shot = std::getenv("ORVEL_E2E_SHOT"))
        SaveWindow(window, shot);
    Key(window, "Escape");

    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }))
        << "Escape did not end the run";
    child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.File("stdout.txt"));

    const std::string log = Log();
    const char* const inOrder[] = {"AppExecution begins at:",
                                   "Loading mag engine stuff:",
                                   "+ Music engine created.",
                                   "+ Text engine & panels created.",
                                   "+ Intro/Outro stuff loaded.",
                                   "All done.",
                                   "Get ready ...",
                                   "Destroying mag engine.",
                                   "+ Ambient scene destruction done.",
                                   "+ Intro/Outro stuff destruction done.",
                                   "+ Text engine & panels destruction done.",
                                   "+ Music engine destruction done.",
                                   "+ Renderer stuff.",
                                   "FinalAllocRaport: [0] blocks, [0] bytes still allocated",
                                   "App finished normaly !"};
    size_t at = 0;
    for (const char* line : inOrder)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    EXPECT_EQ(std::string::npos, log.find("FATAL")) << log;
    std::string last = log.substr(0, log.find_last_not_of('\n') + 1);
    last = last.substr(last.find_last_of('\n') + 1);
    EXPECT_NE(std::string::npos, last.find("App finished normaly !")) << last;
}
