// The DirectMusic-shaped calls the demo engine's sound effects make, over the shared mixer
// (kestra_audio.cpp): a loader that makes segments from WAV bytes in memory or from a file, and a
// performance that plays, repeats and stops them. Results are HRESULT-like codes with a text for
// each (zvDmErrorText). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class zvMixer;

using zvDmResult = int32_t;
enum : zvDmResult
{
    ZV_DM_OK = 0,
    ZV_DM_E_FAIL = (zvDmResult)0x80004005,
    ZV_DM_E_OUTOFMEMORY = (zvDmResult)0x8007000E,
    ZV_DM_E_NOINTERFACE = (zvDmResult)0x80004002,
    ZV_DM_E_NOT_INIT = (zvDmResult)0x88781182,
    ZV_DM_E_UNSUPPORTED_STREAM = (zvDmResult)0x88781161,
    ZV_DM_E_LOADER_FAILEDOPEN = (zvDmResult)0x88781181,
};
constexpr uint32_t ZV_DM_SEG_REPEAT_INFINITE = 0xFFFFFFFF;
const char* zvDmErrorText(zvDmResult result);

// What to load: the bytes of a WAV file in memory (the caller keeps them alive while loading).
struct c_DM_OBJECT_DESC
{
    const uint8_t* memData = nullptr;
    int64_t memLength = 0;
};

class c_DM_PERFORMANCE;

class c_DM_SEGMENT
{
  public:
    ~c_DM_SEGMENT();
    zvDmResult SetRepeats(uint32_t repeats); // ZV_DM_SEG_REPEAT_INFINITE loops
    zvDmResult Download(c_DM_PERFORMANCE* performance);

  private:
    friend class c_DM_LOADER;
    friend class c_DM_PERFORMANCE;
    zvMixer* mixer = nullptr;
    uint32_t sample = 0; // the mixer's sample
    uint32_t voice = 0;  // the playback running, 0 when none
    bool repeat = false;
    bool downloaded = false;
};

class c_DM_PERFORMANCE
{
  public:
    // Takes the shared mixer; ZV_DM_E_FAIL when no output can be opened.
    zvDmResult InitAudio();
    zvDmResult PlaySegmentEx(c_DM_SEGMENT* segment);
    zvDmResult Stop(c_DM_SEGMENT* segment); // NULL stops every segment played
    void CloseDown();                       // stops everything and lets the mixer go
    zvMixer* Mixer() const { return mixer; }

  private:
    zvMixer* mixer = nullptr;
    std::vector<c_DM_SEGMENT*> playing;
};

class c_DM_LOADER
{
  public:
    explicit c_DM_LOADER(c_DM_PERFORMANCE& performance) : performance(performance) {}
    zvDmResult GetObject(const c_DM_OBJECT_DESC& desc, std::unique_ptr<c_DM_SEGMENT>& out);
    zvDmResult LoadObjectFromFile(const char* path, std::unique_ptr<c_DM_SEGMENT>& out);

  private:
    // A segment of a sample just loaded (ZV_DM_E_UNSUPPORTED_STREAM when it was not).
    static zvDmResult MakeSegment(zvMixer* mixer, uint32_t sample, std::unique_ptr<c_DM_SEGMENT>& out);
    c_DM_PERFORMANCE& performance;
};
