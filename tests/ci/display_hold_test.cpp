// Test programs keep the display connected for their whole run: on an X server that resets when
// its last client leaves (Xvfb's default, as under a plain xvfb-run), a test that closes one
// window or program and opens the next neither meets a refused connection nor a fresh server.
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(DisplayHold, ATestSeesNoResetBetweenTwoConnectionsOfItsOwn)
{
    // A private server without -noreset, the probe run on it, the probe's status printed.
    TempDir dir;
    const std::string script = dir.Write("run.sh", R"(set -u
fifo=$1/display; out=$1/probe.out
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r -t 30 number <"$fifo"
[ -n "${number:-}" ] || { echo "no server"; kill $server; exit 0; }
DISPLAY=:$number ")" ZV_DISPLAY_HOLD_PROBE R"(" >"$out" 2>&1; echo "probe $?"
kill $server; wait $server 2>/dev/null
)");
    const std::string status = ShellOutput("bash '" + script + "' '" + dir.Path() + "'");
    EXPECT_EQ("probe 0", status) << ReadFileBytes(dir.File("probe.out"));
}
