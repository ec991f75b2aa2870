/*
 * Reduces each transcript to a hash and either collects it for a new recording or compares it with
 * the recorded one. The constructor picks the mode: a set environment variable fills `recordTo`,
 * and both other methods branch on it. Check runs once per input, then Finish writes the file or
 * settles the totals, so without Finish a new recording is lost.
 */
#include "support/recorded_transcripts.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
std::string Hash(const std::string& text)
{
    uint64_t h = 14695981039346656037ull;
    // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits
    // of h.
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
    return hex;
}

constexpr int REPORTED = 3;    // mismatches shown with their transcript
constexpr size_t SHOWN = 4000; // characters of a transcript shown
} // namespace

c_RECORDED_TRANSCRIPTS::c_RECORDED_TRANSCRIPTS(const char* recordVariable, const std::string& recording)
{
    if (const char* to = std::getenv(recordVariable))
    {
        recordTo = to;
        return;
    }
    std::ifstream in(recording);
    for (std::string name, hash; in >> name >> hash;)
        hashes[name] = hash;
    EXPECT_FALSE(hashes.empty()) << "no recording in " << recording;
}

void c_RECORDED_TRANSCRIPTS::Check(const std::string& name, const std::string& transcript)
{
    ++checked;
    if (!recordTo.empty())
    {
        lines.push_back(name + " " + Hash(transcript));
        return;
    }
    const auto found = hashes.find(name);
    if (found != hashes.end() && found->second == Hash(transcript))
        return;
    // Later mismatches are still counted for Finish but print nothing, which keeps the output
    // readable.
    if (++mismatches <= REPORTED)
        ADD_FAILURE() << name << ": "
                      << (found == hashes.end() ? "not in the recording" : "differs from the recording")
                      << "; now:\n"
                      << transcript.substr(0, SHOWN);
}

void c_RECORDED_TRANSCRIPTS::Finish()
{
    if (!recordTo.empty())
    {
        std::ofstream out(recordTo);
        for (const std::string& line : lines)
            out << line << '\n';
        EXPECT_TRUE(out.good()) << "cannot write " << recordTo;
        return;
    }
    EXPECT_EQ(0, mismatches) << "inputs that read differently from the recording";
    // A recorded input that was not checked causes no mismatch; 10 recorded against 9 checked
    // fails here.
    EXPECT_EQ(hashes.size(), (size_t)checked) << "the corpus and the recording differ in size";
}

void AppendLine(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendLineV(out, format, args);
    va_end(args);
}

void AppendLineV(std::string& out, const char* format, va_list args)
{
    char line[4096];
    std::vsnprintf(line, sizeof line, format, args);
    out += line;
    out += '\n';
}
