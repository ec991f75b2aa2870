/*
 * Checks which back-end calls the music engine makes, by running it over a back-end that records
 * each call as text. Most tests call Make, which writes a track list and builds the engine on it,
 * then drive the engine and compare the texts that Calls() hands over. Tests set the recorder's
 * finished and level by hand to play the part of a real output. The last test builds its engines
 * directly, since there the constructor is what must fail.
 */
#include "magazine/music/music_engine.h"

#include "recording_backend.h"
#include "sound_tree.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// An engine over a recording back-end, on a list of `tracks` names "t0.xm", "t1.xm", ...
class EngineTest : public testing::Test
{
  protected:
    // The script has to be in the tree before the engine is built, because the constructor reads
    // it. The engine owns the recorder, so the raw pointer kept here is valid only until the
    // engine is destroyed.
    void Make(int tracks)
    {
        std::vector<std::string> names;
        for (int i = 0; i < tracks; ++i)
            names.push_back("t" + std::to_string(i) + ".xm");
        tree.Script(MusicList(names));
        backend = new RecordingBackend(&calls);
        engine = std::make_unique<c_MUSIC_ENGINE>(backend);
    }
    // The calls recorded since the last look, then forgotten.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> seen;
        seen.swap(calls);
        return seen;
    }
    using V = std::vector<std::string>;

    SoundTree tree;
    std::vector<std::string> calls;
    RecordingBackend* backend = nullptr;
    // Declared last so that it is destroyed first: deleting its back-end still writes "deleted"
    // into calls.
    std::unique_ptr<c_MUSIC_ENGINE> engine;
};
} // namespace

TEST_F(EngineTest, PlayingTheCurrentNameDoesNothingEvenWhenPausedOrEnded)
{
    Make(3);
    engine->Play("a.xm", 1);
    EXPECT_EQ(V({"Play a.xm 1"}), Calls());
    EXPECT_STREQ("a.xm", engine->GetCurrentName());
    engine->Play("A.XM", 1);
    engine->Play("a.xm", 0);
    EXPECT_EQ(V(), Calls()) << "the same file by the file-name rules, whatever the prefix flag";

    // Neither the end of the track nor a pause makes Play start the current name again, and Play
    // does not lift the pause.
    backend->finished = 1;
    engine->Play("a.xm", 1);
    engine->Pause();
    engine->Play("a.xm", 1);
    EXPECT_EQ(V({"Pause"}), Calls());
    engine->Pause();
    EXPECT_EQ(V(), Calls()) << "still paused: a second pause does nothing";
    engine->Resume();
    engine->Resume();
    EXPECT_EQ(V({"Resume"}), Calls());
}

TEST_F(EngineTest, PlayOfANewNameClearsPaused)
{
    Make(2);
    engine->Play("a.xm", 1);
    engine->Pause();
    // The new name starts unpaused, so the Resume is dropped and the next Pause gets through.
    engine->Play("b.xm", 1);
    engine->Resume();
    engine->Pause();
    EXPECT_EQ(V({"Play a.xm 1", "Pause", "Play b.xm 1", "Pause"}), Calls());
}

TEST_F(EngineTest, PlayIndexClampsToTheList)
{
    Make(3);
    struct Case
    {
        int index;
        const char* played;
    } cases[] = {{-5, "t0.xm"}, {1, "t1.xm"}, {2, "t2.xm"}, {3, "t2.xm"}, {100, "t2.xm"}, {0, "t0.xm"}};
    for (const Case& c : cases)
    {
        // Another name has to play first: 2, 3 and 100 all lead to t2.xm, and playing the current
        // name again would record nothing.
        engine->Play("other.xm", 0);
        Calls();
        engine->PlayIndex(c.index);
        EXPECT_EQ(V({std::string("Play ") + c.played + " 1"}), Calls()) << c.index;
    }
}

TEST_F(EngineTest, NextAndPreviousStopAtTheEndsOfTheList)
{
    Make(3);
    // Previous at track 0 and the last two Next calls at track 2 record nothing, so these seven
    // calls leave four entries.
    engine->PlayIndex(0);
    engine->Previous();
    engine->Next();
    engine->Next();
    engine->Next();
    engine->Next();
    engine->Previous();
    EXPECT_EQ(V({"Play t0.xm 1", "Play t1.xm 1", "Play t2.xm 1", "Play t1.xm 1"}), Calls());
}

TEST_F(EngineTest, AfterTheCustomModulePreviousPlaysTrackZeroAndNextTrackOne)
{
    Make(3);
    // This name is not in the list and the position is still 0, so Previous has nowhere lower to
    // go, yet t0.xm plays because the current name differs.
    engine->Play("/music/custom.it", 0);
    engine->Previous();
    EXPECT_EQ(V({"Play /music/custom.it 0", "Play t0.xm 1"}), Calls());
    engine->Play("/music/custom.it", 0);
    engine->Next();
    EXPECT_EQ(V({"Play /music/custom.it 0", "Play t1.xm 1"}), Calls());
}

TEST_F(EngineTest, AutoAdvanceWrapsToTheFirstTrackAfterTheLast)
{
    Make(3);
    engine->PlayIndex(0);
    engine->Update(0);
    backend->finished = 1;
    engine->Update(0);
    EXPECT_EQ(V({"Play t0.xm 1"}), Calls()) << "auto-advance is off at start";
    EXPECT_EQ(0, engine->GetAutoAdvance());
    engine->SetAutoAdvance(1);
    EXPECT_EQ(1, engine->GetAutoAdvance());
    std::vector<std::string> expected;
    for (int step = 1; step <= 4; ++step)
    {
        // Steps 1 to 4 expect t1, t2, t0, t1; step 3 is the wrap, as 3 % 3 is 0.
        backend->finished = 1;
        engine->Update(12345);
        engine->Update(12345); // finished clears with the new Play
        expected.push_back("Play t" + std::to_string(step % 3) + ".xm 1");
    }
    EXPECT_EQ(expected, Calls());
}

TEST_F(EngineTest, AutoAdvanceWithOneTrackPlaysNothingNew)
{
    Make(1);
    engine->PlayIndex(0);
    engine->SetAutoAdvance(1);
    // The only track to move to is already the current name, so no Play reaches the recorder and
    // finished stays set for the second Update.
    backend->finished = 1;
    engine->Update(0);
    engine->Update(0);
    EXPECT_EQ(V({"Play t0.xm 1"}), Calls());
}

TEST_F(EngineTest, LongNamesAreKeptCutTo1023Characters)
{
    Make(1);
    std::string name(1500, 'n');
    engine->Play(name.c_str(), 0);
    EXPECT_EQ(1023u, std::strlen(engine->GetCurrentName()));
    engine->Play(name.c_str(), 0);
    EXPECT_EQ(2u, Calls().size()) << "the full name differs from the cut one, so it plays again";
}

TEST_F(EngineTest, LevelAndSamplesGoToTheBackendWhichTheEngineDeletes)
{
    Make(1);
    backend->level = 0.75f;
    EXPECT_EQ(0.75f, engine->GetLevel());
    engine->PlayGameSample(3);
    engine->PlayGameSample(12);
    engine.reset();
    EXPECT_EQ(V({"PlaySample 3", "PlaySample 12", "deleted"}), Calls());
}

TEST_F(EngineTest, BrokenMusicListsAreFatal)
{
    struct Case
    {
        std::string script; // empty: no file at all
        std::string message;
    } cases[] = {
        {"", "Cannot open [data/Orvel/msx.script] for parsing !"},
        {"{\n\"__TokenID__\" \"INT\" <\"-1\">\n}\n", "Required key not found ! [NumberOfMods]"},
        {MusicList({}, 0), "While reading [data/Orvel/msx.script] !"},
        {MusicList({"a.xm"}, -3), "While reading [data/Orvel/msx.script] !"},
        {MusicList({"a.xm"}, 2), "Required key not found ! [MusicNumber_1]"},
        // A count far beyond the keys present fails at the first missing key, before the list
        // grows; 8 x 536870913 bytes of pointers would wrap to 8 in a 32-bit size.
        {MusicList({"a.xm"}, 536870913), "Required key not found ! [MusicNumber_1]"},
        {MusicList({"a.xm", "b.xm"}, 2147483647), "Required key not found ! [MusicNumber_2]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        if (c.script.empty())
            tree.Remove("data/Orvel/msx.script");
        else
            tree.Script(c.script);
        std::vector<std::string> log;
        auto* fake = new RecordingBackend(&log);
        EXPECT_FATAL(c_MUSIC_ENGINE e(fake), c.message);
        // The constructor did not finish, so no engine destructor runs to delete the back-end.
        delete fake;
    }
}
