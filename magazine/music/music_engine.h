// c_MUSIC_ENGINE: the magazine's one music player. It holds the jukebox list read from
// "data/Orvel/msx.script", remembers the current track and file, offers play by name and by list
// position, next, previous, pause, resume and auto-advance, reports the level for the equalizer
// and plays the game samples. All sound work goes to its back-end (c_MUSIC_INTERFACE), which it
// owns. Main thread only: the frame loop calls Update once per frame.
#pragma once

#include "music_interface.h"

#include "hubrik.h"

class c_MUSIC_ENGINE
{
  public:
    // Reads the list, then creates the back-end from the setup record's two fields: silent when
    // soundSupport is 0 or no sound device can be opened (one warning line, in the log and on
    // stderr, says why), else BASS when useBass is set, else FMOD. A broken list is fatal (the
    // parser's messages; NumberOfMods below 1 without a message), and so is every back-end failure.
    c_MUSIC_ENGINE(int soundSupport, int useBass);
    // The same with a back-end made by the caller; the engine owns and deletes it.
    explicit c_MUSIC_ENGINE(c_MUSIC_INTERFACE* backend);
    ~c_MUSIC_ENGINE();
    c_MUSIC_ENGINE(const c_MUSIC_ENGINE&) = delete;
    c_MUSIC_ENGINE& operator=(const c_MUSIC_ENGINE&) = delete;

    // Nothing at all when `name` is the current name (file-name rules), or, after a warning line,
    // when the path resolver refuses the file or finds a folder there; else clears paused, has the
    // back-end play it and keeps it (at most 1023 characters) as the current name.
    void Play(const char* name, int prefixFlag);
    // 1 when the file Play would open is a regular file that the path resolver lets the magazine
    // open (a refusal is logged); the back-ends end the run on any other.
    static int IsPlayable(const char* name, int prefixFlag);
    // List track `index`, clamped to the list, with the "data/sound/" prefix.
    void PlayIndex(int index);
    void Next();     // the last track asks for itself again
    void Previous(); // the first track asks for itself again
    void Pause();    // only when not paused
    void Resume();   // only when paused
    char* GetCurrentName();
    void SetAutoAdvance(int on);
    int GetAutoAdvance();
    // With auto-advance on and the back-end finished: the next list track, after the last the
    // first. `time` is not used.
    void Update(int time);
    float GetLevel();
    void PlayGameSample(int index);

  private:
    void ReadList();

    c_MUSIC_INTERFACE* backend;
    int trackCount;                 // NumberOfMods, at least 1
    char** trackNames;              // trackCount buffers of ZV_NAME_SIZE, debug heap
    char currentName[ZV_NAME_SIZE]; // last name passed to the back-end's Play
    int paused;
    int currentIndex; // list position last chosen by PlayIndex
    int autoAdvance;
};
