// Fixtures of the demo engine's tests: a recorder in place of the message box, a hand-stepped
// clock, a working folder of the test's own and a data pack written into it.
#pragma once

#include "kestra.h"
#include "pack_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Receives every message while it lives; no box is ever shown.
class MessageRecorder
{
  public:
    MessageRecorder() { KESTRA_SetMessageSink(&MessageRecorder::Record, this); }
    ~MessageRecorder() { KESTRA_SetMessageSink(nullptr, nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts;

  private:
    static void Record(void* user, const char* text)
    {
        static_cast<MessageRecorder*>(user)->texts.push_back(text);
    }
};

// The timer's clock, stepped by the test: `ticks` at `frequency` ticks per second.
class ManualClock
{
  public:
    explicit ManualClock(uint64_t frequency, uint64_t start = 0) : ticks(start)
    {
        KESTRA_SetClock(&ManualClock::Now, this, frequency);
    }
    ~ManualClock() { KESTRA_SetClock(nullptr, nullptr, 0); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    uint64_t ticks;

  private:
    static uint64_t Now(void* user) { return static_cast<ManualClock*>(user)->ticks; }
};

// Runs the test inside a fresh folder (the engine reads "Kestra.dna" from the working folder).
class InTempFolder
{
  public:
    InTempFolder() : previous(std::filesystem::current_path()) { std::filesystem::current_path(dir.Path()); }
    ~InTempFolder() { std::filesystem::current_path(previous); }
    InTempFolder(const InTempFolder&) = delete;
    InTempFolder& operator=(const InTempFolder&) = delete;

    void WritePack(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(dir.File("Kestra.dna"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
    void WritePack(const std::vector<c_PACK_FILE>& files) const { WritePack(zvWritePack(files)); }
    const TempDir& Dir() const { return dir; }

  private:
    TempDir dir;
    std::filesystem::path previous;
};

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}
