// .ci/with-xorg-dummy on machines that cannot run its server: without Xorg, without the dummy
// video driver, or with a set-uid wrapper that keeps the server to console users, it ends with
// status 77 (CTest's skip for the display-mode test) and a line naming what is missing; a server
// that fails for another reason fails the run with its output. Stand-in servers on PATH play the
// three machines.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace
{
struct s_RUN
{
    int status = -1;
    std::string output; // standard output and error
};

// Runs the script with `path` as PATH and `true` as its command.
s_RUN WithXorgDummy(const std::string& path)
{
    const std::string command =
        "PATH='" + path + "' /bin/bash " ZV_SOURCE_DIR "/.ci/with-xorg-dummy true 2>&1 </dev/null";
    s_RUN run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class XorgDummyScript : public ::testing::Test
{
  protected:
    // A folder for PATH with the tools the script uses, and a stand-in `Xorg` running `body` when
    // given one.
    std::string Tools(const std::string& xorgBody = "")
    {
        namespace fs = std::filesystem;
        const fs::path bin = dir.File("bin");
        fs::create_directories(bin);
        for (const char* tool : {"cat", "dirname", "grep", "mkdir", "mkfifo", "mktemp", "rm"})
            for (const char* from : {"/usr/bin/", "/bin/"})
                if (fs::exists(std::string(from) + tool) && !fs::exists(bin / tool))
                    fs::create_symlink(std::string(from) + tool, bin / tool);
        if (!xorgBody.empty())
        {
            std::ofstream(bin / "Xorg") << "#!/bin/bash\n" << xorgBody << "\n";
            fs::permissions(bin / "Xorg", fs::perms::owner_all);
        }
        return bin.string();
    }
    TempDir dir;
};

TEST_F(XorgDummyScript, MachinesThatCannotRunTheServerSkipNamingWhy)
{
    const struct
    {
        const char* what;
        std::string xorg; // the stand-in's body; empty: no Xorg at all
        const char* why;
    } cases[] = {
        {"no Xorg", "", "skipped: no Xorg server"},
        {"a wrapper for console users",
         "echo '/usr/lib/xorg/Xorg.wrap: Only console users are allowed to run the X server' >&2; exit 1",
         "skipped: Xorg's set-uid wrapper lets only console users start it"},
        {"no dummy driver",
         "while [ $# -gt 0 ]; do [ \"$1\" = -logfile ] && log=$2; shift; done\n"
         "echo '(EE) Failed to load module \"dummy\" (module does not exist, 0)' >\"$log\"; exit 1",
         "skipped: Xorg has no dummy video driver (xserver-xorg-video-dummy)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const s_RUN run = WithXorgDummy(Tools(c.xorg));
        EXPECT_EQ(77, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.why)) << run.output;
        std::filesystem::remove_all(dir.File("bin"));
    }
}

TEST_F(XorgDummyScript, AServerThatFailsOtherwiseFailsTheRunWithItsOutput)
{
    const s_RUN run = WithXorgDummy(Tools("echo '(EE) no screens found' >&2; exit 1"));
    EXPECT_EQ(1, run.status);
    EXPECT_NE(std::string::npos, run.output.find("with-xorg-dummy: the X server did not start"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("(EE) no screens found")) << run.output;
}
} // namespace
