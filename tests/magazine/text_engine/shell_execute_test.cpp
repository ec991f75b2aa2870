// The shell command's argument vector: the target goes to xdg-open as one argument, never through
// a shell; option-like and empty commands are refused.
#include "magazine/text_engine/shell_execute.h"
#include "magazine/article/work_folder.h"
#include "support/log_capture.h"
#include "tests/magazine/text_engine/recording_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

TEST(ShellExecute, OpensTheCommandAsOneArgumentOfXdgOpen)
{
    WorkFolder work;
    work.Dir().Write("data/Orvel/notes; rm -rf ~", "x");
    work.Dir().Write("data/$(reboot) `id` a b", "x");
    RecordingLauncher launcher;
    LogCapture log;
    const char* commands[] = {"http://example.org/?a=1&b=2", "mailto:editor@example.org",
                              "data/Orvel/notes; rm -rf ~", "DATA/$(reboot) `id` a b"};
    const char* opened[] = {"http://example.org/?a=1&b=2", "mailto:editor@example.org",
                            "data/Orvel/notes; rm -rf ~", "data/$(reboot) `id` a b"};
    for (const char* command : commands)
        EXPECT_EQ(1, ShellExecuteAction(command, launcher));
    ASSERT_EQ(4u, launcher.launches.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ((std::vector<std::string>{"xdg-open", opened[i]}), launcher.launches[i]);
    int logged = 0;
    for (const std::string& line : log.Lines())
        logged += line.find("Executing shell command [") != std::string::npos;
    EXPECT_EQ(4, logged);
}

// A command that is no URL names a file, and only a regular file of the data folder opens:
// nothing outside it (by "..", an absolute path, a link or a file: URL), no FIFO, no folder.
TEST(ShellExecute, FilesOutsideTheDataFolderAreRefused)
{
    WorkFolder work;
    work.Dir().Write("outside.txt", "secret");
    work.Dir().Write("data/Orvel/readme.txt", "x");
    std::filesystem::create_symlink(work.Dir().File("outside.txt"), "data/Orvel/out.txt");
    ASSERT_EQ(0, ::mkfifo("data/Orvel/fifo.txt", 0644));
    RecordingLauncher launcher;
    LogCapture log;
    const std::string commands[] = {
        "data/../outside.txt", work.Dir().File("outside.txt"),
        "data/Orvel/out.txt",  "file://" + work.Dir().File("outside.txt"),
        "data/Orvel/fifo.txt", "data/Orvel",
        "C:\\autoexec.bat",    "readme.txt",
    };
    for (const std::string& command : commands)
        EXPECT_EQ(0, ShellExecuteAction(command.c_str(), launcher)) << command;
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(8, log.CountContaining("refused: neither a URL nor a file of the data folder !"));
    EXPECT_EQ(1, ShellExecuteAction(work.Dir().File("data/Orvel/readme.txt").c_str(), launcher));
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
