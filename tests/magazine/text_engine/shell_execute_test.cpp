// The shell command's argument vector: the target goes to xdg-open as one argument, never through
// a shell; option-like and empty commands are refused.
#include "magazine/text_engine/shell_execute.h"
#include "support/log_capture.h"
#include "tests/magazine/text_engine/recording_launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(ShellExecute, OpensTheCommandAsOneArgumentOfXdgOpen)
{
    RecordingLauncher launcher;
    LogCapture log;
    const char* commands[] = {"http://example.org/?a=1&b=2", "notes; rm -rf ~", "$(reboot) `id` a b"};
    for (const char* command : commands)
        EXPECT_EQ(1, ShellExecuteAction(command, launcher));
    ASSERT_EQ(3u, launcher.launches.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((std::vector<std::string>{"xdg-open", commands[i]}), launcher.launches[i]);
    int logged = 0;
    for (const std::string& line : log.Lines())
        logged += line.find("Executing shell command [") != std::string::npos;
    EXPECT_EQ(3, logged);
}

TEST(ShellExecute, RefusesOptionLikeAndEmptyCommands)
{
    RecordingLauncher launcher;
    LogCapture log;
    EXPECT_EQ(0, ShellExecuteAction("--help", launcher));
    EXPECT_EQ(0, ShellExecuteAction("-", launcher));
    EXPECT_EQ(0, ShellExecuteAction("", launcher));
    EXPECT_TRUE(launcher.launches.empty());
    int refused = 0;
    for (const std::string& line : log.Lines())
        refused += line.find("WARNING::Shell command [") != std::string::npos;
    EXPECT_EQ(3, refused);
}

} // namespace
