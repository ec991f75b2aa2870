// The shell command of event 23: the command is handed to the desktop's opener ("xdg-open") as the
// one argument of an argument vector, never through a shell, so no character of an article's
// action string can change what runs. A command starting with '-' would be read as an option of
// the opener and is refused. A URL goes as it stands; anything else names a file, which must be a
// regular file inside the data folder (the path resolver's rules) and goes as resolved.
// Every launch and refusal is logged. A failed launch is not reported to the reader.
#pragma once

// Starts a program from an argument vector (argv[0] is the program, searched in PATH; the vector
// ends with NULL) without waiting for it. Tests replace it with a recorder.
class c_LAUNCHER
{
  public:
    virtual ~c_LAUNCHER() = default;
    // 1 when the program was started.
    virtual int Launch(const char* const argv[]) = 0;
};

// posix_spawnp without a shell; openers that have finished are collected without blocking at the
// next launch.
class c_SPAWN_LAUNCHER : public c_LAUNCHER
{
  public:
    int Launch(const char* const argv[]) override;
};

// Logs "Executing shell command [%s]" and opens the command through `launcher`; 1 when launched.
int ShellExecuteAction(const char* command, c_LAUNCHER& launcher);
