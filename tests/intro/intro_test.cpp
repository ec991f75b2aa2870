// The intro played through the plug-in's export, as the program calls it, with a recorder in
// place of the message box and the timer's clock stepped one frame per drawn frame: every run
// draws the same frames, which are compared by region and saved as PNG screenshots.
#include "../demo-engine/kestra_fixtures.h"
#include "../demo-engine/kestra_gl_fixtures.h"
#include "../demo-engine/kestra_x11_fixtures.h"
#include "zunda_intro.h"

#include <cstdlib>
#include <map>

namespace
{
constexpr int W = 640, H = 480, BAND = 40;

// Frames of the timeline (1-based): state 0 ends in frame 251, then 115, 250, 115 + 115, 250,
// 150, 133, 70, 75, 60, 21 and 99 frames; the fade takes 20 more.
constexpr int LAST_FRAME = 1724;

struct IntroRun
{
    ManualClock* clock = nullptr;
    int frames = 0;
    std::map<int, c_RGB_IMAGE> shots; // frame number -> picture
    std::vector<int> wanted;
    int escapeAt = 0;
} run;

void OnFrame(void*)
{
    ++run.frames;
    if (std::find(run.wanted.begin(), run.wanted.end(), run.frames) != run.wanted.end())
        run.shots[run.frames] = ReadFrame(W, H);
    if (run.frames == run.escapeAt)
        PressKey("The Zunda: Intro", XK_Escape);
    run.clock->ticks += 1; // one frame at 30 ticks a second
}

class Intro : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        run = IntroRun{};
        run.clock = &clock;
        KESTRA_SetFrameHook(OnFrame, nullptr);
    }
    void TearDown() override
    {
        KESTRA_SetFrameHook(nullptr, nullptr);
        std::filesystem::current_path(workDir);
    }
    void Play(int music)
    {
        std::filesystem::current_path(ZV_SOURCE_DIR); // the tree's pack and scenes, read only
        ZUNDA_ExternalIntro(W, H, 0, music);
        std::filesystem::current_path(workDir);
    }
    std::filesystem::path workDir = std::filesystem::current_path();
    ManualClock clock{30, 1000};
    MessageRecorder recorder;
};

bool BandsAreBlack(const c_RGB_IMAGE& img)
{
    return Mean(img, 0, 0, W, BAND).Sum() < 1 && Mean(img, 0, H - BAND, W, BAND).Sum() < 1;
}
} // namespace

TEST_F(Intro, PlaysToTheEndOfItsTimelineWithoutAMessage)
{
    struct Shot
    {
        int frame;
        const char* what;
    } shots[] = {{101, "state0_scene_camera01"},    {300, "state1_title"},
                 {450, "state2_camera02"},          {1000, "state4_camera03"},
                 {1150, "state5_camera04_rockets"}, {1300, "state6_camera05"},
                 {1500, "state8_camera07"},         {1560, "state9_shock"},
                 {1620, "state11_explosion"},       {1704, "state11_last"},
                 {1714, "state12_fading"},          {LAST_FRAME, "state12_black"}};
    for (const Shot& s : shots)
        run.wanted.push_back(s.frame);
    Play(1);
    EXPECT_TRUE(recorder.texts.empty()) << recorder.texts.front();
    EXPECT_EQ(LAST_FRAME, run.frames);
    for (const Shot& s : shots)
    {
        ASSERT_TRUE(run.shots.count(s.frame)) << s.what;
        const c_RGB_IMAGE& img = run.shots[s.frame];
        SaveFrame(img, std::string("intro_") + std::to_string(s.frame) + "_" + s.what + ".png");
        EXPECT_TRUE(BandsAreBlack(img)) << s.what << ": the letterbox bands stay black";
    }
    const c_RGB_IMAGE& scene = run.shots[101];
    EXPECT_GT(Mean(scene, 0, 360, W, 80).Sum(), 60) << "the ground fills the bottom of the picture";
    c_REGION_MEAN title = Mean(run.shots[300], 100, 250, 440, 80);
    EXPECT_GT(title.b, title.r) << "the title scene's sky is blue";
    EXPECT_GT(title.b, 60);
    c_REGION_MEAN calm = Mean(run.shots[1560], 240, 190, 160, 80),
                  boom = Mean(run.shots[1620], 240, 190, 160, 80);
    EXPECT_GT(boom.r, calm.r + 40) << "the explosion lights the target red and yellow";
    EXPECT_GT(boom.r - calm.r, boom.b - calm.b);
    double before = Mean(run.shots[1704], 0, BAND, W, H - 2 * BAND).Sum();
    double fading = Mean(run.shots[1714], 0, BAND, W, H - 2 * BAND).Sum();
    double black = Mean(run.shots[LAST_FRAME], 0, BAND, W, H - 2 * BAND).Sum();
    EXPECT_LT(fading, before * 0.75) << "half-way through the fade the picture is darker";
    EXPECT_LT(black, 3) << "the fade ends in black";
}

TEST_F(Intro, EscapeInStateFiveClosesAtOnceAndNoSoundDeviceMeansNoMusic)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    run.escapeAt = 1150; // state 5 runs from frame 1097 to 1246
    Play(1);
    unsetenv("SDL_AUDIODRIVER");
    // The key goes through the X server from another connection: it may arrive a few frames
    // later, but the intro ends within state 5 (frames 1097 to 1246) and draws nothing after.
    EXPECT_GE(run.frames, 1150);
    EXPECT_LT(run.frames, 1246);
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("Sound System: Can't initialize digital sound system", recorder.texts[0]);
}

TEST_F(Intro, AMissingPackShowsOneMessageAndTheIntroReturns)
{
    TempDir empty;
    std::filesystem::current_path(empty.Path());
    ZUNDA_ExternalIntro(W, H, 0, 0);
    std::filesystem::current_path(workDir);
    EXPECT_EQ(0, run.frames);
    ASSERT_EQ(1u, recorder.texts.size()) << "only the first failure is shown";
    EXPECT_EQ("File System: Can`t open data file: Kestra.dna", recorder.texts[0]);
}

TEST_F(Intro, AWindowThatCannotBeMadeReturnsAtOnce)
{
    ZUNDA_ExternalIntro(W, H, 1, 0); // no 640 x 480 mode on this screen
    EXPECT_EQ(0, run.frames);
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("Screen System: Requested mode is not supported by video card", recorder.texts[0]);
}
