// A back-end that records every call as a line of text and plays nothing. Tests set its
// finished flag and level.
#pragma once

#include "magazine/music/music_interface.h"

#include <string>
#include <vector>

class RecordingBackend : public c_MUSIC_INTERFACE
{
  public:
    explicit RecordingBackend(std::vector<std::string>* log) : calls(log) {}
    ~RecordingBackend() override { calls->push_back("deleted"); }

    void Play(const char* name, int prefixFlag) override
    {
        calls->push_back("Play " + std::string(name) + " " + std::to_string(prefixFlag));
        finished = 0;
    }
    void Pause() override { calls->push_back("Pause"); }
    void Resume() override { calls->push_back("Resume"); }
    void Restart() override { calls->push_back("Restart"); }
    int IsFinished() override { return finished; }
    float GetLevel() override { return level; }
    void PlaySample(int index) override { calls->push_back("PlaySample " + std::to_string(index)); }

    int finished = 0;
    float level = 0.0f;

  private:
    std::vector<std::string>* calls;
};
