// Differential test of the parser's lookups: every script of a fixed corpus (the fuzz seeds, the
// generated scripts below, and deterministic mutations of both: cuts and byte changes) is walked
// with every getter, HasBlock and EnterBlock, and the transcript of results, values, log lines and
// fatal errors is compared with the one recorded from the reader before it kept files in memory
// (tests/PARSER/data/differential.txt: one hash per script). A change of behaviour on any input,
// malformed ones included, shows as a mismatch naming the input.
//
// Recording: ZV_PARSER_DIFF_RECORD=<file> writes the hashes of the current reader to <file>;
// ZV_PARSER_DIFF_EXTRA=<folder> adds every file of the folder (a fuzz corpus, say) in both forms,
// so two builds' recordings can be compared over it.
#include "PARSER/script_parser.h"
#include "tools/script_writer/script_writer.h"

#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/recorded_transcripts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct s_INPUT
{
    std::string name;
    std::string bytes;
    int format;
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Scripts that exercise what the seeds do not: repeated names, keys of another type before the
// right one, deep nesting, repeated tokens, empty blocks, long strings, every type at every level.
void BuildRich(c_SCRIPT_WRITER& w)
{
    c_MATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = (float)i * 0.5f - 3.0f;
    w.AddInt("k", 7);
    w.AddFloat("k", 2.5f);
    w.AddInt("a", 0x7FFFFFFF);
    w.AddString("s", "x\\y\"z{}//\t");
    w.AddVector("v", c_VECTOR(-1.0f, 1e-7f, 3.4e38f, 0.1f));
    for (int b = 0; b < 5; ++b)
    {
        w.EnterBlock(b % 3);
        w.AddBool("a", b);
        w.AddFloat("f", 1.0f / (float)(b + 3));
        w.AddMatrix("m", m);
        w.AddData("d", "\x01\x02\xFE\xFF\x00\x10", (size_t)(b + 1));
        w.AddString("Name", std::string((size_t)(b * 300), 'q'));
        w.EnterBlock(b);
        w.AddInt("k", -b);
        w.EnterBlock(1);
        w.AddInt("k", b * 100);
        w.AddVector("v", c_VECTOR((float)b, 2, 3, 4));
        w.LeaveBlock();
        w.LeaveBlock();
        w.EnterBlock(2);
        w.LeaveBlock();
        w.AddInt("late", b);
        w.LeaveBlock();
    }
    w.AddInt("after", 3);
}

// Hand-written text scripts: comments, escapes, touching and spaced braces, odd number texts.
const char* const TEXT_CASES[] = {
    "// c\n{\n \"__TokenID__\" \"INT\" <\"-1\">\n \"k\" \"INT\" <\"0x1F\"> // x\n \"a\" \"INT\" <\"010\">\n"
    " \"f\" \"FLOAT\" <\"2,5\">\n \"v\" \"VECTOR\" <\"1 \t2  3,5 -4.25\">\n}\n",
    "{\n\"__TokenID__\" \"INT\" <\"-1\">\n{\n\"__TokenID__\" \"INT\" <\"1\">\n\"k\" \"INT\" <\"5\">\n}{\n"
    "\"__TokenID__\" \"INT\" <\"2\">\n}\n{\n\"__TokenID__\" \"INT\" <\"2\">\n\"k\" \"FLOAT\" "
    "<\"1e3\">\n}\n}\n",
    "{ \"__TokenID__\" \"INT\" <\"-1\">\n \"s\" \"STRING\" <\"a\\\"b\\\\c\\nd\\{\">\n \"d\" \"DATA\" "
    "<\"0aff1\">\n"
    " \"k\" \"BOOL\" <\"5\">\n \"Name\" \"STRING\" <\"\">\n \"m_ROW0\" \"MATRIX\" <\"1 2 3 4\">\n"
    " \"m_ROW1\" \"MATRIX\" <\"5 6 7 8\">\n \"m_ROW2\" \"MATRIX\" <\"9 10 11 12\">\n"
    " \"m_ROW3\" \"MATRIX\" <\"13 14 15 16\">\n}",
    "{\r\"__TokenID__\"\t\"INT\"\t<\"-1\">\r\"k\" \"INT\" <\" 12\">\r\"a\" \"INT\" <\"+3x\">\r"
    "\"f\" \"FLOAT\" <\"-.5\">\r\"v\" \"VECTOR\" <\"1e-40 1e40 inf nan\">\r}\r",
    "junk before\n{\n\"__TokenID__\" \"INT\" <\"-1\">\n/ \"k\" \"INT\" <\"1\">\n\"a\" \"INT\"\n<\"2\">\n}\n",
};

std::vector<s_INPUT> BaseInputs()
{
    std::vector<s_INPUT> inputs;
    const std::string seeds = ZV_SOURCE_DIR "/tests/fuzz/seeds/";
    for (const char* name : {"sample.script", "touching.script"})
        inputs.push_back(
            {std::string("seed_") + name, ReadWhole(seeds + "text_script/" + name), PARSER_TEXT});
    for (const char* name : {"sample.bin", "root_only.bin"})
        inputs.push_back(
            {std::string("seed_") + name, ReadWhole(seeds + "binary_script/" + name), PARSER_BINARY});
    c_SCRIPT_WRITER rich;
    BuildRich(rich);
    inputs.push_back({"rich_text", rich.Text(), PARSER_TEXT});
    inputs.push_back({"rich_binary", rich.Binary(), PARSER_BINARY});
    int n = 0;
    for (const char* text : TEXT_CASES)
        inputs.push_back({"text_case" + std::to_string(n++), text, PARSER_TEXT});
    // Zero bytes in names and type words: a type word counts up to its first zero (a fuzz find).
    static const char zeros[] = "{\n\"__TokenID__\" \"INT\0\0x\" <\"-1\">\n\"k\" \"INT\0\" <\"5\">\n"
                                "\"a\0b\" \"INT\" <\"6\">\n\"f\" \"FLOAT\" <\"1\0x\">\n}\n";
    inputs.push_back({"text_zeros", std::string(zeros, sizeof zeros - 1), PARSER_TEXT});
    return inputs;
}

// Cuts and byte changes of every base input, from a fixed generator so the corpus never changes.
std::vector<s_INPUT> Corpus()
{
    std::vector<s_INPUT> corpus = BaseInputs();
    const size_t bases = corpus.size();
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const char interesting[] = {'{', '}', '"', '/', '\\', '\n', '<', '>', ' ', 0, 1, 2, 9, '\x7F', '\xFF'};
    for (size_t b = 0; b < bases; ++b)
    {
        const s_INPUT base = corpus[b];
        const size_t size = base.bytes.size();
        const size_t step = size / 100 + 1;
        for (size_t cut = 0; cut < size; cut += step)
            corpus.push_back(
                {base.name + "_cut" + std::to_string(cut), base.bytes.substr(0, cut), base.format});
        for (int i = 0; i < 160 && size > 0; ++i)
        {
            std::string bytes = base.bytes;
            const size_t at = next() % size;
            bytes[at] = (i & 1) ? interesting[next() % sizeof interesting] : (char)(next() & 0xFF);
            if (i % 5 == 0)
                bytes[next() % size] = (char)(next() & 0xFF);
            corpus.push_back({base.name + "_mut" + std::to_string(i), bytes, base.format});
        }
    }
    if (const char* extra = std::getenv("ZV_PARSER_DIFF_EXTRA"))
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(extra))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
        {
            const std::string name = std::filesystem::path(file).filename().string();
            corpus.push_back({"extra_text_" + name, ReadWhole(file), PARSER_TEXT});
            corpus.push_back({"extra_binary_" + name, ReadWhole(file), PARSER_BINARY});
        }
    }
    return corpus;
}

struct DebugFree
{
    void operator()(void* block) const { ZV_FREE(block); }
};

// Walks a script with every operation and writes what each returns and stores.
class c_WALKER
{
  public:
    explicit c_WALKER(std::string& out) : t(out) {}

    void Walk(c_SCRIPT_PARSER& p, int depth)
    {
        static const char* const keys[] = {"k", "a", "__TokenID__", "Name", "m", "s", "f", "v", "d", "late"};
        for (const char* key : keys)
            Getters(p, key);
        for (int i = (int)(sizeof keys / sizeof *keys) - 1; i >= 0; --i)
            Getters(p, keys[i]); // the same keys again, in the other order
        if (depth >= 4)
            return;
        for (int token : {-1, 0, 1, 2, 3, 4})
        {
            Line("has %d -> %d", token, p.HasBlock(token));
            const int entered = p.EnterBlock(token);
            Line("enter %d -> %d", token, entered);
            if (entered)
            {
                Walk(p, depth + 1);
                p.LeaveBlock();
            }
        }
    }

  private:
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        AppendLineV(t, format, args);
        va_end(args);
    }
    static uint32_t Bits(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    void Bytes(const char* what, const char* key, int result, const void* data, size_t size)
    {
        std::string hex;
        char two[3];
        for (size_t i = 0; i < size; ++i)
        {
            std::snprintf(two, sizeof two, "%02x", ((const unsigned char*)data)[i]);
            hex += two;
        }
        Line("%s %s -> %d %s", what, key, result, hex.c_str());
    }
    void Getters(c_SCRIPT_PARSER& p, const char* key)
    {
        int i = -77;
        float f = -77.0f;
        c_VECTOR v(-7, -7, -7, -7);
        c_MATRIX m;
        m.m[3] = -7.0f;
        int r = p.GetBool(key, &i, 0);
        Line("bool %s -> %d %d", key, r, i);
        r = p.GetInt(key, &i, 0);
        Line("int %s -> %d %d", key, r, i);
        r = p.GetFloat(key, &f, 0);
        Line("float %s -> %d %08x", key, r, Bits(f));
        r = p.GetVector(key, &v, 0);
        Line("vector %s -> %d %08x %08x %08x %08x", key, r, Bits(v.x), Bits(v.y), Bits(v.z), Bits(v.w));
        r = p.GetMatrix(key, &m, 0);
        Bytes("matrix", key, r, m.m, sizeof m.m);
        char s[40];
        std::memset(s, '#', sizeof s);
        r = p.GetString(key, s, sizeof s, 0);
        Bytes("string", key, r, s, sizeof s);
        unsigned char d[12];
        std::memset(d, '#', sizeof d);
        r = p.GetData(key, d, sizeof d, 0);
        Bytes("data", key, r, d, sizeof d);

        char* sa = nullptr;
        void* da = nullptr;
        std::unique_ptr<void, DebugFree> ownString, ownData;
        r = p.GetStringAlloc(key, &sa, 24, 0);
        ownString.reset(sa);
        Line("stringalloc %s -> %d %s", key, r, sa ? sa : "(null)");
        r = p.GetDataAlloc(key, &da, 6, 0);
        ownData.reset(da);
        Line("dataalloc %s -> %d %d", key, r, da ? 1 : 0);
    }

    std::string& t;
};

// The whole transcript of one input: the walk, the log lines other than opening and closing, and
// the fatal error that ended it (message with the path taken out, and the source file's name;
// line numbers are left out, they move with every edit).
std::string Transcript(const TempDir& dir, const s_INPUT& input)
{
    const std::string path = dir.Write("walk.script", input.bytes);
    std::string t;
    LogCapture log;
    {
        FatalTrap trap;
        try
        {
            c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, input.format);
            c_WALKER(t).Walk(p, 0);
        }
        catch (const ZvFatal& e)
        {
            std::string message = e.what();
            const size_t at = message.find(path);
            if (at != std::string::npos)
                message.replace(at, path.size(), "<path>");
            // The fatal path names the open script where the parser gives no message: that is
            // the fatal path's text, not a result of the lookups compared here.
            if (message == "While reading [<path>] !")
                message.clear();
            const size_t slash = e.file.find_last_of('/');
            t +=
                "FATAL [" + message + "] " + e.file.substr(slash == std::string::npos ? 0 : slash + 1) + "\n";
        }
    }
    for (const std::string& line : log.Lines())
        if (line.find("***") == std::string::npos && line.find("FATAL ERROR at") == std::string::npos)
            t += "log " + line + "\n"; // the fatal itself is above, without its line number
    return t;
}

TEST(ParserDifferential, EveryInputGivesTheRecordedTranscript)
{
    TempDir dir;
    const std::vector<s_INPUT> corpus = Corpus();
    ASSERT_GT(corpus.size(), 2500u);
    c_RECORDED_TRANSCRIPTS recorded("ZV_PARSER_DIFF_RECORD",
                                    ZV_SOURCE_DIR "/tests/PARSER/data/differential.txt");
    for (const s_INPUT& input : corpus)
        recorded.Check(input.name, Transcript(dir, input));
    recorded.Finish();
}
} // namespace
