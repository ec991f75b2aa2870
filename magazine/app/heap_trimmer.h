// c_HEAP_TRIMMER: hands the pages of the C heap's free holes back to the system at most once every
// HEAP_TRIM_INTERVAL_MS of the frame loop's clock. Called from the frame loop's thread only.
//
// Why: glibc raises its mapping threshold to the size of every mapped block that is freed, so after
// the first large picture, atlas or driver texture is freed the next ones come from the heap. When
// they are freed the heap keeps the pages of the holes they leave, and over a run the resident size
// climbs with the heap's extent while the bytes in use stay level. Trimming returns those pages
// without moving a block, and leaves glibc's threshold as it is.
#pragma once

#include <functional>

// Holes freed since the last trim stay resident until the next one; a trim takes a few ms.
constexpr unsigned long HEAP_TRIM_INTERVAL_MS = 2000;

// glibc's malloc_trim(0): every free page of every arena, the heap's top included.
void ReleaseFreeHeapPages();

class c_HEAP_TRIMMER
{
  public:
    explicit c_HEAP_TRIMMER(std::function<void()> trim = ReleaseFreeHeapPages);

    // One frame at `nowMs`; the first frame starts the interval, trims none, and so does a frame
    // whose clock is behind the last one's.
    void Frame(unsigned long nowMs);

  private:
    std::function<void()> trim;
    bool started = false;
    unsigned long lastMs = 0; // time of the last trim, or of the frame that started the interval
};
