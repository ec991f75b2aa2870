// sound_gen: writes the magazine's generated sound data below a folder.
//   sound_gen OUTDIR            writes every shipped file under OUTDIR (OUTDIR/data/...)
//   sound_gen --list            prints what it would write
//   sound_gen --fixture NAME OUT   writes one test fixture: "mp3" (a 2 s stereo tone at 44,100 Hz,
//                                  440 Hz left and 660 Hz right, as a 128 kb/s MP3)
//   sound_gen --fuzz-seeds DIR     writes the seeds of the mixer's fuzz target (a kind byte, then
//                                  the file: 0 module, 1 WAV stream, 3 sample)
// Every run prints each file with its size.
#include "mp3_writer.h"
#include "sound_gen.h"
#include "synth.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s %zu bytes\n", path.string().c_str(), bytes.size());
    return static_cast<bool>(out);
}

std::vector<uint8_t> Mp3Fixture()
{
    c_SYNTH_BUFFER left{44100, {}}, right{44100, {}};
    left.Tone(0.0, 2.0, 440.0, 440.0, 0.7, 0.0, 0.2);
    right.Tone(0.0, 2.0, 660.0, 660.0, 0.7, 0.0, 0.2);
    std::vector<int16_t> l = left.ToPcm16(), r = right.ToPcm16(), both(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i)
    {
        both[2 * i] = l[i];
        both[2 * i + 1] = r[i];
    }
    return Mp3Write(both, 2, 128);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
    {
        for (const c_GEN_FILE& f : zvGenShippedFiles())
            std::printf("%s %zu bytes\n", f.path.c_str(), f.bytes.size());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--fixture") == 0 && std::strcmp(argv[2], "mp3") == 0)
        return WriteFile(argv[3], Mp3Fixture()) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--fuzz-seeds") == 0)
    {
        auto seed = [](uint8_t kind, std::vector<uint8_t> bytes)
        {
            bytes.insert(bytes.begin(), kind);
            return bytes;
        };
        std::filesystem::path dir = argv[2];
        bool ok = WriteFile(dir / "module", seed(0, zvGenOneVoiceModule(2, true)));
        ok = WriteFile(dir / "wav_stream", seed(1, zvGenSquareWav(22050, 300.0, 0.02))) && ok;
        ok = WriteFile(dir / "sample", seed(3, zvGenSquareWav(11025, 300.0, 0.02))) && ok;
        return ok ? 0 : 1;
    }
    if (argc == 2 && argv[1][0] != '-')
    {
        bool ok = true;
        for (const c_GEN_FILE& f : zvGenShippedFiles())
            ok = WriteFile(std::filesystem::path(argv[1]) / f.path, f.bytes) && ok;
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: sound_gen OUTDIR | --list | --fixture mp3 OUT.mp3 | --fuzz-seeds DIR\n");
    return 2;
}
