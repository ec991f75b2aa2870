// Tracks read from scene-script blocks: every field, the optional keys, a key table shorter than
// its count, and the refused blocks.
#include "SPLINESLIB/spline1d.h"
#include "SPLINESLIB/spline3d.h"
#include "SPLINESLIB/spline4d.h"
#include "support/fatal_trap.h"
#include "support/temp_dir.h"
#include "tools/script_writer/script_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int TOKEN = 0x0FFFFFF6;

struct TrackBlock
{
    int splineType = 3;
    int interType = 1;
    int numKeys = 2;
    int dataKeys = 2; // key records written into the DATA key
    bool loop = true;
};

std::string Script(const TrackBlock& b, const char* dataKey = "Keys3D")
{
    c_SCRIPT_WRITER w;
    w.EnterBlock(TOKEN);
    w.AddInt("SplineType", b.splineType);
    w.AddInt("InterType", b.interType);
    w.AddInt("NumOfKeys", b.numKeys);
    std::string keys;
    for (int i = 0; i < b.dataKeys; ++i)
    {
        s_SPLINE3D_KEY k{10.0f * (1 - i), 0, 0, 0, 0, 0, c_VECTOR((float)i, 2, 3, 1)};
        keys.append(reinterpret_cast<const char*>(&k), sizeof k);
    }
    w.AddData(dataKey, keys.data(), keys.size());
    if (b.loop)
        w.AddBool("LoopFlag", 1);
    w.LeaveBlock();
    return w.Binary();
}

class SplineLoadTest : public testing::Test
{
  protected:
    std::unique_ptr<c_SCRIPT_PARSER> Open(const std::string& bytes)
    {
        const std::string path = dir.Write("track" + std::to_string(++count) + ".bin", bytes);
        return std::make_unique<c_SCRIPT_PARSER>(path.c_str(), PARSER_READ, PARSER_BINARY);
    }
    TempDir dir;
    int count = 0;
};

TEST_F(SplineLoadTest, ReadsTheBlockAndLeavesIt)
{
    auto p = Open(Script(TrackBlock{}));
    c_SPLINE3D s;
    s.Load(p.get(), TOKEN);
    EXPECT_EQ(1, s.InterType);
    EXPECT_EQ(2, s.NumOfKeys);
    EXPECT_EQ(1, s.LoopFlag);
    EXPECT_EQ(0, s.RepeatFlag);
    EXPECT_EQ(-1.0f, s.lastTime); // loading leaves the cache alone
    s.Finalize();
    EXPECT_EQ(0.0f, s.keys[0].time); // sorted
    EXPECT_EQ(1.0f, s.keys[0].value.x);
    EXPECT_EQ(1, p->HasBlock(TOKEN)); // back in the parent block
}

TEST_F(SplineLoadTest, RefusedBlocks)
{
    struct Case
    {
        const char* name;
        TrackBlock block;
        std::string message;
    };
    TrackBlock wrongType, badInter, huge;
    wrongType.splineType = 1;
    badInter.interType = 5;
    huge.numKeys = 2000000000;
    const Case cases[] = {
        {"wrong type", wrongType, "Wrong spline type -- cannot load !"},
        {"interpolation 5", badInter, "Unknown interpolation type !"},
        {"more keys than the file holds", huge, "Spline key count [2000000000] is more than [*] can hold !"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = Script(c.block);
        const std::string path = dir.Path() + "/track" + std::to_string(count + 1) + ".bin";
        auto p = Open(bytes);
        const size_t star = c.message.find('*');
        const std::string message = star == std::string::npos
                                        ? c.message
                                        : c.message.substr(0, star) + path + c.message.substr(star + 1);
        c_SPLINE3D s;
        EXPECT_FATAL(s.Load(p.get(), TOKEN), message);
    }
    auto p = Open(Script(TrackBlock{}));
    c_SPLINE3D s;
    EXPECT_FATAL(s.Load(p.get(), TOKEN + 1), "While reading [" + dir.File("track4.bin") + "] !");
    s.InterType = 4;
    s.Finalize();
    EXPECT_FATAL(s.Load(p.get(), TOKEN), "Spline is finalized -- cannot preload !");
    c_SPLINE1D one;
    EXPECT_FATAL(one.Load(p.get(), TOKEN), "Wrong spline type -- cannot load !");
}

// A DATA value shorter than the key count fills its own length; the keys past it stay zero.
TEST_F(SplineLoadTest, AShortKeyTableFillsOnlyItsOwnLength)
{
    TrackBlock b;
    b.numKeys = 4;
    b.dataKeys = 2;
    b.loop = false;
    auto p = Open(Script(b));
    c_SPLINE3D s;
    s.Load(p.get(), TOKEN);
    ASSERT_EQ(4, s.NumOfKeys);
    EXPECT_EQ(10.0f, s.keys[0].time);
    EXPECT_EQ(1.0f, s.keys[1].value.x);
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ(0.0f, s.keys[i].time) << i;
        EXPECT_EQ(0.0f, s.keys[i].value.y) << i;
        EXPECT_EQ(0.0f, s.keys[i].value.w) << i;
    }
    s.Finalize(); // by time, equal times in file order: the file's key at 0, the zero keys, 10
    EXPECT_EQ(1.0f, s.keys[0].value.x);
    EXPECT_EQ(0.0f, s.keys[1].value.y);
    EXPECT_EQ(10.0f, s.keys[3].time);
    EXPECT_EQ(2.0f, s.GetKey(10.0f).y);
}

// Keys past a short DATA value are zero and take no bytes of the file, so every track of a file
// could claim the whole file: the key arrays of all its tracks together are held to its size, and
// a file of many such tracks ends at the first track past it (not a table per track of the size of
// the file, which grows with the square of the file).
TEST_F(SplineLoadTest, TheTracksOfAFileShareItsSize)
{
    const int tracks = 200;
    c_SCRIPT_WRITER w;
    for (int t = 0; t < tracks; ++t)
    {
        w.EnterBlock(TOKEN + t);
        w.AddInt("SplineType", 3);
        w.AddInt("InterType", 4);
        w.AddInt("NumOfKeys", 100);
        w.AddData("Keys3D", "", 0);
        w.LeaveBlock();
    }
    const std::string bytes = w.Binary();
    const int fit = int(bytes.size() / (100 * sizeof(s_SPLINE3D_KEY))); // tracks the file holds
    ASSERT_LT(fit, tracks);
    auto p = Open(bytes);
    std::vector<std::unique_ptr<c_SPLINE3D>> loaded;
    for (int t = 0; t < fit; ++t)
    {
        loaded.push_back(std::make_unique<c_SPLINE3D>());
        loaded.back()->Load(p.get(), TOKEN + t);
    }
    c_SPLINE3D past;
    EXPECT_FATAL(past.Load(p.get(), TOKEN + fit),
                 "Spline key count [100] is more than [" + dir.File("track1.bin") + "] can hold !");
}

TEST_F(SplineLoadTest, NoKeysNeedsNoData)
{
    c_SCRIPT_WRITER w;
    w.EnterBlock(TOKEN);
    w.AddInt("SplineType", 4);
    w.AddInt("InterType", 4);
    w.LeaveBlock();
    auto p = Open(w.Binary());
    c_SPLINE4D s;
    s.Load(p.get(), TOKEN);
    s.Finalize();
    EXPECT_EQ(0, s.NumOfKeys);
    EXPECT_EQ(1.0f, s.GetKey(3.0f).w);
}
} // namespace
