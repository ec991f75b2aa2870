// sample_setup <root>: writes the sample issue's "Orvel.cfg" into <root> through the program's own
// save code and says what it holds.
#include "sample_setup.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sample_setup <root of the tree>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + SETUP_FILE_NAME;
    const c_PROGRAM_SETUP setup = zvSampleSetup();
    if (!SaveSetup(setup, path.c_str()))
    {
        std::fprintf(stderr, "sample_setup: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: the defaults, panel ambient scene on [%s]\n", path.c_str(), setup.AmbientScript);
    return 0;
}
