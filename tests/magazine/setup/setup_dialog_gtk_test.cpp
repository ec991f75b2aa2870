// The GTK setup dialog under a display, driven by xdotool: "Save setup" then Return ("Go!") with a
// field to correct, and Escape. The dialog runs in its own process (setup_dialog_run).
#include "magazine/setup/engine_setup.h"
#include "magazine/setup/setup_dialog_model.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::string Shell(const std::string& command)
{
    return ShellOutput(command);
}

// The centre of a control in window pixels (the view's dialog-unit conversion).
std::string Centre(int id)
{
    for (int i = 0; i < SETUP_DIALOG_CONTROL_COUNT; ++i)
    {
        const c_SETUP_CONTROL_SPEC& c = SETUP_DIALOG_CONTROLS[i];
        if (c.id == id)
            return std::to_string((c.x + c.w / 2) * 3 / 2) + " " + std::to_string((c.y + c.h / 2) * 13 / 8);
    }
    return "0 0";
}

class SetupDialogGtk : public testing::Test
{
  protected:
    TempDir dir;
    pid_t child = -1;
    std::string window;

    // `report`, when given, is the file where the run writes whether it opened a GTK display.
    void Start(const std::string& report = "")
    {
        StopChild(); // a scenario that failed half-way leaves its dialog behind
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
        const std::string out = dir.File("stdout.txt");
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(ZV_SETUP_DIALOG_RUN),
                        report.empty() ? nullptr : const_cast<char*>(report.c_str()), nullptr};
        // The dialog's process is GTK's: its caches and type system stay allocated at exit by
        // design, so a sanitizer build checks that process for errors but not for leaks (the
        // dialog's logic is leak-checked in setup_tests).
        std::vector<std::string> variables;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
                variables.emplace_back(*e);
        const char* asan = std::getenv("ASAN_OPTIONS");
        variables.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
        std::vector<char*> env;
        for (std::string& v : variables)
            env.push_back(v.data());
        env.push_back(nullptr);
        window.clear();
        ASSERT_EQ(0, posix_spawn(&child, ZV_SETUP_DIALOG_RUN, &actions, nullptr, argv, env.data()));
        posix_spawn_file_actions_destroy(&actions);
        // Waits for the child's window to be shown (a condition, not a time); bounded so a broken
        // build fails. One search at a time, retried: xdotool ends on the X error it gets when a
        // window of another test goes away while it walks the tree.
        const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                                   " --name 'Tarvex-3d Engine Setup:' 2>/dev/null | head -n 1";
        for (int i = 0; i < 1200 && window.empty(); ++i)
        {
            window = Shell(search);
            while (!window.empty() && (window.back() == '\n'))
                window.pop_back();
            if (window.empty())
                usleep(50 * 1000);
        }
        ASSERT_FALSE(window.empty()) << "the dialog never appeared";
    }

    // Real input events (XTEST): GTK ignores events sent to a window.
    void Xdotool(const std::string& args) { Shell("xdotool " + args); }
    void Click(int id) { Xdotool("mousemove --sync --window " + window + " " + Centre(id) + " click 1"); }
    void Keys(const std::string& keys) { Xdotool("windowfocus --sync " + window + " key " + keys); }
    void Type(const std::string& text) { Xdotool("windowfocus --sync " + window + " type " + text); }

    // The dialog's window as a PNG, read from the root window of the display.
    void Screenshot(const char* path)
    {
        gtk_disable_setlocale();
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        int x = 0, y = 0, w = 0, h = 0;
        const std::string geometry = Shell("xdotool getwindowgeometry --shell " + window);
        std::sscanf(std::strstr(geometry.c_str(), "X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &w, &h);
        ASSERT_GT(w, 0);
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
        ASSERT_NE(nullptr, shot);
        EXPECT_TRUE(gdk_pixbuf_save(shot, path, "png", nullptr, nullptr));
        g_object_unref(shot);
    }

    // The child's exit and what it printed.
    std::string Finish()
    {
        // Waits for the dialog to close; the bound only turns a dialog that never closes into a failure.
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 1200 && done == 0; ++i)
        {
            done = waitpid(child, &status, WNOHANG);
            if (done == 0)
                usleep(50 * 1000);
        }
        if (done != child)
        {
            ADD_FAILURE() << "the dialog did not close";
            return "";
        }
        child = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return ReadFileBytes(dir.File("stdout.txt"));
    }

    void SaveThenGoWritesTheCorrectedFields();
    void EscapeEndsTheRunWithoutSaving();
    void GoAHellEndsTheRunAndStillSavesWhenAsked();

    void StopChild()
    {
        if (child > 0)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        child = -1;
    }

    ~SetupDialogGtk() override { StopChild(); }
};
} // namespace

// One test case, so that no two dialogs of this suite share the display's pointer and focus.
TEST_F(SetupDialogGtk, GoSaveEscapeAndGoAHell)
{
    SaveThenGoWritesTheCorrectedFields();
    EscapeEndsTheRunWithoutSaving();
    GoAHellEndsTheRunAndStillSavesWhenAsked();
}

void SetupDialogGtk::SaveThenGoWritesTheCorrectedFields()
{
    Start();
    Click(SETUP_SOUND);
    Click(SETUP_RES_1024);
    Click(SETUP_MOUSE_FADE);
    Keys("ctrl+a");
    Type("50");
    Click(SETUP_GAMMA);
    Keys("ctrl+a");
    Type("3x00"); // the x is refused by the edit
    Click(SETUP_SAVE);
    if (const char* shot = std::getenv("ZV_SETUP_SCREENSHOT"))
        Screenshot(shot);
    Click(SETUP_ALPHA_FADE); // Enter in an edit presses the default button
    Keys("Return");
    EXPECT_EQ("go=1\n", Finish());

    c_PROGRAM_SETUP saved;
    SetupDefaults(&saved);
    LoadSetup(&saved, dir.File("Orvel.cfg").c_str());
    EXPECT_EQ(1, saved.Setup.SoundSupport);
    EXPECT_EQ(4, saved.Setup.Resolution);
    EXPECT_EQ(100, saved.Setup.MouseFadeTime); // 50 corrected at the press
    EXPECT_FLOAT_EQ(1.0f, saved.Setup.Gamma);  // 300 cut to 255
    EXPECT_STREQ("ambient/ambient.zvf", saved.AmbientScript);
}

void SetupDialogGtk::EscapeEndsTheRunWithoutSaving()
{
    std::remove(dir.File("Orvel.cfg").c_str());
    Start();
    Click(SETUP_SOUND);
    Keys("Escape");
    EXPECT_EQ("go=0\n", Finish());
    EXPECT_NE(0, access(dir.File("Orvel.cfg").c_str(), F_OK));
}

void SetupDialogGtk::GoAHellEndsTheRunAndStillSavesWhenAsked()
{
    Start();
    Click(SETUP_SAVE);
    Click(SETUP_GO_A_HELL);
    EXPECT_EQ("go=0\n", Finish());
    EXPECT_EQ(0, access(dir.File("Orvel.cfg").c_str(), F_OK));
}

// The dialog's GTK state (theme, fonts, the display's GL probe) would stay resident for the whole
// magazine run in the process that showed it: the program's process never opens a GTK display,
// while its window is found as the program's.
TEST_F(SetupDialogGtk, TheProgramsProcessOpensNoGtkDisplay)
{
    const std::string report = dir.File("report.txt");
    Start(report);
    Keys("Escape");
    EXPECT_EQ("go=0\n", Finish());
    EXPECT_EQ("gtk=0\n", ReadFileBytes(report));
}
