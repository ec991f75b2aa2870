// The reader's paths through the real program Orvel under the test display, each run ending with
// exit 0, no fatal error and an empty allocation report: the index article on screen, paging,
// following a link and coming back, the music on SDL's disk audio driver, the search box (typed
// at a person's speed, at twice that and at 5 ms a key), the picture viewer, and with intro and
// outro on the intro, the cover and the way out through the outro. Pictures are compared by regions of the
// 800x600 window (the panel's title strip, text area and scroll bar; never the clock, the equalizer or the
// beacon, which move on their own); every wait polls the window or the log. ORVEL_E2E_SHOTS=<folder> keeps a
// PNG of every step.
#include "support/orvel_session.h"
#include "support/window_shot.h"
#include "support/temp_dir.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <sys/stat.h>

namespace
{
struct Box
{
    int x, y, w, h;
};

// Panel 0 of data/Orvel/panels.script, one panel unit per pixel at 800x600.
constexpr Box kTitle{40, 12, 700, 32};
constexpr Box kPage{40, 56, 700, 456};
constexpr Box kScrollBar{752, 56, 16, 456};
constexpr Box kClock{640, 548, 128, 32};
const std::initializer_list<Box> kReading = {kTitle, kPage, kScrollBar};

struct Rgb
{
    int r, g, b;
};

Rgb ColourAt(const WindowShot& shot, int x, int y)
{
    const unsigned char* c = shot.At(x, y);
    return {c[0], c[1], c[2]};
}

// Pixels of the box that differ at all between the two grabs.
int Differing(const WindowShot& a, const WindowShot& b, const Box& box)
{
    return DifferingPixels(a, b, {box.x, box.y, box.x + box.w, box.y + box.h}, {}, 0);
}

int Differing(const WindowShot& a, const WindowShot& b, std::initializer_list<Box> boxes)
{
    int n = 0;
    for (const Box& box : boxes)
        n += Differing(a, b, box);
    return n;
}

// Pixels of the box within `tolerance` of a colour in every channel.
int CountNear(const WindowShot& p, const Box& box, Rgb colour, int tolerance = 40)
{
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
        {
            const Rgb c = ColourAt(p, x, y);
            n += std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                 std::abs(c.b - colour.b) <= tolerance;
        }
    return n;
}

// Pixels of the box brighter than the panel's dark background can be (text, lines, pictures).
int CountBright(const WindowShot& p, const Box& box)
{
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
        {
            const Rgb c = ColourAt(p, x, y);
            n += std::max({c.r, c.g, c.b}) > 120;
        }
    return n;
}

// Waits until the boxes stay the same while the clock moves on twice: the program drew frames
// for a whole second without changing them, so a page change, a fade or a new selection has
// finished (each of those lasts a fraction of a second). Empty when it never settles.
WindowShot WaitForStill(const OrvelSession& orvel, std::initializer_list<Box> boxes = kReading)
{
    WindowShot anchor = WindowShot::Of(orvel), clock = anchor, still;
    int ticks = 0;
    OrvelSession::WaitFor(
        [&]
        {
            const WindowShot now = WindowShot::Of(orvel);
            if (now.Empty() || Differing(anchor, now, boxes) != 0)
            {
                anchor = clock = now;
                ticks = 0;
                return false;
            }
            if (Differing(clock, now, kClock) != 0)
            {
                clock = now;
                ++ticks;
            }
            if (ticks < 2)
                return false;
            still = now;
            return true;
        },
        90);
    return still;
}

// Waits until the boxes show what `expected` shows; the last picture seen.
WindowShot WaitForSame(const OrvelSession& orvel, const WindowShot& expected,
                       std::initializer_list<Box> boxes = kReading)
{
    WindowShot now;
    OrvelSession::WaitFor(
        [&]
        {
            now = WindowShot::Of(orvel);
            return Differing(expected, now, boxes) == 0;
        },
        90);
    return now;
}

// The gold heading of the index ("ORVEL", 0xFFFFD27A) in the top left of the text area.
int IndexHeading(const WindowShot& p)
{
    return CountNear(p, {40, 60, 200, 50}, {0xFF, 0xD2, 0x7A});
}

enum class Rows
{
    AsStored,
    UpsideDown
};

// Mean colours of a grid of cells over the whole window against the same cells of a picture file
// scaled to the window (its rows as stored, or bottom row first, as the outro blits its covers):
// the largest difference of a cell's mean in any channel.
int LargestCellDifference(const WindowShot& shot, const std::string& file, Rows rows = Rows::AsStored)
{
    GdkPixbuf* source = shot.Empty() ? nullptr : gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    if (!source)
        return 255;
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(source, shot.width, shot.height, GDK_INTERP_BILINEAR);
    g_object_unref(source);
    if (rows == Rows::UpsideDown)
    {
        GdkPixbuf* flipped = gdk_pixbuf_flip(scaled, FALSE);
        g_object_unref(scaled);
        scaled = flipped;
    }
    const int stride = gdk_pixbuf_get_rowstride(scaled), channels = gdk_pixbuf_get_n_channels(scaled);
    const guchar* pixels = gdk_pixbuf_get_pixels(scaled);
    constexpr int kCells = 8;
    int largest = 0;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx)
        {
            long sum[2][3] = {};
            const int x0 = cx * shot.width / kCells, x1 = (cx + 1) * shot.width / kCells;
            const int y0 = cy * shot.height / kCells, y1 = (cy + 1) * shot.height / kCells;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                {
                    const Rgb c = ColourAt(shot, x, y);
                    const guchar* s = pixels + y * stride + x * channels;
                    sum[0][0] += c.r, sum[0][1] += c.g, sum[0][2] += c.b;
                    sum[1][0] += s[0], sum[1][1] += s[1], sum[1][2] += s[2];
                }
            const long n = long(x1 - x0) * (y1 - y0);
            for (int k = 0; k < 3; ++k)
                largest = std::max(largest, int(std::labs(sum[0][k] - sum[1][k]) / n));
        }
    g_object_unref(scaled);
    return largest;
}

std::string SampleFile(const std::string& name)
{
    return std::string(ZV_SOURCE_DIR "/data/") + name;
}

size_t FileSize(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

// The root mean square of the 16-bit samples of bytes [from, from + count) of a file.
double Rms(const std::string& path, size_t from, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    const size_t samples = size_t(in.gcount()) / 2;
    double sum = 0;
    for (size_t i = 0; i < samples; ++i)
    {
        const int16_t v = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
        sum += double(v) * v;
    }
    return samples ? std::sqrt(sum / double(samples)) : 0.0;
}

// Waits for `count` more bytes of the disk driver's output after `from`; their loudness, or -1.
double NextSound(const std::string& path, size_t from, size_t count)
{
    if (!OrvelSession::WaitFor([&] { return FileSize(path) >= from + count; }))
        return -1.0;
    return Rms(path, from, count);
}

// The value of a STRING key of a sample script ("Key" "STRING" <"value">), empty when absent.
std::string ScriptString(const std::string& script, const std::string& key)
{
    const std::string text = ReadFileBytes(SampleFile(script));
    const std::string head = "\"" + key + "\" \"STRING\" <\"";
    const size_t at = text.find(head);
    if (at == std::string::npos)
        return {};
    const size_t from = at + head.size();
    const size_t to = text.find("\">", from);
    return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

// What the outro loads and the sample does not hold yet: its covers, its module, and a material
// script beside each of its seven scenes. Empty when everything is there.
std::string MissingOutroData()
{
    std::string missing;
    for (const char* file : {"textures/last_cover.png", "textures/endcover.jpg", "sound/outro.xm"})
        if (!std::filesystem::exists(SampleFile(file)))
            missing += std::string(" data/") + file;
    for (const char* folder : {"lezak1", "lezak2", "lezak3", "lezak4", "dno", "pois", "end"})
    {
        bool material = false;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(SampleFile("scenes/") + folder, error))
            material = material || entry.path().extension() == ".mat";
        if (!material)
            missing += std::string(" a material script in data/scenes/") + folder;
    }
    return missing;
}

// A person typing 60 words a minute (300 keys) presses a key every 200 ms.
constexpr int kPersonMsPerKey = 200;

class ReadingEndToEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A pointer idle after 100 ms leaves the selection to the keys (the first link of a new
        // page is lit); short fades keep the run short.
        orvel.setup.Setup.MouseFadeTime = 100;
        orvel.setup.Setup.AlphaFadeTime = 250;
    }

    // Starts the program, through the intro when it is on; false when the magazine's window
    // never appeared.
    bool Launch(const char* audioDriver = "dummy")
    {
        if (!orvel.Start(audioDriver))
        {
            ADD_FAILURE() << "the setup dialog never appeared\n" << orvel.Output();
            return false;
        }
        if (orvel.setup.Setup.PlayIntroOutro && !orvel.SkipIntro())
            ADD_FAILURE() << "the intro's window never appeared or never closed\n" << orvel.Output();
        if (orvel.WaitForMagazine().empty())
        {
            ADD_FAILURE() << "the magazine's window never appeared\n" << orvel.Output();
            return false;
        }
        return true;
    }

    // Starts the program and waits for the index to stand still on screen, the pointer parked
    // beside the text area, off every link.
    WindowShot Open(const char* audioDriver = "dummy")
    {
        if (!Launch(audioDriver))
            return {};
        orvel.MoveMouse(790, 300);
        return Still("index");
    }

    // The still picture after the last input, saved as step `name`.
    WindowShot Still(const std::string& name, std::initializer_list<Box> boxes = kReading)
    {
        const WindowShot p = WaitForStill(orvel, boxes);
        EXPECT_FALSE(p.Empty()) << "the picture never settled at step " << name;
        Keep(name);
        return p;
    }

    void Keep(const std::string& name)
    {
        if (const char* folder = std::getenv("ORVEL_E2E_SHOTS"))
        {
            mkdir(folder, 0755);
            orvel.SaveWindow(std::string(folder) + "/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name +
                             ".png");
        }
    }

    // F1, then `word` typed one key every `msPerKey` ms from the moment F1 is down, and Return:
    // the result article `name` opens, asking for the whole word.
    void SearchRightAway(const std::string& word, int msPerKey, const std::string& name)
    {
        orvel.Key("F1");
        ASSERT_TRUE(orvel.Type(word, msPerKey));
        const size_t mark = orvel.Log().size();
        orvel.Key("Return");
        ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [SETemp/" + name + "]", mark))
            << orvel.Log();
        ExpectOnlyVolleyFound(name, word);
    }

    // The search result file `name` asked for `word` and links the volleyball article alone.
    void ExpectOnlyVolleyFound(const std::string& name, const std::string& word)
    {
        const std::string result = ReadFileBytes(orvel.Dir().File("data/Orvel/arts/SETemp/" + name));
        EXPECT_NE(std::string::npos, result.find("Searched for: <#FONT:[COLOR:0xFFFF0000]#>[" + word + "]"))
            << result;
        EXPECT_NE(std::string::npos, result.find("[ACTION:<ART:volley.art>]")) << result;
        EXPECT_EQ(result.find("<#LINK:"), result.rfind("<#LINK:")) << "more than one article found\n"
                                                                   << result;
    }

    // Escape leaves the magazine (without the outro the run ends at once).
    void Leave()
    {
        orvel.Key("Escape");
        EXPECT_EQ("", orvel.WaitForCleanEnd());
    }

    OrvelSession orvel;
};

TEST_F(ReadingEndToEnd, TheIndexArticleShowsInThePanel)
{
    const WindowShot index = Open();
    ASSERT_FALSE(index.Empty());
    ASSERT_EQ(800, index.width);
    ASSERT_EQ(600, index.height);
    EXPECT_NE(std::string::npos, orvel.Log().find("Parsing article [index.art]"));

    // The title strip holds a line of text; the text area the gold heading, the blue rule below
    // it (0xFF5F7FA0, 620 of 640 units wide), the lit first link in yellow (0xFFFFFF00) and body
    // text; its lower right corner, beside the short lines, is the panel's dark background.
    EXPECT_GT(CountBright(index, kTitle), 150);
    EXPECT_GT(IndexHeading(index), 300);
    EXPECT_GT(CountNear(index, {40, 115, 700, 30}, {0x5F, 0x7F, 0xA0}, 24), 500);
    EXPECT_GT(CountNear(index, {40, 230, 700, 40}, {0xFF, 0xFF, 0x00}, 60), 100);
    EXPECT_GT(CountBright(index, {40, 140, 700, 100}), 3000);
    EXPECT_EQ(0, CountBright(index, {560, 420, 170, 80}));
    // The scroll bar: its picture in its 16x32 box, nothing below it.
    EXPECT_GT(CountBright(index, {752, 56, 16, 32}), 100);
    EXPECT_EQ(0, CountBright(index, {752, 100, 16, 400}));
    Leave();
}

TEST_F(ReadingEndToEnd, KeysPageThroughAnArticleFollowALinkAndBackReturnsToTheSamePlace)
{
    const WindowShot top = Open();
    ASSERT_FALSE(top.Empty());

    // Page down ("KeyPgDown"): the rest of the index; the scroll bar's picture slides.
    orvel.Key("Next");
    const WindowShot second = Still("page_down");
    EXPECT_GT(Differing(top, second, kPage), 20000);
    EXPECT_EQ(0, IndexHeading(second));
    EXPECT_GT(Differing(top, second, kScrollBar), 50);

    // Page up: the first page again, its last link lit instead of its first; paging is exact
    // from then on, down and up again give the same two pictures.
    orvel.Key("Prior");
    const WindowShot back = Still("page_up");
    EXPECT_GT(IndexHeading(back), 300);
    EXPECT_LT(Differing(top, back, kPage), Differing(top, second, kPage) / 5);
    orvel.Key("Next");
    EXPECT_EQ(0, Differing(second, Still("page_down_again"), kReading));
    orvel.Key("Prior");
    EXPECT_EQ(0, Differing(back, Still("page_up_again"), kReading));

    // Enter follows the lit link, the first of the second page ("Typefaces").
    orvel.Key("Next");
    const WindowShot before = Still("before_following");
    const size_t mark = orvel.Log().size();
    orvel.Key("Return");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [typefaces.art]", mark)) << orvel.Log();
    const WindowShot target = Still("followed");
    EXPECT_GT(Differing(before, target, kPage), 20000);
    EXPECT_GT(Differing(before, target, kTitle), 200);

    // Backspace ("KeyPopArticle") reopens the index on its second page with the same link lit.
    orvel.Key("BackSpace");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [index.art]", mark)) << orvel.Log();
    const WindowShot returned = WaitForSame(orvel, before);
    Keep("back");
    EXPECT_EQ(0, Differing(before, returned, kReading));
    Leave();
}

// An article that went missing from the issue: following its link tells the reader in the search
// box and keeps the page (the index's title and first page stay), and the magazine reads on.
TEST_F(ReadingEndToEnd, ALinkToAMissingArticleKeepsThePageAndTheMagazineGoesOn)
{
    const WindowShot index = Open();
    ASSERT_FALSE(index.Empty());
    ASSERT_TRUE(std::filesystem::remove(orvel.Dir().File("data/Orvel/arts/guide.art")));
    const size_t mark = orvel.Log().size();
    orvel.Key("Return"); // the lit first link: the reader's guide
    ASSERT_NE(std::string::npos,
              orvel.WaitForLog("WARNING::Article [guide.art] is missing, the page stays !", mark))
        << orvel.Log();
    ASSERT_TRUE(orvel.WaitForFrames(2));
    Keep("notice");
    EXPECT_EQ(0, Differing(index, WindowShot::Of(orvel), {kTitle}));
    // Two steps of "KeyNextLink" (the guide's second link, then the editorial) and Enter.
    for (const char* key : {"Right", "Right", "Return"})
    {
        orvel.Key(key);
        ASSERT_TRUE(orvel.WaitForFrames(2));
    }
    EXPECT_NE(std::string::npos, orvel.WaitForLog("Parsing article [editorial.art]", mark)) << orvel.Log();
    EXPECT_EQ(std::string::npos, orvel.Log().find("Parsing article [guide.art]", mark));
    Leave();
}

// A picture link that leaves the data folder and a music link to a file the issue does
// not hold (with sound on, where the back-end would end the run on it): each tells the reader and
// keeps the page, and the magazine reads on to a clean end.
TEST_F(ReadingEndToEnd, BrokenPictureAndMusicLinksKeepThePageAndTheMagazineGoesOn)
{
    orvel.setup.Setup.SoundSupport = 1;
    ASSERT_FALSE(Open().Empty());
    std::ofstream(orvel.Dir().File("data/Orvel/arts/guide.art"))
        << "<#LINK:[ACTION:<PIX:../../../../../../etc/hostname>]#>picture<#ENDL:#>\n"
        << "<#LINK:[ACTION:<MSX:missing.xm>]#>music<#ENDL:#>\n";
    size_t mark = orvel.Log().size();
    orvel.Key("Return"); // the lit first link: the reader's guide
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [guide.art]", mark)) << orvel.Log();
    const WindowShot guide = Still("guide");
    for (const char* link : {"Picture [../../../../../../etc/hostname]", "Music [missing.xm]"})
    {
        mark = orvel.Log().size();
        orvel.Key("Return");
        ASSERT_NE(std::string::npos,
                  orvel.WaitForLog(std::string("WARNING::") + link + " is missing, the page stays !", mark))
            << orvel.Log();
        ASSERT_TRUE(orvel.WaitForFrames(2));
        EXPECT_EQ(0, Differing(guide, WindowShot::Of(orvel), {kTitle}));
        orvel.Key("Right"); // "KeyNextLink"
        ASSERT_TRUE(orvel.WaitForFrames(2));
    }
    Leave();
}

TEST_F(ReadingEndToEnd, MusicPlaysOnTheDiskAudioDriverAndTheNextTrackKeyChangesTheTrack)
{
    // The BASS layer plays at 44100 Hz in 16-bit stereo: one second is 176400 bytes.
    constexpr size_t kSecond = 176400;
    constexpr double kQuiet = 100.0; // far below any of the sample's tracks
    orvel.setup.Setup.SoundSupport = 1;
    orvel.setup.Setup.UseBass = 1;
    const std::string audio = orvel.Dir().File("audio.raw");
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    const WindowShot index = Open("disk");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_FALSE(index.Empty());

    // The back-end logs every file it starts; the engine starts one only when the name changes.
    const std::string first = ScriptString("Orvel/msx.script", "MusicNumber_0");
    const std::string second = ScriptString("Orvel/msx.script", "MusicNumber_1");
    ASSERT_FALSE(first.empty() || second.empty() || first == second);
    ASSERT_NE(std::string::npos, orvel.WaitForLog("BASS::Play [data/sound/" + first + "]")) << orvel.Log();
    EXPECT_GT(NextSound(audio, FileSize(audio), kSecond), kQuiet);

    // F8 ("KeyNextMusic"): the second track of msx.script, and it sounds.
    size_t mark = orvel.Log().size();
    orvel.Key("F8");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("BASS::Play [data/sound/" + second + "]", mark))
        << orvel.Log();
    EXPECT_GT(NextSound(audio, FileSize(audio), kSecond), kQuiet);

    // F5 pauses: the output goes on, silent; F6 resumes the same track, which sounds again.
    orvel.Key("F5");
    EXPECT_TRUE(OrvelSession::WaitFor(
        [&]
        {
            const size_t size = FileSize(audio);
            return size >= kSecond && Rms(audio, size - kSecond, kSecond) == 0.0;
        }))
        << "the paused music never fell silent";
    mark = orvel.Log().size();
    orvel.Key("F6");
    EXPECT_TRUE(OrvelSession::WaitFor(
        [&]
        {
            const size_t size = FileSize(audio);
            return Rms(audio, size - size % 4 - 4096, 4096) > kQuiet;
        }))
        << "the resumed music stayed silent";
    EXPECT_EQ(std::string::npos, orvel.Log().find("BASS::Play", mark));
    Keep("music");
    Leave();
}

TEST_F(ReadingEndToEnd, TheSearchBoxFindsAWordAndItsResultOpensTheArticle)
{
    const WindowShot index = Open();
    ASSERT_FALSE(index.Empty());

    // F1 ("KeySearchEngine"): the box fades in over the page (the cursor blinks in its text
    // window, 168..632 x 284..340, which is left out of the comparison).
    const std::initializer_list<Box> aroundTheQuery = {kTitle, {40, 56, 700, 228}, {40, 340, 700, 172}};
    orvel.Key("F1");
    const WindowShot box = Still("search_box", aroundTheQuery);
    EXPECT_GT(Differing(index, box, {144, 236, 512, 48}), 10000);

    // "sport" is a keyword of the volleyball article alone; typed at a person's speed.
    ASSERT_TRUE(orvel.Type("sport", kPersonMsPerKey));
    EXPECT_TRUE(OrvelSession::WaitFor(
        [&] {
            return CountBright(WindowShot::Of(orvel), {168, 284, 200, 56}) > 300;
        }));
    Keep("typed");
    const size_t mark = orvel.Log().size();
    orvel.Key("Return");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [SETemp/0_SRES.TMP]", mark))
        << orvel.Log();
    ExpectOnlyVolleyFound("0_SRES.TMP", "sport");

    // The result list, its one link lit; Enter opens the article, Backspace comes back to the list.
    const WindowShot list = Still("result_list");
    EXPECT_GT(Differing(index, list, kPage), 10000);
    EXPECT_GT(CountBright(list, kPage), 1000);
    orvel.Key("Return");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [volley.art]", mark)) << orvel.Log();
    const WindowShot volley = Still("result_opened");
    EXPECT_GT(Differing(list, volley, kPage), 10000);
    orvel.Key("BackSpace");
    EXPECT_EQ(0, Differing(list, WaitForSame(orvel, list), kReading));
    Keep("back_to_the_list");

    // Again from the list at twice a person's speed.
    SearchRightAway("sport", kPersonMsPerKey / 2, "1_SRES.TMP");
    Leave();
}

TEST_F(ReadingEndToEnd, AWordTypedFiveMillisecondsAKeyIsSearchedWhole)
{
    ASSERT_FALSE(Open().Empty());
    SearchRightAway("volleyball", 5, "0_SRES.TMP");
    Leave();
}

TEST_F(ReadingEndToEnd, AClickBesideEveryButtonDoesNotFireTheExitButtonHoveredLater)
{
    ASSERT_FALSE(Open().Empty());
    // A click right of the scroll bar, on nothing; then the pointer rests on the exit button
    // (panel 0's button_exit.png at 360, 548, 32 x 32): it lights up and the magazine stays.
    orvel.Click(790, 300);
    orvel.MoveMouse(376, 564);
    ASSERT_TRUE(orvel.WaitForFrames(5)) << "the magazine stopped drawing\n" << orvel.Log();
    EXPECT_EQ(std::string::npos, orvel.Log().find("Destroying mag engine."));
    Keep("exit_hovered");
    Leave();
}

TEST_F(ReadingEndToEnd, APictureLinkOpensTheViewerAndARightClickClosesIt)
{
    ASSERT_FALSE(Open().Empty());
    // The fourth link of the index is the gallery: three steps of "KeyNextLink", then Enter.
    for (int i = 0; i < 3; ++i)
        orvel.Key("Right");
    const size_t mark = orvel.Log().size();
    orvel.Key("Return");
    ASSERT_NE(std::string::npos, orvel.WaitForLog("Parsing article [gallery.art]", mark)) << orvel.Log();
    // The gallery's animations play below its row of thumbnails: only the top is compared.
    const std::initializer_list<Box> thumbnails = {kTitle, {40, 56, 700, 180}};
    const WindowShot gallery = Still("gallery", thumbnails);

    // Its first link, lit, is the aurora's thumbnail ("PIX:Orvel/gallery/aurora.png"): the
    // viewer fades in and covers the window with the picture.
    orvel.Key("Return");
    const std::string aurora = SampleFile("textures/Orvel/gallery/aurora.png");
    EXPECT_TRUE(
        OrvelSession::WaitFor([&] { return LargestCellDifference(WindowShot::Of(orvel), aurora) < 24; }))
        << "the picture never covered the window";
    Keep("viewer");

    // A right click beside every link closes it: the gallery as it was.
    orvel.Click(790, 300, 3);
    EXPECT_EQ(0, Differing(gallery, WaitForSame(orvel, gallery, thumbnails), thumbnails));
    Keep("viewer_closed");
    Leave();
}

bool ShowsCover(const WindowShot& shot, const char* file)
{
    return LargestCellDifference(shot, SampleFile(file), Rows::UpsideDown) < 24;
}

// With intro and outro on: the intro's window first (Escape ends it), the cover, the magazine;
// Escape there starts the outro, which plays its scenes and ends on its two covers by itself.
class OutroEndToEnd : public ReadingEndToEnd
{
  protected:
    void SetUp() override
    {
        ReadingEndToEnd::SetUp();
        const std::string missing = MissingOutroData();
        if (!missing.empty())
            GTEST_SKIP() << "the sample has no outro yet, missing:" << missing;
        orvel.setup.Setup.PlayIntroOutro = 1;
    }

    // Starts the run and leaves the magazine once the index is on screen; the outro's first
    // picture, which is no longer the magazine's.
    WindowShot StartTheOutro()
    {
        if (!Launch())
            return {};
        // The cover stands for five seconds before the magazine.
        EXPECT_TRUE(OrvelSession::WaitFor(
            [&] {
                return LargestCellDifference(WindowShot::Of(orvel), SampleFile("textures/pellan_cover.png")) <
                       24;
            }))
            << "the cover never showed";
        Keep("cover");
        orvel.MoveMouse(790, 300);
        EXPECT_TRUE(OrvelSession::WaitFor([&] { return IndexHeading(WindowShot::Of(orvel)) > 300; }))
            << "the index never showed";
        const WindowShot index = Still("index");
        orvel.Key("Escape");
        WindowShot outro;
        EXPECT_TRUE(OrvelSession::WaitFor(
            [&]
            {
                outro = WindowShot::Of(orvel);
                return !outro.Empty() && IndexHeading(outro) == 0 && Differing(index, outro, kPage) > 100000;
            }))
            << "the outro never showed";
        Keep("outro");
        return outro;
    }
};

TEST_F(OutroEndToEnd, EscapeLeavesThroughTheOutroWhichEndsOnItsCovers)
{
    ASSERT_FALSE(StartTheOutro().Empty());
    // After the seven scenes the end cover fills the window, then the last cover fades in over it.
    EXPECT_TRUE(
        OrvelSession::WaitFor([&] { return ShowsCover(WindowShot::Of(orvel), "textures/endcover.jpg"); }))
        << "the end cover never showed";
    Keep("end_cover");
    EXPECT_TRUE(
        OrvelSession::WaitFor([&] { return ShowsCover(WindowShot::Of(orvel), "textures/last_cover.png"); }))
        << "the last cover never showed";
    Keep("last_cover");
    EXPECT_EQ("", orvel.WaitForCleanEnd());
}

TEST_F(OutroEndToEnd, EscapeDuringTheOutroEndsTheRunAtOnce)
{
    ASSERT_FALSE(StartTheOutro().Empty());
    orvel.Key("Escape");
    // Watched until the window goes: the covers that follow the scenes never show.
    bool cover = false;
    EXPECT_TRUE(OrvelSession::WaitFor(
        [&]
        {
            const WindowShot now = WindowShot::Of(orvel);
            cover = cover || ShowsCover(now, "textures/endcover.jpg");
            return now.Empty();
        }))
        << "the window stayed";
    EXPECT_FALSE(cover) << "the outro went on to its end cover";
    EXPECT_EQ("", orvel.WaitForCleanEnd());
}

} // namespace
