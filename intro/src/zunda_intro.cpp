// The intro: two 3DS scenes from "data/intro/", two overlay pictures and the music of the demo
// engine's data pack, driven by a timeline of thirteen states in the per-frame procedure and
// ended by a fade to black. The timer counts frames at 30 per second; each state plays until the
// timer reaches its end, then switches scene, camera, fog or objects and sets the timer anew.
// After the first failure of the set-up the engine has been shut down and the window closes, so
// the remaining set-up calls are not made (the user sees one message, not a cascade).
#include "zunda_intro.h"

#include "kestra.h"

#include <initializer_list>

namespace
{
char SCENE[] = "data/intro/scene.3ds";
char RSCENE[] = "data/intro/rscene.3ds";
char SUN[] = "h_slince.jpg";
char BLACK[] = "s_black.png";
char MUSIC[] = "music.xm";
char TITLE[] = "The Zunda: Intro";

float fogColour[4] = {0.02f, 0.09f, 0.36f, 0.5f};

// The timeline's states, in the order they play, each named by the scene or camera it shows.
enum e_INTRO_STATE
{
    INTRO_OPENING = 0,      // scene.3ds from its first camera
    INTRO_RSCENE = 1,       // rscene.3ds without Lose1 and Lose2
    INTRO_CAMERA02 = 2,     // scene.3ds
    INTRO_RSCENE_TITLE = 3, // rscene.3ds with Lose1 and Lose2, played twice
    INTRO_CAMERA03 = 4,     // scene.3ds from here on
    INTRO_CAMERA04 = 5,
    INTRO_CAMERA05 = 6,
    INTRO_CAMERA06 = 7,
    INTRO_CAMERA07 = 8,
    INTRO_CIRCLES = 9, // Camera04 again: the circles come up
    INTRO_EXPLOSIONS = 10,
    INTRO_AFTERMATH = 11,
    INTRO_FADE_OUT = 12 // to black, then the intro ends
};

struct c_INTRO_STATE
{
    int width = 0, height = 0;
    bool fullscreen = false, music = false;
    e_INTRO_STATE state = INTRO_OPENING;
    bool a = false, b = false;
    float fade = 0;
} intro;

void Show(const char* name)
{
    KESTRA_SetObjectParametr(const_cast<char*>(name), KESTRA_PARAMETER_VISIBILITY, 1.0f);
}

void Hide(const char* name)
{
    KESTRA_SetObjectParametr(const_cast<char*>(name), KESTRA_PARAMETER_VISIBILITY, 0.0f);
}

void Camera(const char* name)
{
    KESTRA_SetActiveCamera(const_cast<char*>(name));
}

void Frame(unsigned long t)
{
    KESTRA_SetFrame(t);
    KESTRA_RenderScene();
}

void Overlay(float alpha)
{
    KESTRA_ShowImageBySize(false, alpha, SUN, 0, 0, intro.width, intro.height);
}

void PerFrame()
{
    unsigned long t = KESTRA_GetTimer();
    switch (intro.state)
    {
    case INTRO_OPENING:
        Frame(t);
        Overlay(0.25f);
        if (t >= 250)
        {
            KESTRA_SetActiveScene(RSCENE);
            Hide("Lose1");
            Hide("Lose2");
            KESTRA_SetFogEnable(true);
            KESTRA_ResetTimer();
            intro.state = INTRO_RSCENE;
        }
        break;
    case INTRO_RSCENE:
        Frame(t);
        if (t >= 115)
        {
            KESTRA_SetActiveScene(SCENE);
            Camera("Camera02");
            KESTRA_SetFogEnable(false);
            KESTRA_ResetTimer();
            intro.state = INTRO_CAMERA02;
        }
        break;
    case INTRO_CAMERA02:
        Frame(t);
        Overlay(0.2f);
        if (t >= 250)
        {
            KESTRA_SetActiveScene(RSCENE);
            Show("Lose1");
            Show("Lose2");
            KESTRA_SetFogEnable(true);
            KESTRA_ResetTimer();
            intro.state = INTRO_RSCENE_TITLE;
        }
        break;
    case INTRO_RSCENE_TITLE:
        Frame(t);
        if (t >= 115)
        {
            if (!intro.a)
            {
                intro.a = true; // the title part plays twice
                KESTRA_ResetTimer();
            }
            else
            {
                KESTRA_SetActiveScene(SCENE);
                Camera("Camera03");
                KESTRA_SetFogEnable(false);
                KESTRA_ResetTimer(250);
                intro.state = INTRO_CAMERA03;
            }
        }
        break;
    case INTRO_CAMERA03:
        Frame(t);
        Overlay(0.2f);
        if (t >= 500)
        {
            KESTRA_SetFogParam(50, 167, fogColour);
            Camera("Camera04");
            Show("Skrzydlo6");
            Hide("Skrzydlo05");
            for (const char* n : {"Rck1", "Rck2", "Rcw1", "Rcw2"})
                Show(n);
            KESTRA_ResetTimer(162);
            intro.state = INTRO_CAMERA04;
        }
        break;
    case INTRO_CAMERA04:
        Frame(t);
        Overlay(0.35f);
        if (t >= 312)
        {
            Hide("Skrzydlo6");
            Hide("Wirnik23");
            Camera("Camera05");
            KESTRA_SetFogParam(25, 90, fogColour);
            KESTRA_ResetTimer(162);
            intro.state = INTRO_CAMERA05;
        }
        break;
    case INTRO_CAMERA05:
        Frame(t);
        Overlay(0.35f);
        if (t >= 295)
        {
            Camera("Camera06");
            for (const char* n : {"Rck1", "Rck2", "Rcw1", "Rcw2"})
                Hide(n);
            for (const char* n : {"Circle3", "Rck3", "Rck4", "Rcw3", "Rcw4"})
                Show(n);
            KESTRA_ResetTimer(490);
            intro.state = INTRO_CAMERA06;
        }
        break;
    case INTRO_CAMERA06:
        Frame(t);
        Overlay(0.2f);
        if (t >= 560)
        {
            Camera("Camera07");
            KESTRA_ResetTimer(520);
            intro.state = INTRO_CAMERA07;
        }
        break;
    case INTRO_CAMERA07:
        Frame(t);
        Overlay(0.2f);
        if (t >= 595)
        {
            Camera("Camera04");
            Show("Skrzydlo6");
            for (const char* n : {"Rcw4", "Rcw3", "Rck4", "Rck3"})
                Hide(n);
            Show("Tnt01");
            Show("Lotki04");
            KESTRA_ResetTimer(370);
            intro.state = INTRO_CIRCLES;
        }
        break;
    case INTRO_CIRCLES:
        Frame(t);
        if (KESTRA_GetTimer() >= 416 && intro.a)
        {
            Show("Circle01");
            Show("Circle02");
            for (const char* n :
                 {"Box10", "Cylinder02", "Box11", "Box09", "Wir2", "Wir1", "Lotki03", "Tnt03"})
                Hide(n);
            intro.a = false;
        }
        if (KESTRA_GetTimer() >= 430 && !intro.b)
        {
            for (const char* n : {"Circle04", "Circle05", "Circle06", "Circle7"})
                Show(n);
            intro.b = true;
            intro.state = INTRO_EXPLOSIONS;
        }
        Overlay(0.2f);
        break;
    case INTRO_EXPLOSIONS:
        Frame(t);
        if (KESTRA_GetTimer() >= 437 && intro.b)
        {
            for (const char* n : {"Expl1", "Expl2", "Expl3", "Expl4", "Expl5", "Expl6"})
                Show(n);
            Hide("Skrzydlo6");
            intro.b = false;
        }
        if (KESTRA_GetTimer() >= 451 && !intro.a)
        {
            for (const char* n : {"Circle01", "Circle02", "Tnt01", "Lotki04"})
                Hide(n);
            intro.a = true;
            intro.state = INTRO_AFTERMATH;
        }
        Overlay(0.2f);
        break;
    case INTRO_AFTERMATH:
        Frame(t);
        if (KESTRA_GetTimer() >= 459 && intro.a)
        {
            for (const char* n : {"Circle04", "Circle05", "Circle06", "Circle7"})
                Hide(n);
            intro.a = false;
        }
        if (KESTRA_GetTimer() >= 550)
            intro.state = INTRO_FADE_OUT;
        Overlay(0.2f);
        break;
    case INTRO_FADE_OUT:
        intro.fade += 0.05f;
        KESTRA_RenderScene();
        Overlay(0.2f);
        KESTRA_ShowImageBySize(true, intro.fade, BLACK, 0, 0, intro.width, intro.height);
        if (intro.fade >= 1.0f)
            KESTRA_SafeExit();
        break;
    default:
        break;
    }
}

// Runs the set-up calls in order until one fails; a failure shuts the engine down.
bool SetUp()
{
    if (!KESTRA_InitializeKestra(KESTRA_INIT_PACK | KESTRA_INIT_TIMER))
        return false;
    // Music is optional: without a sound output the intro plays silently.
    bool music = intro.music && KESTRA_InitializeKestra(KESTRA_INIT_MUSIC) && KESTRA_LoadMusicFile(MUSIC);
    if (!KESTRA_LoadScene(SCENE) || !KESTRA_LoadScene(RSCENE))
        return false;
    KESTRA_SetActiveScene(SCENE);
    for (const char* n :
         {"Skrzydlo6", "Rck1",    "Rck2",    "Rcw1",    "Rcw2",     "Rck3",     "Rck4",     "Rcw3",
          "Rcw4",      "Tnt01",   "Lotki04", "Circle3", "Circle01", "Circle02", "Circle04", "Circle05",
          "Circle06",  "Circle7", "Expl1",   "Expl2",   "Expl3",    "Expl4",    "Expl5",    "Expl6"})
        Hide(n);
    if (!KESTRA_LoadTexture(SUN, false) || !KESTRA_LoadTexture(BLACK, false))
        return false;
    KESTRA_SetFogParam(25, 90, fogColour);
    KESTRA_SetFogEnable(false);
    if (music)
        KESTRA_PlayMusic();
    return true;
}
} // namespace

void ZUNDA_ExternalIntro(int width, int height, int fullscreen, int music)
{
    intro = c_INTRO_STATE{};
    intro.width = width;
    intro.height = height;
    intro.fullscreen = fullscreen != 0;
    intro.music = music != 0;
    if (!KESTRA_CreateMainWindow(TITLE, width, height, intro.fullscreen, true, false))
        return;
    if (!SetUp())
        KESTRA_SafeExit();
    KESTRA_StartTimer();
    KESTRA_MainLoop(PerFrame);
    KESTRA_DeInitializeKestra();
}
