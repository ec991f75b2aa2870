#include "magazine/setup/setup_dialog_process.h"

#include "hubrik.h"
#include "magazine/setup/setup_dialog_gtk.h"
#include "shared/whole_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace
{
// What the child sends back through the pipe, as bytes: both processes are this program.
struct c_DIALOG_ANSWER
{
    c_PROGRAM_SETUP setup; // the record as the dialog left it
    int go;                // RunSetupDialog's result
    int save;              // "Save setup" was pressed
};
static_assert(std::is_trivially_copyable_v<c_DIALOG_ANSWER>);

[[noreturn]] void RunChild(int answerFd, pid_t owner, const c_PROGRAM_SETUP& setup,
                           const struct sigaction& childSignal)
{
    sigaction(SIGCHLD, &childSignal, nullptr); // the dialog runs as it would in the program
    // The dialog has no use once the program is gone (a window manager's kill, a test's).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner)
        _exit(1);
    c_DIALOG_ANSWER answer = {setup, 0, 0};
    answer.go = RunSetupDialog(&answer.setup, &answer.save, owner);
    const bool sent = WriteWhole(answerFd, &answer, sizeof answer);
    std::fflush(nullptr);
    _exit(sent ? 0 : 1); // the program's exit handlers and destructors are the parent's to run
}
} // namespace

int RunSetupDialogApart(c_PROGRAM_SETUP* setup, int* saveRequested)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return RunSetupDialog(setup, saveRequested);
    const pid_t owner = getpid();
    // A program started with SIGCHLD ignored (exec keeps that) would have the helper reaped
    // unseen, its exit status lost: the default holds until the helper is waited for.
    struct sigaction byDefault = {}, childSignal;
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &byDefault, &childSignal);
    std::fflush(nullptr); // what stdio holds is written once, not once by each process
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeFds[0]);
        RunChild(pipeFds[1], owner, *setup, childSignal);
    }
    close(pipeFds[1]);
    if (child < 0)
    {
        close(pipeFds[0]);
        sigaction(SIGCHLD, &childSignal, nullptr);
        return RunSetupDialog(setup, saveRequested);
    }
    c_DIALOG_ANSWER answer;
    const bool answered = ReadWhole(pipeFds[0], &answer, sizeof answer);
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    sigaction(SIGCHLD, &childSignal, nullptr);
    if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    {
        *setup = answer.setup;
        *saveRequested = answer.save;
        return answer.go;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::exit(WEXITSTATUS(status)); // its fatal error is in the log and on stderr already
    ZV_FATAL("The setup dialog ended without an answer !");
}
