// The music engine. Depends on the script parser (the list), Hubrik (names, heap, fatal errors)
// and the three back-ends, of which it creates one.
#include "music_engine.h"

#include "music_bass.h"
#include "music_fmod.h"
#include "music_none.h"
#include "music_paths.h"

#include "PARSER/script_parser.h"
#include "mixer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kListScript = "data/Orvel/msx.script";

c_MUSIC_INTERFACE* CreateBackend(int soundSupport, int useBass)
{
    if (!soundSupport)
        return new c_MUSIC_NONE();
    // Both sound back-ends end the run when their library cannot start; without a device the
    // magazine is still worth reading, so it goes on silent and says why.
    std::string why;
    if (!zvMixer::CanOpen(zvMixerDefaultPort(), &why))
    {
        ZV_LOG("WARNING::Sound is on, but no sound device opens (%s): the magazine goes on without sound !",
               why.c_str());
        std::fprintf(stderr,
                     "Sound is on, but no sound device opens (%s): the magazine goes on without sound.\n",
                     why.c_str());
        return new c_MUSIC_NONE();
    }
    if (useBass)
        return new c_MUSIC_BASS();
    return new c_MUSIC_FMOD();
}
} // namespace

c_MUSIC_ENGINE::c_MUSIC_ENGINE(int soundSupport, int useBass)
    : backend(nullptr), trackCount(0), trackNames(nullptr), currentName{}, paused(0), currentIndex(0),
      autoAdvance(0)
{
    ReadList();
    backend = CreateBackend(soundSupport, useBass);
}

c_MUSIC_ENGINE::c_MUSIC_ENGINE(c_MUSIC_INTERFACE* given)
    : backend(nullptr), trackCount(0), trackNames(nullptr), currentName{}, paused(0), currentIndex(0),
      autoAdvance(0)
{
    ZV_ASSERT(given != nullptr);
    ReadList();
    backend = given;
}

c_MUSIC_ENGINE::~c_MUSIC_ENGINE()
{
    delete backend;
    for (int i = 0; i < trackCount; ++i)
        ZV_FREE(trackNames[i]);
    ZV_FREE(trackNames);
}

void c_MUSIC_ENGINE::ReadList()
{
    auto script = std::make_unique<c_SCRIPT_PARSER>(kListScript, PARSER_READ, PARSER_TEXT);
    int count = 0;
    script->GetInt("NumberOfMods", &count, 1);
    if (count < 1)
        ZV_FATAL_NOMSG();
    // Each name is read before the next buffer is allocated, and the list grows only with the
    // names read: a count beyond the keys in the file ends at its first missing key, never in an
    // allocation sized by the count alone.
    std::vector<char*> names;
    for (int i = 0; i < count; ++i)
    {
        char key[64];
        std::snprintf(key, sizeof key, "%s%i", "MusicNumber_", i);
        names.push_back(static_cast<char*>(ZV_MALLOC(ZV_NAME_SIZE)));
        script->GetString(key, names.back(), ZV_NAME_SIZE, 1);
    }
    trackNames = static_cast<char**>(ZV_MALLOC(sizeof(char*) * names.size()));
    std::memcpy(trackNames, names.data(), sizeof(char*) * names.size());
    trackCount = count;
}

void c_MUSIC_ENGINE::Play(const char* name, int prefixFlag)
{
    if (fnamecmp(name, currentName) == 0)
        return;
    // A name the resolver refuses (it leaves the data folder, or names a FIFO, a device or a
    // folder) keeps what plays; the back-ends would end the run on it, or block on a FIFO.
    const int state = MusicCheckPath(name, prefixFlag);
    if (state == ZV_PATH_REFUSED || state == ZV_PATH_FOLDER)
    {
        ZV_LOG("WARNING::Music [%s] is not a file the magazine may play, the music goes on !", name);
        return;
    }
    paused = 0;
    backend->Play(name, prefixFlag);
    std::memset(currentName, 0, sizeof currentName);
    zvCopyName(currentName, name, sizeof currentName);
}

int c_MUSIC_ENGINE::IsPlayable(const char* name, int prefixFlag)
{
    return MusicCheckPath(name, prefixFlag) == ZV_PATH_FILE;
}

void c_MUSIC_ENGINE::PlayIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index >= trackCount)
        index = trackCount - 1;
    currentIndex = index;
    Play(trackNames[index], 1);
}

void c_MUSIC_ENGINE::Next()
{
    PlayIndex(currentIndex + 1);
}

void c_MUSIC_ENGINE::Previous()
{
    PlayIndex(currentIndex - 1);
}

void c_MUSIC_ENGINE::Pause()
{
    if (paused)
        return;
    paused = 1;
    backend->Pause();
}

void c_MUSIC_ENGINE::Resume()
{
    if (!paused)
        return;
    paused = 0;
    backend->Resume();
}

char* c_MUSIC_ENGINE::GetCurrentName()
{
    return currentName;
}

void c_MUSIC_ENGINE::SetAutoAdvance(int on)
{
    autoAdvance = on;
}

int c_MUSIC_ENGINE::GetAutoAdvance()
{
    return autoAdvance;
}

void c_MUSIC_ENGINE::Update(int)
{
    if (!autoAdvance || !backend->IsFinished())
        return;
    int next = currentIndex + 1;
    if (next >= trackCount)
        next = 0;
    PlayIndex(next);
}

float c_MUSIC_ENGINE::GetLevel()
{
    return backend->GetLevel();
}

void c_MUSIC_ENGINE::PlayGameSample(int index)
{
    backend->PlaySample(index);
}
