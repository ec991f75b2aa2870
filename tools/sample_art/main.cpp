// sample_art <root>: writes the sample issue's pictures below <root> and lists them.
#include "sample_art.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Takes the pictures that zvSampleArtFiles makes in memory and writes them one by one below the
// given root, making folders as needed and ending with code 1 at the first failure.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sample_art <root of the tree>\n");
        return 2;
    }
    for (const c_ART_FILE& f : zvSampleArtFiles())
    {
        const std::filesystem::path path = std::filesystem::path(argv[1]) / f.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()),
                  static_cast<std::streamsize>(f.bytes.size()));
        // This catches a file that did not open as well, since writing to a failed stream leaves
        // it failed.
        if (!out)
        {
            std::fprintf(stderr, "sample_art: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%8zu  %s\n", f.bytes.size(), f.path.c_str());
    }
    return 0;
}
