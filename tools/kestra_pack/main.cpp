// kestra_pack: writes a data pack from a folder.
//   kestra_pack FOLDER OUT    packs the regular files of FOLDER (sorted by name) into OUT
// Prints each packed file with its size, then the pack.
#include "pack_writer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kestra_pack FOLDER OUT\n");
        return 2;
    }
    std::vector<c_PACK_FILE> files;
    if (!zvReadPackFolder(argv[1], files))
    {
        std::fprintf(stderr, "kestra_pack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> pack = zvWritePack(files);
    if (pack.empty())
    {
        std::fprintf(stderr, "kestra_pack: a file name is longer than 35 characters\n");
        return 1;
    }
    for (const c_PACK_FILE& f : files)
        std::printf("%s %zu bytes\n", f.name.c_str(), f.bytes.size());
    if (!zvSaveFile(argv[2], pack))
    {
        std::fprintf(stderr, "kestra_pack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s %zu bytes\n", argv[2], pack.size());
    return 0;
}
