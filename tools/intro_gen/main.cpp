// intro_gen: writes the intro's generated data below a folder.
//   intro_gen OUTDIR     writes every shipped file under OUTDIR (OUTDIR/data/intro/..., OUTDIR/Kestra.dna)
//   intro_gen --list     prints what it would write
//   intro_gen --fuzz-seeds DIR   writes the seeds of the demo engine's fuzz targets:
//                                DIR/kestra_3ds/ (the title scene) and DIR/kestra_pack/ (a small pack)
// Every run prints each file with its size.
#include "intro_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--fuzz-seeds") == 0)
    {
        std::vector<c_PACK_FILE> pack = {{"s_black.png", {}}, {"a.txt", {'a'}}};
        for (const c_PACK_FILE& f : zvIntroPackFiles())
            if (f.name == "s_black.png")
                pack[0].bytes = f.bytes;
        const std::pair<std::string, std::vector<uint8_t>> seeds[] = {
            {"kestra_3ds/rscene.3ds", TdsWrite(zvIntroRScene())},
            {"kestra_pack/small.dna", zvWritePack(pack)}};
        bool ok = true;
        for (const auto& [name, bytes] : seeds)
        {
            std::filesystem::path path = std::filesystem::path(argv[2]) / name;
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            ok = zvSaveFile(path.string(), bytes) && ok;
            std::printf("%s %zu bytes\n", path.string().c_str(), bytes.size());
        }
        return ok ? 0 : 1;
    }
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: intro_gen OUTDIR | --list | --fuzz-seeds DIR\n");
        return 2;
    }
    bool list = std::strcmp(argv[1], "--list") == 0;
    bool ok = true;
    for (const c_GEN_FILE& f : zvIntroShippedFiles())
    {
        std::printf("%s %zu bytes\n", f.path.c_str(), f.bytes.size());
        if (list)
            continue;
        std::filesystem::path path = std::filesystem::path(argv[1]) / f.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        ok = zvSaveFile(path.string(), f.bytes) && ok;
    }
    return ok ? 0 : 1;
}
