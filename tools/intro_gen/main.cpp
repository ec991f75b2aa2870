// intro_gen: writes the intro's generated data below a folder.
//   intro_gen OUTDIR     writes every shipped file under OUTDIR (OUTDIR/data/intro/..., OUTDIR/Kestra.dna)
//   intro_gen --list     prints what it would write
// Every run prints each file with its size.
#include "intro_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: intro_gen OUTDIR | --list\n");
        return 2;
    }
    bool list = std::strcmp(argv[1], "--list") == 0;
    bool ok = true;
    for (const zvGenFile& f : zvIntroShippedFiles())
    {
        std::printf("%s %zu bytes\n", f.path.c_str(), f.bytes.size());
        if (list)
            continue;
        std::filesystem::path path = std::filesystem::path(argv[1]) / f.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), (std::streamsize)f.bytes.size());
        ok = static_cast<bool>(out) && ok;
    }
    return ok ? 0 : 1;
}
