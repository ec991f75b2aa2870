// The wall clock that the panel clock shows: hour, minute and second of the local time,
// replaceable in tests. Not the program clock (magazine/music/program_clock.h), which times the run.
// Main thread only.
#pragma once

struct c_LOCAL_TIME_OF_DAY
{
    int hour;   // 0..23
    int minute; // 0..59
    int second; // 0..60
};

c_LOCAL_TIME_OF_DAY zvLocalTimeOfDay(void);

// Replaces the source (NULL restores the system's local time); returns the previous one.
using zvLocalTimeSource = c_LOCAL_TIME_OF_DAY (*)(void);
zvLocalTimeSource zvSetLocalTimeSource(zvLocalTimeSource source);
