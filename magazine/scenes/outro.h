// c_OUTRO: the sequence played when the reader leaves the magazine: seven framer scenes one after
// the other (each until its framer time reaches its last frame), the end cover alone for 5 s, then
// the last cover fading in over it for 2 s and staying until 12 s after the end cover appeared.
// The load sequence calls Load, stage 3 calls Frame until it reports the end, teardown Free.
#pragma once

class c_MUSIC_ENGINE;
class c_OUTRO_SCENE;
class c_SCENE_SEAM;

class c_OUTRO
{
  public:
    enum
    {
        SCENE_COUNT = 7,
        KEY_ESCAPE = 27 // SDL key code
    };

    // music may be NULL (no sound).
    c_OUTRO(c_SCENE_SEAM& seam, c_MUSIC_ENGINE* music);
    ~c_OUTRO(); // frees what Load made
    c_OUTRO(const c_OUTRO&) = delete;
    c_OUTRO& operator=(const c_OUTRO&) = delete;

    // Creates the seven scenes (a scene that cannot be allocated is fatal) and loads the covers.
    void Load();
    // One frame; ms since the end of loading. Escape as the last key sets *quitRequested and the
    // frame goes on. 1 once the outro has ended.
    int Frame(unsigned long ms, int lastKey, int* quitRequested);
    void Free();

    static const char* const SCENE_NAMES[SCENE_COUNT];

    c_OUTRO_SCENE* scenes[SCENE_COUNT] = {};
    unsigned long lastCover = 0;
    unsigned long endCover = 0;
    int started = 0;          // a flag, as a first frame may come at ms 0
    unsigned long start = 0;  // ms of the first frame
    unsigned long offset = 0; // start of the current scene (or the covers) after `start`
    int index = 0;            // current scene, SCENE_COUNT once the scenes are over
    int endCoverShown = 0;
    int finalFade = 0;

  private:
    void Activate(int scene);
    void Deactivate(int scene);

    c_SCENE_SEAM& seam;
    c_MUSIC_ENGINE* music;
};
