// Broken files of the sample issue, one kind at a time, through the real program under the test
// display: each run ends through the fatal path at a check whose message names no file, and the
// line on the terminal and in the log names the file that was being read (or that is missing), so
// the reader can tell which file is wrong. The sample in the tree is never changed: each run gets
// its own copy of the one file it breaks.
#include "support/orvel_session.h"
#include "support/shell_output.h"
#include "tools/script_writer/script_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{
using t_FILES = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct c_BAD_INPUT
{
    const char* what;
    int ambientScene; // the level, the scene settings and the framer scene are read only with it
    t_FILES files;
    std::string named; // the fatal line's text after the source position
};

std::string TextScript(void (*keys)(c_SCRIPT_WRITER&))
{
    c_SCRIPT_WRITER w;
    keys(w);
    return w.Text();
}

// The sample's file with the value of one text-form key replaced.
std::string SampleWith(const std::string& relative, const std::string& key, const std::string& value)
{
    const std::string sample = ReadFileBytes(ZV_SOURCE_DIR "/" + relative);
    const std::regex line("(\"" + key + "\"\\s+\"[A-Z]+\"\\s+<\")[^\"]*(\">)");
    std::smatch found;
    if (!std::regex_search(sample, found, line))
    {
        ADD_FAILURE() << relative << " has no key " << key;
        return sample;
    }
    return found.prefix().str() + found[1].str() + value + found[2].str() + found.suffix().str();
}

std::string Reading(const std::string& file)
{
    return "While reading [" + file + "] !";
}

const std::string AMBIENT = "data/scenes/ambient/ambient.zvf";

std::vector<c_BAD_INPUT> BadInputs()
{
    c_SCRIPT_WRITER frames;
    frames.AddFloat("FirstFrame", 10);
    frames.AddFloat("LastFrame", 10);
    return {
        {"an empty keyboard.script",
         0,
         {{"data/Orvel/keyboard.script", ""}},
         Reading("data/Orvel/keyboard.script")},
        {"no panels",
         0,
         {{"data/Orvel/panels.script",
           TextScript([](c_SCRIPT_WRITER& w) { w.AddInt("NumberOfPanels", 0); })}},
         Reading("data/Orvel/panels.script")},
        {"a panel block missing",
         0,
         {{"data/Orvel/panels.script",
           TextScript([](c_SCRIPT_WRITER& w) { w.AddInt("NumberOfPanels", 1); })}},
         Reading("data/Orvel/panels.script")},
        {"an empty music list",
         0,
         {{"data/Orvel/msx.script", TextScript([](c_SCRIPT_WRITER& w) { w.AddInt("NumberOfMods", 0); })}},
         Reading("data/Orvel/msx.script")},
        {"a search font of width 0",
         0,
         {{"data/Orvel/sengine.script", SampleWith("data/Orvel/sengine.script", "SEFontX", "0")}},
         Reading("data/Orvel/sengine.script")},
        {"an article font wider than 100",
         0,
         {{"data/Orvel/arts/index.art", "<#FONT:[FACE:<arial.ttf>][SIZEX:200][SIZEY:20]#>Hello"}},
         Reading("data/Orvel/arts/index.art")},
        {"a bitmap font of frames narrower than 8",
         0,
         {{"data/Orvel/arts/index.art", "<#FONT:[FACE:<narrow.bmf>][SIZEX:10][SIZEY:10]#>Hello"},
          {"data/fonts/narrow.bmf", "testfont.png\n0\ntestfont.charset\n4\n4\n0\n"}},
         Reading("data/fonts/narrow.bmf")},
        {"an empty picture script",
         0,
         {{"data/textures/Orvel/panels/button_exit.ani", ""}},
         Reading("data/textures/Orvel/panels/button_exit.ani")},
        {"a font's remap table cut short",
         0,
         {{"data/fonts/arial.ttt", "a 1\n"}},
         "Error parsing *.TTT file ! " + Reading("data/fonts/arial.ttt")},
        {"no console font picture",
         0,
         {{"data/textures/EngineStuff/Vantel_Font.gif", std::nullopt}},
         "Missing file [data/textures/EngineStuff/Vantel_Font.gif] !"},
        {"a NaN fog plane",
         1,
         {{AMBIENT + ".cprops",
           TextScript([](c_SCRIPT_WRITER& w) { w.AddFloat("FogNearPlane", std::nanf("")); })}},
         Reading(AMBIENT + ".cprops")},
        {"a blur texture of width 0",
         1,
         {{AMBIENT + ".cprops", TextScript(
                                    [](c_SCRIPT_WRITER& w)
                                    {
                                        w.AddBool("UseBlur", 1);
                                        w.AddInt("BlurTextureX", 0);
                                    })}},
         Reading(AMBIENT + ".cprops")},
        {"a scene whose last frame is its first",
         1,
         {{AMBIENT + ".framer", frames.Binary()}},
         Reading(AMBIENT + ".framer")},
        {"a scene cut short", 1, {{AMBIENT + ".framer", "\x9F\x99\x66"}}, Reading(AMBIENT + ".framer")},
        {"an octree cut short", 1, {{AMBIENT + ".oct", "\x9F\x99\x66"}}, Reading(AMBIENT + ".oct")},
        {"a terrain budget below 4096",
         1,
         {{AMBIENT + ".roam", SampleWith(AMBIENT + ".roam", "TrissLimit", "100")}},
         Reading(AMBIENT + ".roam")},
        {"an empty material script",
         1,
         {{"data/scenes/ambient/grass.mat", ""}},
         Reading("data/scenes/ambient/grass.mat")},
        {"static lights that miss an entry",
         1,
         {{AMBIENT + ".ent", TextScript([](c_SCRIPT_WRITER& w) { w.AddInt("TotalNumOfEntries", 2); })}},
         Reading(AMBIENT + ".ent")},
        {"a missing data folder",
         0,
         {},
         "Cannot start: there is no folder [data/fonts] in the working folder ["},
    };
}

// Waits until no setup dialog is shown: two searches in a row find none (a search also comes back
// empty when a window it looks at goes meanwhile). A dialog still up after a second gets Return
// again: the window of an earlier run, opening meanwhile, may have taken the key.
bool DialogConfirmed()
{
    int polls = 0, empty = 0;
    return OrvelSession::WaitFor(
        [&]
        {
            const std::string dialog = OrvelSession::ShownWindow("Tarvex-3d Engine Setup:");
            empty = dialog.empty() ? empty + 1 : 0;
            if (!dialog.empty() && ++polls % 20 == 0)
                ShellOutput("xdotool windowfocus --sync " + dialog + " key Return");
            return empty >= 2;
        });
}
} // namespace

// The runs overlap: each is started once the one before has left its dialog, and all are waited
// for at the end.
TEST(BadFilesEndToEnd, AFatalWithoutAMessageNamesTheFileBeingRead)
{
    const std::vector<c_BAD_INPUT> inputs = BadInputs();
    std::vector<std::unique_ptr<OrvelSession>> runs;
    for (const c_BAD_INPUT& input : inputs)
    {
        SCOPED_TRACE(input.what);
        runs.push_back(std::make_unique<OrvelSession>());
        OrvelSession& orvel = *runs.back();
        orvel.setup.Setup.UseAmbientScene = input.ambientScene;
        orvel.replaced = input.files;
        // Without one of its data folders the program ends before the dialog it would wait for.
        if (input.named.starts_with("Cannot start"))
        {
            ASSERT_TRUE(OrvelSession::CopyData(orvel.Dir()));
            std::filesystem::remove_all(orvel.Dir().File("data/fonts"));
            ASSERT_TRUE(orvel.StartInPlace());
            continue;
        }
        ASSERT_TRUE(orvel.Start()) << "the setup dialog never appeared\n" << orvel.Output();
        ASSERT_TRUE(DialogConfirmed()) << "the setup dialog stayed";
    }
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE(inputs[i].what);
        OrvelSession& orvel = *runs[i];
        int status = 0;
        ASSERT_TRUE(orvel.WaitForExit(&status)) << "the run did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        const std::string line = "]: " + inputs[i].named;
        EXPECT_EQ(1, orvel.CountInOutput(line)) << orvel.Output();
        EXPECT_EQ(1, orvel.CountInLog(line)) << orvel.Log();
    }
}
