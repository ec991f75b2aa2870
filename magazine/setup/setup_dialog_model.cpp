/*
 * Keeps the state of the setup dialog apart from any toolkit: a checked flag and a text per
 * control id, translated from and to the program's setup. The constructor fills them from the
 * setup, the view stores what the user changed, and Press reads everything back into the setup
 * before it answers with what the view should do next. For a Browse reply the view asks for a file
 * and passes it to one of the Accept methods. These write both the setup and the field's text,
 * because the next press copies the texts over the setup again.
 */
#include "magazine/setup/setup_dialog_model.h"

#include "hubrik.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

// The texts are the dialog's own, misspellings included.
const c_SETUP_CONTROL_SPEC SETUP_DIALOG_CONTROLS[] = {
    {0, SETUP_KIND_GROUP, "Resolution:", 5, 5, 61, 75, 1, 0},
    {SETUP_RES_320, SETUP_KIND_RADIO, "320x240", 10, 20, 47, 10, 0, 0},
    {SETUP_RES_640, SETUP_KIND_RADIO, "640x480", 10, 35, 47, 10, 0, 0},
    {SETUP_RES_800, SETUP_KIND_RADIO, "800x600", 10, 50, 47, 10, 1, 0},
    {SETUP_RES_1024, SETUP_KIND_RADIO, "1024x768", 10, 65, 50, 10, 1, 0},
    {0, SETUP_KIND_GROUP, "Renderer:", 72, 5, 114, 60, 1, 0},
    {SETUP_RENDER_GENERIC, SETUP_KIND_RADIO, "Generic (OpenGL 1.2)", 78, 20, 104, 10, 1, 0},
    {SETUP_RENDER_NVIDIA, SETUP_KIND_RADIO, "NVIDA specific ", 78, 35, 104, 10, 1, 0},
    {SETUP_RENDER_ATI, SETUP_KIND_RADIO, "ATI specific", 78, 50, 104, 10, 1, 0},
    {SETUP_VAR, SETUP_KIND_CHECK, "VAR", 189, 10, 42, 10, 1, 0},
    {SETUP_FULL_SCREEN, SETUP_KIND_CHECK, "Full screen", 189, 25, 63, 10, 1, 0},
    {SETUP_TEX_COMPRESSION, SETUP_KIND_CHECK, "Textures compression", 189, 40, 84, 10, 1, 0},
    {SETUP_SIMD, SETUP_KIND_CHECK, "Use P3 SIMD", 189, 55, 69, 10, 1, 0},
    {SETUP_AMBIENT_SCENE, SETUP_KIND_CHECK, "Use panel ambient scene", 72, 70, 111, 10, 1, 0},
    {SETUP_SOFT_CURSOR, SETUP_KIND_CHECK, "Soft mouse cursor", 189, 70, 81, 10, 1, 0},
    {SETUP_BASS, SETUP_KIND_CHECK, "Use BASS", 189, 85, 84, 10, 1, 0},
    {0, SETUP_KIND_LABEL, "Panel ambient script:", 72, 90, 87, 8, 1, 0},
    {SETUP_AMBIENT_SCRIPT, SETUP_KIND_EDIT, "", 72, 100, 156, 14, 1, 0},
    {SETUP_BROWSE_AMBIENT, SETUP_KIND_BUTTON, "Browse", 231, 100, 43, 14, 1, 0},
    {SETUP_CLEAR_HISTORY, SETUP_KIND_BUTTON, "Clear history", 3, 100, 63, 14, 1, 0},
    {0, SETUP_KIND_LABEL, "Mouse fade time (in ms):", 3, 115, 90, 8, 1, 0},
    {SETUP_MOUSE_FADE, SETUP_KIND_EDIT, "", 3, 125, 90, 14, 1, 0},
    {0, SETUP_KIND_LABEL, "Alpha fade time (in ms):", 102, 115, 81, 8, 1, 0},
    {SETUP_ALPHA_FADE, SETUP_KIND_EDIT, "", 99, 125, 84, 14, 1, 0},
    {0, SETUP_KIND_LABEL, "Gamma (0 - 255):", 189, 115, 63, 8, 1, 0},
    {SETUP_GAMMA, SETUP_KIND_EDIT, "", 189, 125, 84, 14, 1, 1},
    {SETUP_TWO_COLUMNS, SETUP_KIND_CHECK, "Two colums mode", 3, 145, 87, 10, 1, 0},
    {SETUP_SOUND, SETUP_KIND_CHECK, "Sound support", 99, 145, 81, 10, 1, 0},
    {SETUP_INTRO_OUTRO, SETUP_KIND_CHECK, "Play intro&outro", 189, 145, 84, 10, 1, 0},
    {0, SETUP_KIND_LABEL, "Custom module (xm, mp3):", 3, 160, 96, 8, 1, 0},
    {SETUP_CUSTOM_MODULE, SETUP_KIND_EDIT, "", 3, 175, 222, 14, 1, 0},
    {SETUP_BROWSE_MODULE, SETUP_KIND_BUTTON, "Browse", 231, 175, 42, 14, 1, 0},
    {SETUP_GO, SETUP_KIND_DEFAULT_BUTTON, "Go!", 3, 195, 93, 14, 1, 0},
    {SETUP_GO_A_HELL, SETUP_KIND_BUTTON, "Go a hell!", 99, 195, 87, 14, 1, 0},
    {SETUP_SAVE, SETUP_KIND_BUTTON, "Save setup", 189, 195, 84, 14, 1, 0},
    {0, SETUP_KIND_VERSION, "Tarvex-3d engine v.3.0", 3, 215, 270, 15, 1, 0},
};
// Taken from the table itself, so a new row needs no count changed.
const int SETUP_DIALOG_CONTROL_COUNT = sizeof(SETUP_DIALOG_CONTROLS) / sizeof(SETUP_DIALOG_CONTROLS[0]);

namespace
{
// Lies just above 1/255, so that GammaText, which drops the fraction, gives a typed number back:
// 100 is stored as about 0.392157 and shows as 100 again.
constexpr float ONE_255TH = 0.003921569f;

// Ties a check box to its member of the setup record.
struct c_CHECK_FIELD
{
    int id;
    int c_ENGINE_SETUP::*field;
};
// Serves both directions, the constructor and ReadBack; a check box without a row here would
// neither show its setting nor store it.
const c_CHECK_FIELD CHECK_FIELDS[] = {
    {SETUP_VAR, &c_ENGINE_SETUP::UseVar},
    {SETUP_FULL_SCREEN, &c_ENGINE_SETUP::FullScreen},
    {SETUP_TEX_COMPRESSION, &c_ENGINE_SETUP::TexCompression},
    {SETUP_SIMD, &c_ENGINE_SETUP::UseSimd},
    {SETUP_AMBIENT_SCENE, &c_ENGINE_SETUP::UseAmbientScene},
    {SETUP_SOFT_CURSOR, &c_ENGINE_SETUP::SoftCursor},
    {SETUP_BASS, &c_ENGINE_SETUP::UseBass},
    {SETUP_TWO_COLUMNS, &c_ENGINE_SETUP::TwoColumns},
    {SETUP_SOUND, &c_ENGINE_SETUP::SoundSupport},
    {SETUP_INTRO_OUTRO, &c_ENGINE_SETUP::PlayIntroOutro},
};

// A field of decimal digits (an optional sign first when `signedValue`); 0 when it is anything else.
// Values past the 64-bit range saturate.
int ParseNumber(const std::string& text, int signedValue, long long* value)
{
    size_t i = 0;
    const bool negative = signedValue && !text.empty() && text[0] == '-';
    if (negative || (signedValue && !text.empty() && text[0] == '+'))
        i = 1;
    // Refuses an empty field and a sign with no digit after it.
    if (i == text.size())
        return 0;
    long long v = 0;
    for (; i < text.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return 0;
        v = v > LLONG_MAX / 10 ? LLONG_MAX : v * 10 + (text[i] - '0');
    }
    *value = negative ? -v : v;
    return 1;
}

// The fraction is cut off, not rounded: a gamma of 0.5 gives 127.5 and shows as 127.
std::string GammaText(float gamma)
{
    return std::to_string(static_cast<int>(std::trunc(gamma * 255.0f)));
}

// The destination must be one of the setup's string buffers, since their full size is passed on.
void CopyField(char* destination, const std::string& text)
{
    zvCopyName(destination, text.c_str(), SETUP_STRING_SIZE);
}

// A regular file at `path` that the program's file opens would take (letter case and separators
// aside, inside the data folder).
bool IsFile(const std::string& path)
{
    // A path that would not fit the buffer with its NUL counts as no file.
    char resolved[SETUP_STRING_SIZE];
    return path.size() < sizeof resolved &&
           zvCheckPath(path.c_str(), resolved, sizeof resolved) == ZV_PATH_FILE;
}

// Lower case with '/' as the only separator, for comparing paths.
std::string Folded(const std::filesystem::path& p)
{
    // On Linux generic_string leaves a backslash alone, so the loop turns it into a slash. Each
    // byte gives exactly one byte; AcceptAmbientScript relies on that when it cuts the unfolded
    // path at the folded prefix's length.
    std::string s = p.generic_string();
    for (char& c : s)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

c_SETUP_DIALOG_MODEL::c_SETUP_DIALOG_MODEL(c_PROGRAM_SETUP* setupIn) : setup(setupIn)
{
    const c_ENGINE_SETUP& s = setup->Setup;
    // Needs the four resolution ids to be consecutive and in the order of the index: 3 gives
    // SETUP_RES_320 + 2. An index outside 1..4 shows as 640x480, the size ResolutionSize gives it.
    const int resolution =
        s.Resolution >= 1 && s.Resolution <= 4 ? SETUP_RES_320 + s.Resolution - 1 : SETUP_RES_640;
    SetChecked(resolution, 1);
    SetChecked(s.RendererType == 2   ? SETUP_RENDER_NVIDIA
               : s.RendererType == 3 ? SETUP_RENDER_ATI
                                     : SETUP_RENDER_GENERIC,
               1);
    // Written directly, without SetChecked, as none of these belongs to a radio group.
    for (const c_CHECK_FIELD& c : CHECK_FIELDS)
        checked[Index(c.id)] = s.*c.field != 0;
    SetText(SETUP_GAMMA, GammaText(s.Gamma));
    SetText(SETUP_MOUSE_FADE, std::to_string(s.MouseFadeTime));
    SetText(SETUP_ALPHA_FADE, std::to_string(s.AlphaFadeTime));
    // With no script stored the field shows the default one, and the next press that reads the
    // fields back puts that name into the setup.
    SetText(SETUP_AMBIENT_SCRIPT, setup->AmbientScript[0] ? setup->AmbientScript : SETUP_DEFAULT_AMBIENT);
    SetText(SETUP_CUSTOM_MODULE, setup->CustomModule);
}

// Switching a radio button on first clears its whole group, so at most one stays on. Switching one
// off touches only that one, which lets the view report its buttons in whatever order it holds
// them.
void c_SETUP_DIALOG_MODEL::SetChecked(int id, int on)
{
    const auto clearGroup = [this](int first, int last)
    {
        for (int i = first; i <= last; ++i)
            checked[Index(i)] = 0;
    };
    if (on && id >= SETUP_RES_320 && id <= SETUP_RES_1024)
        clearGroup(SETUP_RES_320, SETUP_RES_1024);
    if (on && id >= SETUP_RENDER_GENERIC && id <= SETUP_RENDER_ATI)
        clearGroup(SETUP_RENDER_GENERIC, SETUP_RENDER_ATI);
    checked[Index(id)] = on != 0;
}

// Brings the whole setup up to date with the controls. The number readers may also rewrite their
// field's text, so the view has to show the model again afterwards.
void c_SETUP_DIALOG_MODEL::ReadBack()
{
    c_ENGINE_SETUP& s = setup->Setup;
    // Stays when no resolution button is on.
    s.Resolution = 2;
    for (int i = 0; i < 4; ++i)
        if (IsChecked(SETUP_RES_320 + i))
        {
            s.Resolution = i + 1;
            break;
        }
    s.RendererType = IsChecked(SETUP_RENDER_NVIDIA) ? 2 : IsChecked(SETUP_RENDER_ATI) ? 3 : 1;
    if (IsChecked(SETUP_RENDER_GENERIC))
        s.RendererType = 1;
    for (const c_CHECK_FIELD& c : CHECK_FIELDS)
        s.*c.field = IsChecked(c.id);
    ReadGamma();
    ReadFadeTime(SETUP_MOUSE_FADE, &s.MouseFadeTime);
    ReadFadeTime(SETUP_ALPHA_FADE, &s.AlphaFadeTime);
    CopyField(setup->AmbientScript, Text(SETUP_AMBIENT_SCRIPT));
    CopyField(setup->CustomModule, Text(SETUP_CUSTOM_MODULE));
}

void c_SETUP_DIALOG_MODEL::ReadGamma()
{
    float& gamma = setup->Setup.Gamma;
    long long v = 0;
    // No sign is accepted, so v is not negative below. Text that is no number is replaced by the
    // gamma last stored.
    if (!ParseNumber(Text(SETUP_GAMMA), 0, &v))
    {
        SetText(SETUP_GAMMA, GammaText(gamma));
        return;
    }
    if (v <= 255)
    {
        gamma = static_cast<float>(v) * ONE_255TH;
        return;
    }
    // Numbers above 255 fall into two cases: 300 becomes 255, while 3000000000, past the int
    // range, becomes 0.
    v = v > INT_MAX ? 0 : 255;
    gamma = static_cast<float>(v) * ONE_255TH;
    SetText(SETUP_GAMMA, GammaText(gamma));
}

// Text that is no number brings back the stored time, while a number out of range moves to the
// nearest limit: "abc" restores the old value, "50" and "-5" both give 100.
void c_SETUP_DIALOG_MODEL::ReadFadeTime(int id, int* time)
{
    long long v = 0;
    if (!ParseNumber(Text(id), 1, &v))
    {
        SetText(id, std::to_string(*time));
        return;
    }
    *time = static_cast<int>(std::clamp<long long>(v, SETUP_FADE_TIME_MIN, SETUP_FADE_TIME_MAX));
    // Only a corrected value is written back; a number within the range stays as it was typed.
    if (v < SETUP_FADE_TIME_MIN || v > SETUP_FADE_TIME_MAX)
        SetText(id, std::to_string(*time));
}

e_SETUP_REPLY c_SETUP_DIALOG_MODEL::Press(int id)
{
    // Each button reads the fields back first, cancelling included, so the setup holds the typed
    // values even when the run ends. Other ids leave the setup untouched.
    switch (id)
    {
    case SETUP_BROWSE_AMBIENT:
    case SETUP_BROWSE_MODULE:
    case SETUP_GO:
    case SETUP_GO_A_HELL:
    case SETUP_CLEAR_HISTORY:
    case SETUP_SAVE:
    case SETUP_CANCEL:
        ReadBack();
        break;
    default:
        return SETUP_STAY;
    }
    switch (id)
    {
    case SETUP_CLEAR_HISTORY:
        // Takes effect at once; a later cancel does not bring the history back.
        ClearLinkHistory();
        return SETUP_STAY;
    case SETUP_GO:
        // Worked out afresh on each "Go!", so a corrected name clears the earlier refusal.
        refusal = CheckNames();
        return refusal.empty() ? SETUP_CLOSE : SETUP_REFUSED;
    case SETUP_GO_A_HELL:
    case SETUP_CANCEL:
        endRun = 1;
        return SETUP_CLOSE;
    case SETUP_SAVE:
        // Only notes the wish, and no later press takes it back; the dialog stays open and
        // RunSetupDialog hands the flag to its caller.
        saveRequested = 1;
        return SETUP_STAY;
    case SETUP_BROWSE_AMBIENT:
        return SETUP_ASK_AMBIENT;
    // Only SETUP_BROWSE_MODULE gets this far, as the first switch has returned for unlisted ids.
    default:
        return SETUP_ASK_MODULE;
    }
}

// Looks at the setup, not at the fields, so ReadBack must have run. The script matters only when
// the ambient scene is in use, a custom module whenever one is named. Returns the message to show,
// or an empty string when both pass.
std::string c_SETUP_DIALOG_MODEL::CheckNames() const
{
    // The setup keeps the script's name without its extension, which AcceptAmbientScript cuts off.
    const std::string scene = std::string("data/scenes/") + setup->AmbientScript + SETUP_SCENE_EXTENSION;
    if (setup->Setup.UseAmbientScene && !IsFile(scene))
        return "The panel ambient script [" + std::string(setup->AmbientScript) +
               "] names no scene: there is no [" + scene + "] !";
    if (setup->CustomModule[0] && !IsFile(setup->CustomModule))
        return "The custom module [" + std::string(setup->CustomModule) + "] is not a file !";
    return {};
}

// Turns the chosen file into the name the setup stores: relative to the scenes folder, without the
// scene extension. On refusal it fills the message and leaves the setup and the field as they
// were.
int c_SETUP_DIALOG_MODEL::AcceptAmbientScript(const char* chosen, const char* workingDir,
                                              std::string* message)
{
    namespace fs = std::filesystem;
    // Compared as named first, so that a scene in a linked subfolder keeps the link's name; the
    // resolved paths serve when the working folder was reached by another name. Either way the
    // file must really lie in the data folder, links followed.
    const fs::path data = fs::path(workingDir) / "data";
    const auto below = [](const fs::path& file, const fs::path& folder)
    {
        // The closing slash keeps a sibling such as "data/scenes2" from passing as the scenes
        // folder. The comparison ignores letter case, but the part returned keeps its own.
        const std::string prefix = Folded(folder) + "/";
        const std::string full = file.generic_string();
        const bool inside =
            Folded(file).compare(0, prefix.size(), prefix) == 0 && full.size() > prefix.size();
        return inside ? full.substr(prefix.size()) : std::string();
    };
    // Normalised by text alone, without following links: "data/scenes/a/../b.zvf" gives "b.zvf".
    std::string relative = below(fs::path(chosen).lexically_normal(), (data / "scenes").lexically_normal());
    std::error_code error;
    // Also needed for the refusal message, so it is worked out even when the first comparison
    // succeeded.
    const fs::path scenes = fs::weakly_canonical(data / "scenes", error);
    if (relative.empty() && !error)
    {
        const fs::path file = fs::weakly_canonical(fs::path(chosen), error);
        if (!error)
            relative = below(file, scenes);
    }
    if (relative.empty() || !zvIsInsideFolder(chosen, data.c_str()))
    {
        *message = "The ambient script must lie in the scenes folder [" + scenes.generic_string() + "] !";
        return 0;
    }
    // For a name shorter than the extension this wraps round to a huge number; the size test in
    // front of the condition keeps it from being used.
    const size_t cut = relative.size() - std::strlen(SETUP_SCENE_EXTENSION);
    if (relative.size() > std::strlen(SETUP_SCENE_EXTENSION) &&
        ::strcasecmp(relative.c_str() + cut, SETUP_SCENE_EXTENSION) == 0)
        relative.resize(cut);
    CopyField(setup->AmbientScript, relative);
    // Shows the name as stored. Without this the next press would read the old text back over the
    // choice.
    SetText(SETUP_AMBIENT_SCRIPT, setup->AmbientScript);
    return 1;
}

void c_SETUP_DIALOG_MODEL::AcceptCustomModule(const char* chosen)
{
    CopyField(setup->CustomModule, chosen);
    // The field must follow the setup here too, or ReadBack would undo the choice.
    SetText(SETUP_CUSTOM_MODULE, setup->CustomModule);
}

void ClearLinkHistory()
{
    // The result is ignored, so having no history file is not an error.
    std::remove(SETUP_HISTORY_FILE);
}
