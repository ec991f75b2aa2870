#include "magazine/app/data_folders.h"

#include "hubrik.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// Parents before their children, so the first missing one is the one to name.
const char* const REQUIRED_DATA_FOLDERS[] = {
    "data",
    "data/Orvel",
    "data/Orvel/arts", // the articles, "index.art" first
    "data/textures",
    "data/textures/EngineStuff", // the console's font and the loader picture
    "data/fonts",                // the articles' and panels' fonts
};
} // namespace

const char* MissingDataFolder()
{
    for (const char* folder : REQUIRED_DATA_FOLDERS)
    {
        char path[ZV_NAME_SIZE];
        if (zvCheckPath(folder, path, sizeof path) != ZV_PATH_FOLDER)
            return folder;
    }
    return nullptr;
}

void RequireDataFolders()
{
    const char* missing = MissingDataFolder();
    if (!missing)
        return;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    ZV_FATAL("Cannot start: there is no folder [%s] in the working folder [%s]; start Orvel in the folder "
             "that holds the issue's data folder (for the sample issue, the root of the tree) !",
             missing, here.c_str());
}
