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
struct zvDmObjectDesc
{
    const uint8_t* memData = nullptr;
    int64_t memLength = 0;
};

class zvDmPerformance;

class zvDmSegment
{
  public:
    ~zvDmSegment();
    zvDmResult SetRepeats(uint32_t repeats); // ZV_DM_SEG_REPEAT_INFINITE loops
    zvDmResult Download(zvDmPerformance* performance);

  private:
    friend class zvDmLoader;
    friend class zvDmPerformance;
    zvMixer* mixer = nullptr;
    uint32_t sample = 0; // the mixer's sample
    uint32_t voice = 0;  // the playback running, 0 when none
    bool repeat = false;
    bool downloaded = false;
};

class zvDmPerformance
{
  public:
    // Takes the shared mixer; ZV_DM_E_FAIL when no output can be opened.
    zvDmResult InitAudio();
    zvDmResult PlaySegmentEx(zvDmSegment* segment);
    zvDmResult Stop(zvDmSegment* segment); // NULL stops every segment played
    void CloseDown();                      // stops everything and lets the mixer go
    zvMixer* Mixer() const { return mixer; }

  private:
    zvMixer* mixer = nullptr;
    std::vector<zvDmSegment*> playing;
};

class zvDmLoader
{
  public:
    explicit zvDmLoader(zvDmPerformance& performance) : performance(performance) {}
    zvDmResult GetObject(const zvDmObjectDesc& desc, std::unique_ptr<zvDmSegment>& out);
    zvDmResult LoadObjectFromFile(const char* path, std::unique_ptr<zvDmSegment>& out);

  private:
    zvDmPerformance& performance;
};
