// Captures every Hubrik log line written while it lives.
#pragma once

#include <string>
#include <vector>

class LogCapture
{
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    // True when some captured line equals `text` exactly.
    bool Has(const std::string& text) const;
    // Number of captured lines that contain `part`.
    int CountContaining(const std::string& part) const;
    void Clear() { lines.clear(); }

  private:
    static void Sink(void* user, const char* line, const char* file, int lineNo);
    std::vector<std::string> lines;
    int id;
};
