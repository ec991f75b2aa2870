// c_SETUP_DIALOG_MODEL: the setup dialog without a toolkit. It holds the state of every control
// (checked flags and edit texts), fills it from the setup, reads it back with the corrections on
// every button press and cancel, and keeps the save-requested and end-the-run flags. The GTK view
// (setup_dialog_gtk.h) builds its widgets from SETUP_DIALOG_CONTROLS, copies widget state in and
// out of the model and does what Press returns. The program's one thread.
#pragma once

#include "magazine/setup/engine_setup.h"

#include <string>

enum e_SETUP_CONTROL_ID
{
    SETUP_RES_320 = 1000,
    SETUP_RES_640 = 1001,
    SETUP_RES_800 = 1002,
    SETUP_RES_1024 = 1003,
    SETUP_RENDER_GENERIC = 1004,
    SETUP_RENDER_NVIDIA = 1005,
    SETUP_RENDER_ATI = 1006,
    SETUP_FULL_SCREEN = 1007,
    SETUP_SIMD = 1008,
    SETUP_SOUND = 1009,
    SETUP_GAMMA = 1010,
    SETUP_AMBIENT_SCRIPT = 1011,
    SETUP_BROWSE_AMBIENT = 1012,
    SETUP_GO = 1013,
    SETUP_GO_A_HELL = 1014,
    SETUP_TEX_COMPRESSION = 1015,
    SETUP_VAR = 1016,
    SETUP_MOUSE_FADE = 1017,
    SETUP_ALPHA_FADE = 1018,
    SETUP_TWO_COLUMNS = 1019,
    SETUP_INTRO_OUTRO = 1021,
    SETUP_AMBIENT_SCENE = 1022,
    SETUP_CLEAR_HISTORY = 1023,
    SETUP_SAVE = 1024,
    SETUP_SOFT_CURSOR = 1025,
    SETUP_BASS = 1026,
    SETUP_CUSTOM_MODULE = 1027,
    SETUP_BROWSE_MODULE = 1028,
    SETUP_CANCEL = 1, // Escape or the window's close box
};

enum e_SETUP_CONTROL_KIND
{
    SETUP_KIND_GROUP,
    SETUP_KIND_RADIO,
    SETUP_KIND_CHECK,
    SETUP_KIND_LABEL,
    SETUP_KIND_EDIT,
    SETUP_KIND_BUTTON,
    SETUP_KIND_DEFAULT_BUTTON,
    SETUP_KIND_VERSION, // centred, sunken label
};

struct c_SETUP_CONTROL_SPEC
{
    int id; // 0 for groups and labels
    e_SETUP_CONTROL_KIND kind;
    const char* text; // as shown
    int x, y, w, h;   // dialog units
    int sensitive;    // 0: shown disabled
    int digitsOnly;   // edits only
};

extern const c_SETUP_CONTROL_SPEC SETUP_DIALOG_CONTROLS[];
extern const int SETUP_DIALOG_CONTROL_COUNT;
constexpr const char* SETUP_DIALOG_CAPTION = "Tarvex-3d Engine Setup:";
constexpr int SETUP_DIALOG_WIDTH = 277; // dialog units
constexpr int SETUP_DIALOG_HEIGHT = 351;
// Where the dialog's picture (340 x 200 pixels) is shown stretched, in dialog units.
constexpr int SETUP_PICTURE_RECT[4] = {4, 236, 267, 108};
constexpr const char* SETUP_HISTORY_FILE = "LinkHist.tmp";
// The file of the scene an ambient script names: "data/scenes/<ambient script>.framer".
constexpr const char* SETUP_SCENE_EXTENSION = ".framer";

enum e_SETUP_REPLY
{
    SETUP_STAY,        // the dialog stays open
    SETUP_CLOSE,       // close; the flags say what follows
    SETUP_ASK_AMBIENT, // show the file chooser for the ambient script, then AcceptAmbientScript
    SETUP_ASK_MODULE,  // show the file chooser for the module, then AcceptCustomModule
    SETUP_REFUSED,     // "Go!" refused: show Refusal(); the dialog stays open
};

class c_SETUP_DIALOG_MODEL
{
  public:
    // The controls as the setup gives them (an empty ambient script shows the default name).
    explicit c_SETUP_DIALOG_MODEL(c_PROGRAM_SETUP* setup);

    int IsChecked(int id) const { return checked[Index(id)]; }
    // Checking a radio button clears the others of its group.
    void SetChecked(int id, int on);
    const std::string& Text(int id) const { return texts[Index(id)]; }
    void SetText(int id, const std::string& text) { texts[Index(id)] = text; }

    // A button press or cancel: the read-back, then the button's own action. "Go!" is refused
    // while a name the run would open is not there: with the ambient scene on, the framer scene
    // "data/scenes/<ambient script>.framer" (relative to the working folder, as the run opens it);
    // a custom module that names no file.
    e_SETUP_REPLY Press(int id);
    // Why the last "Go!" was refused.
    const std::string& Refusal() const { return refusal; }
    // The chosen file for the ambient script: taken relative to "<workingDir>/data/scenes/" when it
    // lies inside that folder (compared as named, or else after resolving, ignoring case and
    // separators; a linked subfolder keeps its name) and, every link followed, inside the data
    // folder; else refused: 0 and `message` says why. 1 when the field and the setup took the name.
    // A chosen scene file ("<script>.framer") names its script: the extension is cut.
    int AcceptAmbientScript(const char* chosen, const char* workingDir, std::string* message);
    void AcceptCustomModule(const char* chosen);

    int SaveRequested() const { return saveRequested; }
    int EndRun() const { return endRun; }

  private:
    static int Index(int id) { return id - 1000; }
    void ReadBack();
    void ReadGamma();
    void ReadFadeTime(int id, int* time);
    // Empty when the run can open what the setup names, else why not.
    std::string CheckNames() const;

    c_PROGRAM_SETUP* setup;
    int checked[30] = {};
    std::string texts[30];
    int saveRequested = 0;
    int endRun = 0;
    std::string refusal;
};

// Deletes the visited-link history in the working directory; a missing file is no error.
void ClearLinkHistory();
