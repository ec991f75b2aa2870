// One run of the real program Orvel under the test display, for end-to-end tests: a fresh folder
// with a written "Orvel.cfg" and a copy of the sample data, the setup dialog confirmed with Return
// ("Go!"), real key presses, typing, clicks and wheel turns through XTEST (xdotool, and typing
// synced key by key) on the magazine's window, screenshots, and the log. Every wait polls a
// condition; its bound only turns a hang into a failure.
#pragma once

#include "magazine/setup/engine_setup.h"
#include "support/temp_dir.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class OrvelSession
{
  public:
    OrvelSession();
    // Kills a program the test left running.
    ~OrvelSession();
    OrvelSession(const OrvelSession&) = delete;
    OrvelSession& operator=(const OrvelSession&) = delete;

    // The setup the next Start writes; 800x600, ambient scene and intro/outro off by default.
    c_PROGRAM_SETUP setup;
    // Variables set (or replaced) in the program's environment by the next Start.
    std::vector<std::pair<std::string, std::string>> environment;
    // Files of the sample that the next Start replaces in the run's copy of the data: a path below
    // the run's folder ("data/Orvel/keyboard.script") and the file's new bytes, or none to leave
    // the file out. The sample in the tree is never touched.
    std::vector<std::pair<std::string, std::optional<std::string>>> replaced;

    const TempDir& Dir() const { return dir; }
    std::string Log() const;
    std::string Output() const; // standard output and error of the program
    // How many times `text` appears in the output, in the log.
    int CountInOutput(const std::string& text) const;
    int CountInLog(const std::string& text) const;

    // Writes "Orvel.cfg", copies the sample data, links the intro's data pack, starts the program with
    // the given SDL audio driver ("dummy", or "disk" with SDL_DISKAUDIOFILE set by the caller's
    // environment), confirms the dialog. False when the dialog never appeared.
    bool Start(const char* audioDriver = "dummy");
    // Starts the program in the folder as it stands (nothing written or linked, no dialog
    // confirmed), for the start from a folder without the data. False when it could not start.
    bool StartInPlace();
    // With the intro on: waits for the intro's window, ends the intro with Escape and waits for
    // the window to go. False when it never appeared or never went.
    bool SkipIntro() const;
    // Waits for `text` in the log from offset `from`; the offset just after it, or npos.
    size_t WaitForLog(const std::string& text, size_t from = 0) const;
    // Waits for the magazine's window (after "Get ready ..."); its xdotool id, empty on failure.
    const std::string& WaitForMagazine();

    // Input to the magazine's window: an xdotool key name ("Escape", "Next", "a"), lower-case
    // letters and digits typed one key every `msPerKey` ms (false when one could not be typed), a
    // click of a mouse button at window pixel (x, y), `steps` wheel turns at (x, y) (positive
    // up), the pointer moved to (x, y).
    void Key(const char* key) const;
    bool Type(const std::string& text, int msPerKey) const;
    void Click(int x, int y, int button = 1) const;
    void MoveMouse(int x, int y) const;
    void Wheel(int steps, int x, int y) const;

    // Saves the magazine's window as a PNG; false when it could not be read or written.
    bool SaveWindow(const std::string& path) const;
    // The window's pixels as 8-bit RGB rows, width and height; empty on failure.
    std::string WindowPixels(int* width, int* height) const;

    // Waits until the window has presented `count` frames after this call began. Input sent before
    // the call has been read and drawn by the time two frames have gone by; false when the program
    // stopped drawing.
    bool WaitForFrames(int count);

    // Waits for the program to end; true with its exit status in `status`.
    bool WaitForExit(int* status);
    // Waits for the end and checks that it was clean: exit status 0, no "FATAL" in the log, an
    // allocation report of nothing left and "App finished normaly !" as the log's last line.
    // Empty when clean, else what was wrong, followed by the log.
    std::string WaitForCleanEnd();

    // The sample data as the program sees it, in `dir`/data (a copy, with a search-result folder of
    // its own); for a model of the program run beside it. False on failure.
    static bool CopyData(const TempDir& dir);

    // Polls `condition` every 50 ms for up to `seconds`.
    static bool WaitFor(const std::function<bool()>& condition, int seconds = 120);
    // The xdotool id of the first shown window whose name matches the regular expression
    // `pattern`, empty when none is. A search also comes back empty when a window it looks at goes
    // meanwhile (xdotool ends on that X error), so callers ask again.
    static std::string ShownWindow(const std::string& pattern);
    // Asks ShownWindow until it finds one, for up to WaitFor's bound; empty when it never did.
    static std::string WaitForShownWindow(const std::string& pattern);

  private:
    // Starts the program in `dir` with its output in "stdout.txt".
    bool Spawn(const char* audioDriver);

    TempDir dir;
    pid_t child = -1;
    std::string window;
    struct c_FRAME_COUNTER;
    std::unique_ptr<c_FRAME_COUNTER> frames;
};
