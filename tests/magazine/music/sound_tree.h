// A data tree in a temporary folder that the test runs in: the shipped game samples, music list
// and tracks but the MP3 (a test that plays it adds it), plus whatever files a test adds under
// data/sound/. The working folder is restored after.
#pragma once

#include "sound_gen.h"
#include "support/offline_render.h"
#include "support/temp_dir.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

class SoundTree
{
  public:
    SoundTree() : previous(std::filesystem::current_path())
    {
        for (const c_GEN_FILE& f : zvGenShippedFiles(false))
            dir.Write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
        std::filesystem::current_path(dir.Path());
    }
    ~SoundTree() { std::filesystem::current_path(previous); }
    SoundTree(const SoundTree&) = delete;
    SoundTree& operator=(const SoundTree&) = delete;

    // Writes data/sound/<name>.
    void Music(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        dir.Write("data/sound/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void Script(const std::string& text) { dir.Write("data/Orvel/msx.script", text); }
    void Remove(const std::string& path) { std::filesystem::remove(dir.File(path)); }
    std::vector<uint8_t> Mp3() const
    {
        std::ifstream in(ZV_GENERATED_MP3, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

  private:
    TempDir dir;
    std::filesystem::path previous;
};

// A music list of `names` in the text script form.
inline std::string MusicList(const std::vector<std::string>& names, int count = INT_MIN)
{
    std::string s = "{\n\"__TokenID__\" \"INT\" <\"-1\">\n\"NumberOfMods\" \"INT\" <\"" +
                    std::to_string(count == INT_MIN ? static_cast<int>(names.size()) : count) + "\">\n";
    for (size_t i = 0; i < names.size(); ++i)
        s += "\"MusicNumber_" + std::to_string(i) + "\" \"STRING\" <\"" + names[i] + "\">\n";
    return s + "}\n";
}
