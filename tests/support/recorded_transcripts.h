// Differential tests against a recording (a text file of "name hash" lines, one per input): the
// transcript of each input, what the code under test made of it, is hashed (FNV-1a) and compared
// with the hash that the code it must match recorded for the same name. With the environment
// variable `recordVariable` set to a file name, the hashes are written there instead, as a new
// recording.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class c_RECORDED_TRANSCRIPTS
{
  public:
    c_RECORDED_TRANSCRIPTS(const char* recordVariable, const std::string& recording);
    // Records or compares one input's transcript; the first mismatches are reported with it.
    void Check(const std::string& name, const std::string& transcript);
    // Writes the new recording, or expects that every input matched and that the recording named
    // no other inputs.
    void Finish();

  private:
    std::string recordTo;                      // empty: compare
    std::map<std::string, std::string> hashes; // recorded, by input name
    std::vector<std::string> lines;            // what a new recording writes
    int checked = 0, mismatches = 0;
};

// printf into a new line at the end of `out` (at most 4095 characters).
void AppendLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLineV(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
