/*
 * Moves a fuzz process into a throw-away current directory and rebuilds its command line so that
 * it still works from there. FuzzReaderInit sets up fatal errors before the move; relative paths
 * given to FuzzWriteFile land in the new directory only after it.
 */
#include "fuzz_work_folder.h"

#include "fuzz_fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Kept for the process's life: libFuzzer reads the arguments after LLVMFuzzerInitialize returns.
std::vector<std::string> arguments;
// Points into the strings of `arguments`, so it is filled only once that vector has stopped
// growing.
std::vector<char*> pointers;
std::string folder;
} // namespace

void FuzzWorkFolderInit(int* argc, char*** argv)
{
    const fs::path started = fs::current_path();
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i)
    {
        // Started in /w, "corpus" becomes "/w/corpus"; the program name and options stay as given.
        std::string a = (*argv)[i];
        artifactPrefix = artifactPrefix || a.rfind("-artifact_prefix=", 0) == 0;
        if (i > 0 && !a.empty() && a[0] != '-')
            a = fs::absolute(started / a).string();
        arguments.push_back(a);
    }
    if (!artifactPrefix)
        arguments.push_back("-artifact_prefix=" + started.string() + "/");
    for (std::string& a : arguments)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();

    // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
    std::string pattern = (fs::temp_directory_path() / "zvfuzz.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    fs::current_path(folder);
    std::atexit(
        []
        {
            // The error_code overload reports failure without throwing, which inside an exit
            // handler would terminate the process.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
}

void FuzzReaderInit(int* argc, char*** argv)
{
    FuzzFatalInit();
    FuzzWorkFolderInit(argc, argv);
}

void FuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent);
    // "wb" truncates, so a shorter input keeps no tail of the previous one.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}
