/*
 * Plays the outro as a state machine driven by Frame: the scenes in order, then the end cover,
 * then the final fade. Times are measured from `start + offset`, and `offset` moves each time a
 * scene ends. Exactly one scene is meant to be active at a time, so the old one is deactivated
 * before the next is activated. Load must come before the first Frame for anything to be shown.
 */
#include "magazine/scenes/outro.h"

#include "magazine/scenes/outro_scene.h"
#include "magazine/scenes/scene_seam.h"
#include "magazine/music/music_engine.h"
#include "shared/ms_clock.h"

#include "hubrik.h"

#include <algorithm>
#include <new>

const char* const c_OUTRO::SCENE_NAMES[SCENE_COUNT] = {
    "lezak1/lez1.zvf", "lezak2/lez2.zvf", "lezak3/lez3.zvf", "lezak4/lez4.zvf",
    "dno/dno.zvf",     "pois/pois.zvf",   "end/end.zvf"};

c_OUTRO::c_OUTRO(c_SCENE_SEAM& seam_, c_MUSIC_ENGINE* music_) : seam(seam_), music(music_) {}

c_OUTRO::~c_OUTRO()
{
    Free();
}

void c_OUTRO::Load()
{
    for (int i = 0; i < SCENE_COUNT; ++i)
    {
        scenes[i] = new (std::nothrow) c_OUTRO_SCENE(seam, SCENE_NAMES[i]);
        if (!scenes[i])
            ZV_FATAL("Cannot allocate outro scene [%s] !", SCENE_NAMES[i]);
    }
    lastCover = seam.LoadGUITexture("last_cover.png", 0, 1, 1);
    endCover = seam.LoadGUITexture("endcover.jpg", 0, 1, 1);
}

void c_OUTRO::Free()
{
    // Taken by reference so that the slot itself is cleared; together with the zeroed cover
    // handles this lets Free run again from the destructor.
    for (c_OUTRO_SCENE*& scene : scenes)
    {
        delete scene;
        scene = nullptr;
    }
    if (lastCover)
        seam.DeleteGUITexture(lastCover);
    if (endCover)
        seam.DeleteGUITexture(endCover);
    lastCover = endCover = 0;
}

// Slots are filled by Load; a frame before it (or after Free) finds them empty and passes by.
void c_OUTRO::Activate(int scene)
{
    if (scene < SCENE_COUNT && scenes[scene])
        scenes[scene]->Activate();
}

void c_OUTRO::Deactivate(int scene)
{
    if (scene < SCENE_COUNT && scenes[scene])
        scenes[scene]->Deactivate();
}

int c_OUTRO::Frame(unsigned long ms, int lastKey, int* quitRequested)
{
    if (!started)
    {
        started = 1;
        start = ms;
        Activate(index);
        if (music)
            music->Play("outro.xm", 1);
    }
    if (lastKey == KEY_ESCAPE && quitRequested)
        *quitRequested = 1;
    // Divided, not multiplied by 0.001f: whole seconds stay exact at the phase limits.
    // On the clock's 32 bits, so that a phase running across its wrap keeps its length.
    float seconds = float(zvMsSince(start + offset, ms)) / 1000.0f;

    if (finalFade)
    {
        if (seconds > 12.0f)
            return 1;
        // Opacity of the last cover: 0 at 5 s, 0.5 at 6 s and 1 from 7 s on. The clock was not
        // reset when the fade began, so it still counts from the end cover's start.
        const float alpha = std::min((seconds - 5.0f) * 0.5f, 1.0f);
        seam.DiscardStates();
        seam.BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, endCover);
        seam.BlittGuiTexture(0, 1, 1, 0, alpha, 0, lastCover);
        return 0;
    }
    if (endCoverShown)
    {
        if (seconds > 5.0f)
        {
            finalFade = 1;
            endCoverShown = 0;
        }
        seam.DiscardStates();
        seam.BlittGuiTexture(0, 1, 1, 0, 1.0f, 0, endCover);
        return 0;
    }

    const int previous = index;
    c_OUTRO_SCENE* current = scenes[index];
    const float frame = seconds * (current ? current->settings.framerateFactor : 0.0f);
    const float last = current ? current->GetLastFrame() : 0.0f;
    // At a factor of 30 and a last frame of 300 the scene ends after 10 s. An empty slot compares
    // 0 with 0 and is passed over at once, one slot per call.
    if (frame >= last)
    {
        // The next phase starts at this frame's time, so a late frame does not eat into its
        // length.
        offset = zvMsSince(start, ms);
        seconds = 0.0f;
        ++index;
    }
    // Must return before `scenes[index]` is read, as the index is now one past the array; later
    // calls stop in the cover branches above.
    if (index == SCENE_COUNT)
    {
        Deactivate(SCENE_COUNT - 1);
        endCoverShown = 1;
        return 0;
    }
    if (index != previous)
    {
        Deactivate(previous);
        Activate(index);
    }
    if (scenes[index])
        scenes[index]->Render(seconds, ms);
    return 0;
}
