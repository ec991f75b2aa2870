// The data pack over packs written by the pack writer, and a table of broken ones: a pack is
// opened only when its directory and every entry lie inside the file.
#include "kestra_fixtures.h"
#include "kestra_local.h"

#include <cstring>

namespace
{
std::vector<c_PACK_FILE> ThreeFiles()
{
    // The sizes are 9, 0 and 7 bytes. The empty entry takes no room, so music.xm starts at offset
    // 9, right after the first file.
    return {{"h_slince.jpg", Bytes("sun bytes")}, {"empty.bin", {}}, {"music.xm", Bytes("module!")}};
}

// Writes v little-endian over four bytes that must already exist: 1000 (0x3E8) becomes E8 03 00
// 00. The broken packs below use it to patch offset (+36) and size or count (+40) of a record.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

class KestraPack : public ::testing::Test
{
  protected:
    // Runs before the members are destroyed, so the engine shuts down while the folder and the
    // recorder still exist, even after a failed ASSERT.
    void TearDown() override { KESTRA_DeInitializeKestra(); }
    InTempFolder folder;
    MessageRecorder recorder;
};
} // namespace

TEST_F(KestraPack, FindsEntriesWithoutRegardToCaseAndReadsOnlyTheirBytes)
{
    folder.WritePack(ThreeFiles());
    ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PackReadEntry("H_SLINCE.JPG", bytes));
    EXPECT_EQ(Bytes("sun bytes"), bytes);
    // The vector still holds the 9 bytes of the first read; the 7 expected here show that a read
    // replaces the contents instead of appending.
    ASSERT_TRUE(PackReadEntry("music.xm", bytes));
    EXPECT_EQ(Bytes("module!"), bytes);
    // Selector 0 gives the size and 1 the offset; another selector such as 2 gives 0 without a
    // message.
    EXPECT_EQ(9u, KESTRA_GetFileInfo(const_cast<char*>("h_slince.jpg"), 0));
    EXPECT_EQ(0u, KESTRA_GetFileInfo(const_cast<char*>("h_slince.jpg"), 1));
    EXPECT_EQ(9u, KESTRA_GetFileInfo(const_cast<char*>("music.xm"), 1));
    EXPECT_EQ(0u, KESTRA_GetFileInfo(const_cast<char*>("music.xm"), 2));
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraPack, MissingNamesAreReportedAndExtractWritesTheEntry)
{
    folder.WritePack(ThreeFiles());
    ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(PackReadEntry("nothing.png", bytes));
    // 0 is also a valid size or offset, so only the recorded message tells a missing name from an
    // empty file.
    EXPECT_EQ(0u, KESTRA_GetFileInfo(const_cast<char*>("nothing.png"), 0));
    ASSERT_EQ(2u, recorder.texts.size());
    EXPECT_EQ("File System: Can`t find file: nothing.png", recorder.texts[0]);
    EXPECT_EQ("File System: Can`t find file: nothing.png", recorder.texts[1]);

    EXPECT_EQ(1, KESTRA_ExtractFile(const_cast<char*>("music.xm")));
    EXPECT_EQ("module!", ReadFileBytes(folder.Dir().File("music.xm")));
    EXPECT_EQ(1, KESTRA_ExtractFile(const_cast<char*>("empty.bin")));
    EXPECT_TRUE(std::filesystem::exists(folder.Dir().File("empty.bin")));
    EXPECT_EQ(0u, std::filesystem::file_size(folder.Dir().File("empty.bin")));
}

TEST_F(KestraPack, AnEndOfFileRecordHidesTheEntriesAfterIt)
{
    // The data fills bytes 0 to 7 and the directory starts at 8. The trailer counts all three
    // records and b.bin's range (4 to 7) is valid, so nothing but the marker between them can hide
    // it.
    std::vector<uint8_t> pack = Bytes("AAAABBBB");
    for (const auto& r :
         {zvPackRecord("a.bin", 0, 4), zvPackRecord("EndOfFile", 0, 0), zvPackRecord("b.bin", 4, 4)})
        pack.insert(pack.end(), r.begin(), r.end());
    std::vector<uint8_t> trailer = zvPackRecord("EndOfFile", 8, 3);
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    folder.WritePack(pack);
    ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(PackReadEntry("a.bin", bytes));
    EXPECT_FALSE(PackReadEntry("b.bin", bytes));
}

TEST_F(KestraPack, NamesAreComparedWithinTheir36Bytes)
{
    // A record whose name fills all 36 bytes without a terminator.
    std::string full(36, 'n');
    std::vector<uint8_t> pack = Bytes("DATA");
    std::vector<uint8_t> r = zvPackRecord("", 0, 4);
    // Overwrites just the 36-byte name field; the offset and size behind it stay as written.
    std::memcpy(r.data(), full.data(), 36);
    pack.insert(pack.end(), r.begin(), r.end());
    std::vector<uint8_t> trailer = zvPackRecord("EndOfFile", 4, 1);
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    folder.WritePack(pack);
    ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(PackReadEntry(full.c_str(), bytes));
    // A comparison that stopped after 36 characters would accept this 37-character name, so the
    // length of the requested name has to count too.
    EXPECT_FALSE(PackReadEntry((full + "n").c_str(), bytes)) << "a longer name is another name";
    EXPECT_FALSE(PackReadEntry(full.substr(0, 35).c_str(), bytes));
}

TEST_F(KestraPack, BrokenPacksAreRefusedWhole)
{
    std::vector<uint8_t> good = zvWritePack(ThreeFiles());
    // The trailer is the last record of a pack and tells where the directory starts (+36) and how
    // many records it has (+40).
    size_t trailer = good.size() - KESTRA_PACK_RECORD;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}});
    // A record takes 44 bytes (36 for the name, two 32-bit numbers), so this tail of a good pack
    // is one byte short of a trailer.
    cases.push_back({"shorter than a record", std::vector<uint8_t>(good.end() - 43, good.end())});
    auto count = good;
    Put32(count, trailer + 40, 1000);
    cases.push_back({"count past the file", count});
    auto huge = good;
    // In 32 bits, (2^32 - 1) * 44 wraps to -44, so a directory end computed that way would land 44
    // bytes before its start and seem to lie inside the file. The check needs wider arithmetic or
    // a division.
    Put32(huge, trailer + 40, 0xFFFFFFFF);
    cases.push_back({"count of 2^32 - 1", huge});
    auto offset = good;
    Put32(offset, trailer + 36, (uint32_t)good.size() + 10);
    cases.push_back({"directory past the file", offset});
    auto entry = good;
    // Four records precede the trailer: the three files and one more, so the first entry is four
    // records back.
    Put32(entry, trailer - 4 * KESTRA_PACK_RECORD + 40, 100000); // size of the first entry
    cases.push_back({"entry past the file", entry});
    auto wrap = good;
    Put32(wrap, trailer - 4 * KESTRA_PACK_RECORD + 36, 0xFFFFFFF0); // offset + size wraps 32 bits
    cases.push_back({"entry offset that wraps", wrap});

    for (const Case& c : cases)
    {
        folder.WritePack(c.bytes);
        // The recorder outlives each case; without the clear, the count of 1 below would fail from
        // the second case on.
        recorder.texts.clear();
        EXPECT_EQ(0, KESTRA_InitializeKestra(KESTRA_INIT_PACK)) << c.what;
        ASSERT_EQ(1u, recorder.texts.size()) << c.what;
        EXPECT_EQ("File System: Can`t open data file: Kestra.dna", recorder.texts[0]);
        EXPECT_FALSE(PackIsOpen()) << c.what;
        std::vector<PACK_ENTRY> entries;
        // Parsing the same bytes directly shows that the directory check itself refuses them,
        // apart from any file access. A non-empty result means refusal.
        EXPECT_FALSE(PackParseDirectory(c.bytes.data(), c.bytes.size(), entries).empty()) << c.what;
    }
}

TEST_F(KestraPack, WithoutAPackNothingIsFoundAndTheOpenIsReported)
{
    // One failing part fails the whole call, although the timer was requested as well.
    EXPECT_EQ(0, KESTRA_InitializeKestra(KESTRA_INIT_PACK | KESTRA_INIT_TIMER));
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("File System: Can`t open data file: Kestra.dna", recorder.texts[0]);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(PackReadEntry("h_slince.jpg", bytes));
    EXPECT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_TIMER)) << "the timer alone needs no pack";
}

TEST_F(KestraPack, ShuttingDownTwiceIsSafe)
{
    folder.WritePack(ThreeFiles());
    ASSERT_EQ(1, KESTRA_InitializeKestra(KESTRA_INIT_PACK | KESTRA_INIT_TIMER));
    KESTRA_DeInitializeKestra();
    // TearDown adds a third shutdown, so every call after the first must find nothing left to
    // release.
    KESTRA_DeInitializeKestra();
    EXPECT_FALSE(PackIsOpen());
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(PackReadEntry("music.xm", bytes));
}

TEST_F(KestraPack, TheGeneratorsSaveReportsBytesThatNeverReachedTheFile)
{
    std::vector<uint8_t> pack = zvWritePack(ThreeFiles());
    std::string path = folder.Dir().File("out.dna");
    ASSERT_TRUE(zvSaveFile(path, pack));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(pack, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    // On Linux this device opens normally and fails on writing. A pack this small can sit in a
    // stream's buffer until flush or close, so success may only be reported after that step.
    EXPECT_FALSE(zvSaveFile("/dev/full", pack)) << "a full disk is a failure, not a silent short pack";
    // Here the open itself fails, since missing folders are not created.
    EXPECT_FALSE(zvSaveFile(folder.Dir().File("no/such/folder/out.dna"), pack));
}
