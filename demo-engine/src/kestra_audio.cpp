// The one mixer (platform/mixer) under the engine's music and sound effects: opened on the port
// linked into the program by the first part that needs it, closed when the last lets it go.
// The mixer's decoders read files, so bytes taken from the data pack reach it through a private
// temporary file that is unlinked as soon as the decoder has opened it.
#include "kestra_local.h"

#include "mixer.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
struct c_AUDIO_STATE
{
    std::unique_ptr<zvMixer> mixer;
    int users = 0;
} audio;

// Writes `bytes` to a fresh private file and returns its path ("" on failure).
std::string WriteTemporary(const uint8_t* bytes, size_t size)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/kestra-audio-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    close(fd);
    if (done != size)
    {
        unlink(path.c_str());
        return {};
    }
    return path;
}

template <class Open> uint32_t ThroughFile(const uint8_t* bytes, size_t size, Open open)
{
    std::string path = WriteTemporary(bytes, size);
    if (path.empty())
        return 0;
    uint32_t voice = open(path.c_str());
    unlink(path.c_str());
    return voice;
}
} // namespace

zvMixer* KestraAudioAcquire(void)
{
    if (!audio.mixer)
        audio.mixer = zvMixer::Create(zvMixerDefaultPort());
    if (!audio.mixer)
        return nullptr;
    ++audio.users;
    return audio.mixer.get();
}

void KestraAudioRelease(void)
{
    if (audio.users > 0 && --audio.users == 0)
        audio.mixer.reset();
}

uint32_t KestraAudioOpen(zvMixer* mixer, const uint8_t* bytes, size_t size, bool module)
{
    return ThroughFile(bytes, size,
                       [&](const char* path)
                       { return module ? mixer->OpenModule(path) : mixer->OpenStream(path); });
}

uint32_t KestraAudioLoadSample(zvMixer* mixer, const uint8_t* bytes, size_t size)
{
    return ThroughFile(
        bytes, size, [&](const char* path) { return mixer->LoadSample(path, 64, ZV_MIX_BUSY_TAKE_LONGEST); });
}
