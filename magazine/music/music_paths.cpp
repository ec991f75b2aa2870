// Music path building and extension tests for the sound back-ends.
#include "music_paths.h"

#include "hubrik.h"

#include <cstring>
#include <strings.h>

namespace
{
// These 11 characters come off the room for a prefixed name.
constexpr const char* kMusicFolder = "data/sound/";
}

int MusicBuildPath(char* path, const char* name, int prefixFlag)
{
    const char* prefix = prefixFlag ? kMusicFolder : "";
    path[0] = '\0';
    // The >= leaves a byte for the terminator. With 1024 bytes, a prefixed name may have 1012
    // characters (11 + 1012 = 1023); one more is refused, with the path already emptied above.
    if (std::strlen(prefix) + std::strlen(name) >= ZV_NAME_SIZE)
        return 0;
    zvJoinName(path, ZV_NAME_SIZE, prefix, name);
    return 1;
}

int MusicCheckPath(const char* name, int prefixFlag)
{
    char path[ZV_NAME_SIZE], resolved[ZV_NAME_SIZE];
    if (!MusicBuildPath(path, name, prefixFlag))
        return ZV_PATH_MISSING;
    return zvCheckPath(path, resolved, sizeof resolved);
}

int MusicHasExtension(const char* path, const char* extension)
{
    size_t n = std::strlen(path), m = std::strlen(extension);
    // Testing n >= m first keeps path + n - m from pointing before the string when the path is
    // shorter than the extension.
    return n >= m && ::strcasecmp(path + n - m, extension) == 0;
}

int MusicIsStream(const char* path)
{
    return MusicHasExtension(path, ".MP3") || MusicHasExtension(path, ".WAV");
}
