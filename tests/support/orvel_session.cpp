#include "support/orvel_session.h"

#include "support/shell_output.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// A request on a window that has just gone fails instead of ending the test process (Xlib's
// default handler exits).
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window's pixels as 8-bit RGB rows through Xlib (GTK in the test process would keep its
// caches past the end, which LeakSanitizer reports); empty when it cannot be read, also once the
// window has gone.
std::string GrabWindow(const std::string& window, int* width, int* height)
{
    if (window.empty())
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    XSetErrorHandler(IgnoreXError);
    std::string rgb;
    XWindowAttributes attributes;
    const Window id = Window(std::stoul(window));
    XImage* image = XGetWindowAttributes(display, id, &attributes)
                        ? XGetImage(display, id, 0, 0, unsigned(attributes.width),
                                    unsigned(attributes.height), AllPlanes, ZPixmap)
                        : nullptr;
    if (image && image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->blue_mask == 0xFF)
    {
        *width = image->width;
        *height = image->height;
        rgb.reserve(size_t(*width) * size_t(*height) * 3);
        for (int y = 0; y < image->height; ++y)
        {
            const auto* row =
                reinterpret_cast<const uint32_t*>(image->data + size_t(y) * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                rgb += {char(row[x] >> 16), char(row[x] >> 8), char(row[x])};
        }
    }
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return rgb;
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A copy of the sample data with an empty folder of the run's own for the search results
// (data/Orvel/arts/SETemp): no run writes into the source tree or into another run's files. A copy,
// not links: the program refuses every file whose link leads out of its data folder.
bool CopySampleData(const TempDir& dir)
{
    const std::filesystem::path to = dir.File("data");
    std::error_code error;
    std::filesystem::copy(ZV_SOURCE_DIR "/data", to, std::filesystem::copy_options::recursive, error);
    if (error)
        return false;
    std::filesystem::remove_all(to / "Orvel/arts/SETemp", error);
    return !error && std::filesystem::create_directory(to / "Orvel/arts/SETemp", error);
}
// Presses and releases each character's key through XTEST, one key every `msPerKey` ms, to the
// window that has the focus. Each event is synced, so the server has stamped a key's release
// before the next press goes out: a double letter never looks like the key's auto-repeat (SDL
// takes a release and a press of one key within 2 ms of server time for one held key, which
// xdotool's unsynced typing gives at a few milliseconds a key). False when the display cannot be
// opened or a character has no key.
bool TypeThroughXTest(const std::string& text, int msPerKey)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool typed = true;
    for (const char c : text)
    {
        const char name[2] = {c, '\0'};
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
        typed = typed && code != 0;
        if (code == 0)
            continue;
        for (const Bool press : {True, False})
        {
            XTestFakeKeyEvent(display, code, press, CurrentTime);
            XSync(display, False);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(msPerKey));
    }
    XCloseDisplay(display);
    return typed;
}
} // namespace

// Counts the window's presented frames: every buffer swap damages the window, and re-arming the
// damage after each report turns the reports into a frame count (frames swapped between two reads
// count once, so a wait only grows longer).
struct OrvelSession::c_FRAME_COUNTER
{
    Display* display = nullptr;
    Damage damage = 0;
    int eventBase = 0;

    explicit c_FRAME_COUNTER(const std::string& window)
    {
        int errorBase = 0;
        display = XOpenDisplay(nullptr);
        if (!display || !XDamageQueryExtension(display, &eventBase, &errorBase))
            return;
        damage = XDamageCreate(display, Window(std::stoul(window)), XDamageReportNonEmpty);
        XFlush(display);
    }
    ~c_FRAME_COUNTER()
    {
        if (display)
            XCloseDisplay(display);
    }
    // Reports read so far, each re-armed.
    int Drain()
    {
        int n = 0;
        while (XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify)
            {
                XDamageSubtract(display, damage, None, None);
                ++n;
            }
        }
        XFlush(display);
        return n;
    }
};

OrvelSession::OrvelSession()
{
    SetupDefaults(&setup);
    setup.Setup.Resolution = 3;
    setup.Setup.UseAmbientScene = 0;
    setup.Setup.PlayIntroOutro = 0;
    std::snprintf(setup.AmbientScript, sizeof setup.AmbientScript, "%s", SETUP_DEFAULT_AMBIENT);
}

OrvelSession::~OrvelSession()
{
    frames.reset();
    if (child > 0)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

std::string OrvelSession::Log() const
{
    return ReadFileBytes(dir.File("Hubrik.log"));
}

std::string OrvelSession::Output() const
{
    return ReadFileBytes(dir.File("stdout.txt"));
}

int OrvelSession::CountInOutput(const std::string& text) const
{
    return CountOf(Output(), text);
}

int OrvelSession::CountInLog(const std::string& text) const
{
    return CountOf(Log(), text);
}

bool OrvelSession::Start(const char* audioDriver)
{
    if (SaveSetup(setup, dir.File(SETUP_FILE_NAME).c_str()) != 1)
        return false;
    if (!CopySampleData(dir) || symlink(ZV_SOURCE_DIR "/Kestra.dna", dir.File("Kestra.dna").c_str()) != 0)
        return false;
    for (const auto& [relative, bytes] : replaced)
    {
        std::error_code error;
        std::filesystem::remove(dir.File(relative), error);
        if (bytes && ReadFileBytes(dir.Write(relative, *bytes)) != *bytes)
            return false;
    }
    if (!Spawn(audioDriver))
        return false;
    const std::string dialog = WaitForShownWindow("Tarvex-3d Engine Setup:");
    if (dialog.empty())
        return false;
    // Real input events on a focused window: GTK ignores sent events.
    ShellOutput("xdotool windowfocus --sync " + dialog + " key Return");
    return true;
}

bool OrvelSession::StartInPlace()
{
    return Spawn("dummy");
}

bool OrvelSession::Spawn(const char* audioDriver)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    const std::string out = dir.File("stdout.txt");
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0644);
    char* argv[] = {const_cast<char*>(ZV_ORVEL), nullptr};
    // No leak check in the program: GTK's dialog leaves fontconfig's and GLib's caches behind for
    // the process's life, SDL 2 keeps blocks of its own, and their reports stop at an unnamed
    // address inside the library (no frame pointers there), which only a rule for the whole
    // library would match; nor does the program keep the libraries it unloads (it runs without the
    // test main, support/loaded_modules.h). Its own blocks are checked by the allocation report in
    // the log instead.
    std::vector<std::pair<std::string, std::string>> overrides = {{"SDL_AUDIODRIVER", audioDriver},
                                                                  {"LSAN_OPTIONS", "detect_leaks=0"}};
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : overrides)
            replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            variables.push_back(entry);
    }
    for (const auto& [name, value] : overrides)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&child, ZV_ORVEL, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        child = -1;
    return spawned == 0;
}

bool OrvelSession::SkipIntro() const
{
    const std::string intro = WaitForShownWindow("^The Zunda: Intro$");
    if (intro.empty())
        return false;
    ShellOutput("xdotool windowfocus --sync " + intro + " key Escape");
    return WaitFor([&] { return ShownWindow("^The Zunda: Intro$").empty(); });
}

size_t OrvelSession::WaitForLog(const std::string& text, size_t from) const
{
    size_t found = std::string::npos;
    WaitFor(
        [&]
        {
            found = Log().find(text, from);
            return found != std::string::npos;
        });
    return found == std::string::npos ? found : found + text.size();
}

const std::string& OrvelSession::WaitForMagazine()
{
    // The last load line comes right before the first frame.
    if (WaitForLog("Get ready ...") != std::string::npos)
        window = WaitForShownWindow("^Tarvex-3d$");
    if (!window.empty())
        frames = std::make_unique<c_FRAME_COUNTER>(window);
    return window;
}

void OrvelSession::Key(const char* key) const
{
    ShellOutput("xdotool windowfocus --sync " + window + " key " + key);
}

bool OrvelSession::Type(const std::string& text, int msPerKey) const
{
    ShellOutput("xdotool windowfocus --sync " + window);
    return TypeThroughXTest(text, msPerKey);
}

void OrvelSession::MoveMouse(int x, int y) const
{
    ShellOutput("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

void OrvelSession::Click(int x, int y, int button) const
{
    ShellOutput("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

void OrvelSession::Wheel(int steps, int x, int y) const
{
    const char* button = steps > 0 ? "4" : "5";
    ShellOutput("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                std::to_string(steps > 0 ? steps : -steps) + " " + button);
}

bool OrvelSession::SaveWindow(const std::string& path) const
{
    int width = 0, height = 0;
    const std::string rgb = GrabWindow(window, &width, &height);
    if (rgb.empty())
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::string OrvelSession::WindowPixels(int* width, int* height) const
{
    return GrabWindow(window, width, height);
}

bool OrvelSession::CopyData(const TempDir& dir)
{
    return CopySampleData(dir);
}

bool OrvelSession::WaitForFrames(int count)
{
    if (!frames || !frames->damage)
        return false;
    // Frames reported before this call may have been drawn before the input arrived.
    frames->Drain();
    int seen = 0;
    // A bound that only turns a program that stopped drawing into a failure.
    for (int idle = 0; seen < count && idle < 2400;)
    {
        pollfd fd{ConnectionNumber(frames->display), POLLIN, 0};
        if (poll(&fd, 1, 50) <= 0)
            ++idle;
        seen += frames->Drain();
    }
    return seen >= count;
}

bool OrvelSession::WaitForExit(int* status)
{
    if (child <= 0)
        return false;
    if (!WaitFor([&] { return waitpid(child, status, WNOHANG) == child; }))
        return false;
    child = -1;
    return true;
}

std::string OrvelSession::WaitForCleanEnd()
{
    int status = 0;
    std::string problems;
    if (!WaitForExit(&status))
        problems += "the program did not end\n";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems += "exit status " + std::to_string(status) + "\n";
    const std::string log = Log();
    if (log.find("FATAL") != std::string::npos)
        problems += "a FATAL line in the log\n";
    if (log.find("FinalAllocRaport: [0] blocks, [0] bytes still allocated") == std::string::npos)
        problems += "the allocation report is missing or not empty\n";
    std::string last = log.substr(0, log.find_last_not_of('\n') + 1);
    last = last.substr(last.find_last_of('\n') + 1);
    if (last.find("App finished normaly !") == std::string::npos)
        problems += "the log does not end with \"App finished normaly !\"\n";
    return problems.empty() ? problems : problems + "--- log ---\n" + log + "--- output ---\n" + Output();
}

bool OrvelSession::WaitFor(const std::function<bool()>& condition, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i)
    {
        if (condition())
            return true;
        usleep(50 * 1000);
    }
    return false;
}

std::string OrvelSession::ShownWindow(const std::string& pattern)
{
    return ShellOutput("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null | head -n 1");
}

std::string OrvelSession::WaitForShownWindow(const std::string& pattern)
{
    std::string found;
    WaitFor(
        [&]
        {
            found = ShownWindow(pattern);
            return !found.empty();
        });
    return found;
}
