// The setup dialog's helper process when it cannot show the dialog (no display): the program ends
// with the helper's exit status and its one fatal error, also when the program was started with
// SIGCHLD ignored (a disposition that exec keeps, under which the helper's status is not kept).
#include "magazine/setup/setup_dialog_process.h"

#include "hubrik.h"
#include "support/bounded_fatal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace
{
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SetupDialogProcess, WithoutADisplayTheProgramEndsWithTheHelpersOneFatalError)
{
    const struct
    {
        const char* what;
        void (*childSignal)(int);
    } cases[] = {
        {"SIGCHLD as the system sets it", SIG_DFL},
        {"SIGCHLD ignored by the program's starter", SIG_IGN},
    };
    const ForkedDeathTests forked; // the child writes the log where this test reads it
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string log = dir.File("Hubrik.log");
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                std::signal(SIGCHLD, c.childSignal);
                zvSetLogFile(log.c_str());
                c_PROGRAM_SETUP setup;
                SetupDefaults(&setup);
                int save = 0;
                RunSetupDialogApart(&setup, &save);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "no display");
        const std::string written = ReadFileBytes(log);
        EXPECT_EQ(1u, Count(written, "FATAL ERROR")) << written;
        EXPECT_EQ(1u, Count(written, "Cannot open the setup dialog: no display !")) << written;
    }
}
} // namespace
