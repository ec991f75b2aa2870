// The setup dialog's model: controls from the setup, the read-back with its corrections, the flags
// and the two file choices.
#include "magazine/setup/setup_dialog_model.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// Checks the dialog's model without opening a window. A test fills the shared setup record, builds
// a model from it, edits controls with SetChecked and SetText, presses a button, then compares the
// record, the control texts and the flags. The model works on the record it was given, and
// pressing a button writes the controls back into it, so a value must be in the record before the
// model is built. Loops put the fields they depend on back before each new model, because the last
// press changed them. Two tests also change the working directory of the whole process and restore
// it at their end.
struct SetupDialog : testing::Test
{
    // The record is declared below but already constructed when this body runs. Googletest builds
    // a new fixture for each test, so no test sees another's changes.
    SetupDialog() { SetupDefaults(&setup); }
    c_PROGRAM_SETUP setup;
};

// Finds a control by a linear search of the table and returns the first match, or null when no
// entry has the id. Id 0 is no use here, as it does not stand for one particular control.
const c_SETUP_CONTROL_SPEC* Control(int id)
{
    for (int i = 0; i < SETUP_DIALOG_CONTROL_COUNT; ++i)
        if (SETUP_DIALOG_CONTROLS[i].id == id)
            return &SETUP_DIALOG_CONTROLS[i];
    return nullptr;
}
} // namespace

// Holds the control table to fixed texts and states, so a change to a label or to the set of
// controls has to be made here too.
TEST_F(SetupDialog, ControlsCarryTheirExactTextsAndStates)
{
    struct Row
    {
        int id;
        const char* text;
        // 0 for the two smallest resolutions, yet the model can still show them as checked when
        // the record holds 1 or 2.
        int sensitive;
    };
    // Texts are compared whole, so spelling, capitals and the blank at the end of a label all
    // count.
    const Row rows[] = {
        {SETUP_RES_320, "320x240", 0},
        {SETUP_RES_640, "640x480", 0},
        {SETUP_RES_800, "800x600", 1},
        {SETUP_RENDER_NVIDIA, "NVIDA specific ", 1},
        {SETUP_SIMD, "Use P3 SIMD", 1},
        {SETUP_TWO_COLUMNS, "Two colums mode", 1},
        {SETUP_INTRO_OUTRO, "Play intro&outro", 1},
        {SETUP_GO, "Go!", 1},
        {SETUP_GO_A_HELL, "Go a hell!", 1},
        {SETUP_SAVE, "Save setup", 1},
        {SETUP_CLEAR_HISTORY, "Clear history", 1},
    };
    for (const Row& r : rows)
    {
        const c_SETUP_CONTROL_SPEC* c = Control(r.id);
        // Stops the test here, since the next lines read through the pointer.
        ASSERT_NE(nullptr, c) << r.id;
        EXPECT_STREQ(r.text, c->text);
        EXPECT_EQ(r.sensitive, c->sensitive) << r.text;
    }
    EXPECT_EQ(SETUP_KIND_DEFAULT_BUTTON, Control(SETUP_GO)->kind);
    EXPECT_EQ(1, Control(SETUP_GAMMA)->digitsOnly);
    // The fade time edit lets other characters through, so the read-back has to cope with entries
    // such as "-3" and "x1".
    EXPECT_EQ(0, Control(SETUP_MOUSE_FADE)->digitsOnly);
    std::set<int> ids;
    for (int i = 0; i < SETUP_DIALOG_CONTROL_COUNT; ++i)
    {
        // Controls without an id of their own carry 0 and are left out of the check for
        // duplicates.
        if (SETUP_DIALOG_CONTROLS[i].id)
        {
            // insert() gives false in `second` when the id is already in the set, which reports a
            // duplicate by its number.
            EXPECT_TRUE(ids.insert(SETUP_DIALOG_CONTROLS[i].id).second) << SETUP_DIALOG_CONTROLS[i].id;
        }
    }
    // Counts distinct ids other than 0; adding or removing a control with an id changes this
    // number.
    EXPECT_EQ(28u, ids.size());
}

TEST_F(SetupDialog, DefaultsShowTheDocumentedControls)
{
    c_SETUP_DIALOG_MODEL model(&setup);
    EXPECT_TRUE(model.IsChecked(SETUP_RES_800));
    EXPECT_TRUE(model.IsChecked(SETUP_RENDER_GENERIC));
    for (int id : {SETUP_VAR, SETUP_FULL_SCREEN, SETUP_SIMD, SETUP_SOUND, SETUP_BASS, SETUP_INTRO_OUTRO})
        EXPECT_FALSE(model.IsChecked(id)) << id;
    EXPECT_EQ("0", model.Text(SETUP_GAMMA));
    EXPECT_EQ("5000", model.Text(SETUP_MOUSE_FADE));
    EXPECT_EQ("1000", model.Text(SETUP_ALPHA_FADE));
    EXPECT_EQ("ambient/ambient.zvf", model.Text(SETUP_AMBIENT_SCRIPT));
    EXPECT_EQ("", model.Text(SETUP_CUSTOM_MODULE));
}

TEST_F(SetupDialog, RecordToControlsAndBack)
{
    // Values go in by position, so moving a field of c_ENGINE_SETUP changes what each number
    // means. Here resolution 4 checks the 1024 button and renderer 3 the ATI one.
    setup.Setup = {4, 3, 1, 1, 0.5f, 1, 1, 1, 700, 800, 1, 1, 1, 1, 1};
    std::strcpy(setup.AmbientScript, "x/y.zvf");
    std::strcpy(setup.CustomModule, "/m/song.xm");
    // Copied now because the press below writes into setup.Setup.
    const c_ENGINE_SETUP before = setup.Setup;
    c_SETUP_DIALOG_MODEL model(&setup);
    EXPECT_TRUE(model.IsChecked(SETUP_RES_1024));
    EXPECT_TRUE(model.IsChecked(SETUP_RENDER_ATI));
    // The edit shows gamma on a scale of 0 to 255 without a fraction: 0.5 x 255 = 127.5 becomes
    // 127.
    EXPECT_EQ("127", model.Text(SETUP_GAMMA));
    // Neither name is a file here: "Go!" is refused, after the read-back all the same.
    EXPECT_EQ(SETUP_REFUSED, model.Press(SETUP_GO));
    EXPECT_EQ(0, model.EndRun());
    c_ENGINE_SETUP expected = before;
    // Gamma does not survive the round trip exactly: 127 x 0.003921569 is about 0.498, not the 0.5
    // that went in.
    expected.Gamma = 127 * 0.003921569f;
    // Compares bytes, so the expected gamma must match to the last bit, and all the other fields
    // must come back unchanged.
    EXPECT_EQ(0, std::memcmp(&expected, &setup.Setup, sizeof expected));
    EXPECT_STREQ("x/y.zvf", setup.AmbientScript);
    EXPECT_STREQ("/m/song.xm", setup.CustomModule);
}

TEST_F(SetupDialog, StoredSmallOrUnknownValuesShowAsTheResourceDoes)
{
    // Each row is the stored number, the resolution button it checks and the resolution read back.
    // The unknown 0 and 9 both fall to 640x480, which is stored as 2.
    const int table[][3] = {
        {1, SETUP_RES_320, 1}, {2, SETUP_RES_640, 2}, {0, SETUP_RES_640, 2}, {9, SETUP_RES_640, 2}};
    for (const auto& row : table)
    {
        setup.Setup.Resolution = row[0];
        setup.Setup.RendererType = row[0];
        // Built inside the loop because the controls take their state from the record at
        // construction.
        c_SETUP_DIALOG_MODEL model(&setup);
        EXPECT_TRUE(model.IsChecked(row[1])) << row[0];
        model.Press(SETUP_SAVE);
        EXPECT_EQ(row[2], setup.Setup.Resolution);
        // The same number is stored as the renderer, but its fallback differs: 2 comes back as 2,
        // while 0, 1 and 9 come back as 1.
        EXPECT_EQ(row[0] == 2 ? 2 : row[0] == 3 ? 3 : 1, setup.Setup.RendererType);
    }
}

// The fade times a file held out of range come into the dialog corrected, as the read-back would
// leave them.
TEST_F(SetupDialog, AFileOutOfRangeShowsCorrected)
{
    TempDir dir;
    const std::string path = dir.File("Orvel.cfg");
    setup.Setup.MouseFadeTime = INT32_MIN;
    setup.Setup.AlphaFadeTime = INT32_MAX;
    // Without a written file the load would have nothing out of range to correct, so the test
    // stops here on failure.
    ASSERT_EQ(1, SaveSetup(setup, path.c_str()));
    c_PROGRAM_SETUP loaded;
    SetupDefaults(&loaded);
    LoadSetup(&loaded, path.c_str());
    c_SETUP_DIALOG_MODEL model(&loaded);
    // The extremes of the integer type land on the ends of the allowed range: the smallest on 100,
    // the largest on 10000.
    EXPECT_EQ("100", model.Text(SETUP_MOUSE_FADE));
    EXPECT_EQ("10000", model.Text(SETUP_ALPHA_FADE));
}

TEST_F(SetupDialog, RadioGroupsAndNothingChecked)
{
    c_SETUP_DIALOG_MODEL model(&setup);
    model.SetChecked(SETUP_RES_1024, 1);
    EXPECT_FALSE(model.IsChecked(SETUP_RES_800));
    // Unchecking the chosen button selects no other, so the group is left with nothing checked.
    model.SetChecked(SETUP_RES_1024, 0);
    model.SetChecked(SETUP_RENDER_GENERIC, 0);
    model.Press(SETUP_SAVE);
    // An empty group reads back like an unknown stored value, 2 and 1, and not as the 800x600 the
    // defaults began with.
    EXPECT_EQ(2, setup.Setup.Resolution);
    EXPECT_EQ(1, setup.Setup.RendererType);
}

TEST_F(SetupDialog, GammaCorrections)
{
    struct Case
    {
        const char* typed;
        float gamma;
        const char* shown;
    };
    // Above 255 the value is cut to 255. Text without a number keeps the stored gamma, and 0.2 x
    // 255 puts 51 back in the edit. A number too large for an integer gives 0, unlike in the fade
    // times. "007" is read as 7 and, needing no correction, stays as typed.
    const Case cases[] = {
        {"300", 255 * 0.003921569f, "255"},
        {"0", 0.0f, "0"},
        {"255", 255 * 0.003921569f, "255"},
        {"51", 51 * 0.003921569f, "51"},
        {"", 0.2f, "51"},
        {"abc", 0.2f, "51"},
        {"99999999999", 0.0f, "0"},
        {"007", 7 * 0.003921569f, "007"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        setup.Setup.Gamma = 0.2f;
        c_SETUP_DIALOG_MODEL model(&setup);
        model.SetText(SETUP_GAMMA, c.typed);
        // The reply is not checked: the read-back comes before "Go!" decides whether to close, so
        // the gamma is set either way.
        model.Press(SETUP_GO);
        EXPECT_FLOAT_EQ(c.gamma, setup.Setup.Gamma);
        EXPECT_EQ(c.shown, model.Text(SETUP_GAMMA));
    }
}

TEST_F(SetupDialog, FadeTimeCorrections)
{
    struct Case
    {
        const char* typed;
        int time;
        const char* shown;
    };
    // The range is 100 to 10000. Text that does not start with a number keeps the stored time, a
    // negative one rises to 100, and one too large for an integer falls to 10000.
    const Case cases[] = {
        {"", 5000, "5000"},        {"x1", 5000, "5000"},
        {"50", 100, "100"},        {"-3", 100, "100"},
        {"20000", 10000, "10000"}, {"10000", 10000, "10000"},
        {"10001", 10000, "10000"}, {"100", 100, "100"},
        {"2500", 2500, "2500"},    {"999999999999999", 10000, "10000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        SetupDefaults(&setup);
        c_SETUP_DIALOG_MODEL model(&setup);
        model.SetText(SETUP_MOUSE_FADE, c.typed);
        model.SetText(SETUP_ALPHA_FADE, c.typed);
        // Cancel reads the controls back as well, although it ends the run.
        model.Press(SETUP_CANCEL);
        EXPECT_EQ(c.time, setup.Setup.MouseFadeTime);
        EXPECT_EQ(c.shown, model.Text(SETUP_MOUSE_FADE));
        // A time of 5000 marks the rows that keep the stored value, which is 1000 for the alpha
        // fade. A new row that really types 5000 would break this rule.
        EXPECT_EQ(c.time == 5000 ? 1000 : c.time, setup.Setup.AlphaFadeTime);
    }
}

TEST_F(SetupDialog, ButtonsSetTheirFlagsAfterTheReadBack)
{
    struct Case
    {
        int id;
        e_SETUP_REPLY reply;
        int save, end;
    };
    const Case cases[] = {
        {SETUP_GO, SETUP_CLOSE, 0, 0},
        {SETUP_GO_A_HELL, SETUP_CLOSE, 0, 1},
        {SETUP_CANCEL, SETUP_CLOSE, 0, 1},
        {SETUP_SAVE, SETUP_STAY, 1, 0},
        {SETUP_CLEAR_HISTORY, SETUP_STAY, 0, 0},
        {SETUP_BROWSE_AMBIENT, SETUP_ASK_AMBIENT, 0, 0},
        {SETUP_BROWSE_MODULE, SETUP_ASK_MODULE, 0, 0},
    };
    for (const Case& c : cases)
    {
        SetupDefaults(&setup);
        c_SETUP_DIALOG_MODEL model(&setup);
        // Sound is off in the defaults, so finding it on in the record proves that this press read
        // the controls back.
        model.SetChecked(SETUP_SOUND, 1);
        EXPECT_EQ(c.reply, model.Press(c.id)) << c.id;
        EXPECT_EQ(1, setup.Setup.SoundSupport) << c.id;
        EXPECT_EQ(c.save, model.SaveRequested()) << c.id;
        EXPECT_EQ(c.end, model.EndRun()) << c.id;
    }
    // Other notifications (a check box toggled, an edit changed) take nothing back.
    SetupDefaults(&setup);
    c_SETUP_DIALOG_MODEL model(&setup);
    model.SetChecked(SETUP_SOUND, 1);
    EXPECT_EQ(SETUP_STAY, model.Press(SETUP_SOUND));
    EXPECT_EQ(0, setup.Setup.SoundSupport);
}

// The request to save outlives the later "Go!", while the record takes the values of the second
// press: 3000, not the 5000 present when "Save setup" was pressed.
TEST_F(SetupDialog, SaveThenGoHoldsTheValuesOfTheLastPress)
{
    c_SETUP_DIALOG_MODEL model(&setup);
    model.Press(SETUP_SAVE);
    model.SetText(SETUP_MOUSE_FADE, "3000");
    model.Press(SETUP_GO);
    EXPECT_EQ(1, model.SaveRequested());
    EXPECT_EQ(3000, setup.Setup.MouseFadeTime);
}

TEST_F(SetupDialog, ClearHistoryDeletesTheFileAndToleratesItsAbsence)
{
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The history file is named relative to the working directory, so the test moves there.
    std::filesystem::current_path(dir.Path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the press.
    std::ofstream("LinkHist.tmp") << "a.art:1\n";
    c_SETUP_DIALOG_MODEL model(&setup);
    EXPECT_EQ(SETUP_STAY, model.Press(SETUP_CLEAR_HISTORY));
    EXPECT_FALSE(std::filesystem::exists("LinkHist.tmp"));
    EXPECT_EQ(SETUP_STAY, model.Press(SETUP_CLEAR_HISTORY));
    // The checks above are EXPECT and not ASSERT: a failed ASSERT would return early and leave
    // later tests in the temporary folder.
    std::filesystem::current_path(previous);
}

// "Go!" refuses names the run could not open, as it would find them from the working folder, so a
// misspelt name is corrected in the dialog instead of ending the run once the window is open.
TEST_F(SetupDialog, GoRefusesAnAmbientScriptOrAModuleThatNamesNoFile)
{
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Only the framer file is written, because "Go!" looks for data/scenes/, the script's name and
    // ".framer".
    dir.Write("data/scenes/ambient/ambient.zvf.framer", "x");
    const std::string song = dir.Write("music/song.xm", "x");
    struct Case
    {
        const char* what;
        int ambientOn;
        std::string ambient, module;
        std::string refusal; // empty: "Go!" closes the dialog
    };
    const std::string noScene = "The panel ambient script [ambient/ambeint.zvf] names no scene: there is no "
                                "[data/scenes/ambient/ambeint.zvf.framer] !";
    // The script counts only while the ambient scene is on; a module is checked whenever its name
    // is not empty. When both are wrong, the refusal speaks of the scene alone.
    const Case cases[] = {
        {"the sample's scene", 1, "ambient/ambient.zvf", "", ""},
        {"letter case and separator as the files are opened", 1, "AMBIENT\\Ambient.zvf", "", ""},
        {"a misspelt scene", 1, "ambient/ambeint.zvf", "", noScene},
        {"a scene folder is no scene", 1, "ambient", "",
         "The panel ambient script [ambient] names no scene: there is no [data/scenes/ambient.framer] !"},
        {"a misspelt scene that is not used", 0, "ambient/ambeint.zvf", "", ""},
        {"a module", 0, "ambient/ambient.zvf", song, ""},
        {"a misspelt module", 0, "ambient/ambient.zvf", dir.File("music/snog.xm"),
         "The custom module [" + dir.File("music/snog.xm") + "] is not a file !"},
        {"a folder as the module", 0, "ambient/ambient.zvf", dir.File("music"),
         "The custom module [" + dir.File("music") + "] is not a file !"},
        {"the scene is named first", 1, "ambient/ambeint.zvf", dir.File("music/snog.xm"), noScene},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetupDefaults(&setup);
        c_SETUP_DIALOG_MODEL model(&setup);
        model.SetChecked(SETUP_AMBIENT_SCENE, c.ambientOn);
        model.SetText(SETUP_AMBIENT_SCRIPT, c.ambient);
        model.SetText(SETUP_CUSTOM_MODULE, c.module);
        EXPECT_EQ(c.refusal.empty() ? SETUP_CLOSE : SETUP_REFUSED, model.Press(SETUP_GO));
        EXPECT_EQ(c.refusal, model.Refusal());
        // A refused "Go!" leaves the dialog open and must not mark the run as ended.
        EXPECT_EQ(0, model.EndRun());
        // Corrected, the next "Go!" goes.
        model.SetText(SETUP_AMBIENT_SCRIPT, "ambient/ambient.zvf");
        model.SetText(SETUP_CUSTOM_MODULE, "");
        EXPECT_EQ(SETUP_CLOSE, model.Press(SETUP_GO));
        // The same model was refused before, so the old message has to be cleared by the press
        // that succeeds.
        EXPECT_EQ("", model.Refusal());
    }
    // What Browse picks, "Go!" takes: a scene folder that holds only the framer file, as the
    // sample's does.
    SetupDefaults(&setup);
    c_SETUP_DIALOG_MODEL model(&setup);
    model.SetChecked(SETUP_AMBIENT_SCENE, 1);
    std::string message;
    // Browse cuts ".framer" from the chosen path and "Go!" adds it again, so the two must agree on
    // the name for the file to be found.
    EXPECT_EQ(1, model.AcceptAmbientScript(dir.File("data/scenes/ambient/ambient.zvf.framer").c_str(),
                                           dir.Path().c_str(), &message))
        << message;
    EXPECT_EQ(SETUP_CLOSE, model.Press(SETUP_GO)) << model.Refusal();
    std::filesystem::current_path(previous);
}

TEST_F(SetupDialog, BrowseAmbientTakesOnlyFilesInTheScenesFolder)
{
    TempDir dir;
    dir.Write("data/scenes/ambient/ambient.zvf", "x");
    dir.Write("data/scenes/ambient/ambient.zvf.framer", "x");
    dir.Write("data/other/far.zvf", "x");
    // Links: a scene folder linked from elsewhere in the data folder keeps the link's name; a
    // folder or a file whose link leads out of the data folder is refused.
    dir.Write("data/shared/night/night.zvf", "x");
    dir.Write("elsewhere/far.zvf", "x");
    // A relative link target is resolved from the link's own folder: ../shared/night seen from
    // data/scenes is data/shared/night.
    std::filesystem::create_directory_symlink("../shared/night", dir.File("data/scenes/night"));
    std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("data/scenes/far"));
    std::filesystem::create_symlink(dir.File("elsewhere/far.zvf"), dir.File("data/scenes/link.zvf"));
    struct Case
    {
        std::string chosen;
        int accepted;
        const char* field;
    };
    // Folder names match in any letter case and ".." is resolved first, but the accepted part
    // keeps the case of the choice. The scenes folder itself is refused, and so is scenes2, which
    // only begins with the same letters.
    const Case cases[] = {
        {dir.File("data/scenes/ambient/ambient.zvf"), 1, "ambient/ambient.zvf"},
        {dir.File("DATA/Scenes/ambient/ambient.zvf"), 1, "ambient/ambient.zvf"},
        // A scene file names its script; only the extension is cut.
        {dir.File("data/scenes/ambient/ambient.zvf.framer"), 1, "ambient/ambient.zvf"},
        {dir.File("data/scenes/ambient/AMBIENT.ZVF.FRAMER"), 1, "ambient/AMBIENT.ZVF"},
        {dir.File("data/other/../scenes/ambient/ambient.zvf"), 1, "ambient/ambient.zvf"},
        {dir.File("data/other/far.zvf"), 0, "ambient/ambient.zvf"},
        {dir.File("data/scenes2/x.zvf"), 0, "ambient/ambient.zvf"},
        {dir.File("data/scenes"), 0, "ambient/ambient.zvf"},
        {"/etc/passwd", 0, "ambient/ambient.zvf"},
        {dir.File("data/scenes/night/night.zvf"), 1, "night/night.zvf"},
        {dir.File("data/scenes/far/far.zvf"), 0, "ambient/ambient.zvf"},
        {dir.File("data/scenes/link.zvf"), 0, "ambient/ambient.zvf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        SetupDefaults(&setup);
        c_SETUP_DIALOG_MODEL model(&setup);
        std::string message;
        EXPECT_EQ(c.accepted, model.AcceptAmbientScript(c.chosen.c_str(), dir.Path().c_str(), &message));
        // A refused choice leaves the edit as it was, here at the default script.
        EXPECT_EQ(c.field, model.Text(SETUP_AMBIENT_SCRIPT));
        // Only the first 50 characters are compared, up to and including the bracket, because the
        // folder named after it changes with the temporary directory. Rewording the message means
        // counting again.
        EXPECT_EQ(c.accepted ? "" : "The ambient script must lie in the scenes folder [",
                  message.substr(0, c.accepted ? 0 : 50));
    }
}

TEST_F(SetupDialog, BrowseModuleTakesTheFullPathCut)
{
    c_SETUP_DIALOG_MODEL model(&setup);
    // Unlike the ambient script, a module may lie anywhere, and it need not exist yet: "Go!" is
    // what checks for the file.
    model.AcceptCustomModule("/music/a.mp3");
    EXPECT_EQ("/music/a.mp3", model.Text(SETUP_CUSTOM_MODULE));
    const std::string longName(2000, 'm');
    model.AcceptCustomModule(longName.c_str());
    // The cut happens as the name is accepted, before any press: 2000 characters leave 1023 in the
    // edit.
    EXPECT_EQ(1023u, model.Text(SETUP_CUSTOM_MODULE).size());
}
