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

struct c_INTRO_STATE
{
    int width = 0, height = 0;
    bool fullscreen = false, music = false;
    int state = 0;
    bool a = false, b = false;
    float fade = 0;
} intro;

void Show(const char* name)
{
    KESTRA_SetObjectParametr(const_cast<char*>(name), 2, 1.0f);
}

void Hide(const char* name)
{
    KESTRA_SetObjectParametr(const_cast<char*>(name), 2, 0.0f);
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
    case 0:
        Frame(t);
        Overlay(0.25f);
        if (t >= 250)
        {
            KESTRA_SetActiveScene(RSCENE);
            Hide("Lose1");
            Hide("Lose2");
            KESTRA_SetFogEnable(true);
            KESTRA_ResetTimer();
            intro.state = 1;
        }
        break;
    case 1:
        Frame(t);
        if (t >= 115)
        {
            KESTRA_SetActiveScene(SCENE);
            Camera("Camera02");
            KESTRA_SetFogEnable(false);
            KESTRA_ResetTimer();
            intro.state = 2;
        }
        break;
    case 2:
        Frame(t);
        Overlay(0.2f);
        if (t >= 250)
        {
            KESTRA_SetActiveScene(RSCENE);
            Show("Lose1");
            Show("Lose2");
            KESTRA_SetFogEnable(true);
            KESTRA_ResetTimer();
            intro.state = 3;
        }
        break;
    case 3:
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
                intro.state = 4;
            }
        }
        break;
    case 4:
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
            intro.state = 5;
        }
        break;
    case 5:
        Frame(t);
        Overlay(0.35f);
        if (t >= 312)
        {
            Hide("Skrzydlo6");
            Hide("Wirnik23");
            Camera("Camera05");
            KESTRA_SetFogParam(25, 90, fogColour);
            KESTRA_ResetTimer(162);
            intro.state = 6;
        }
        break;
    case 6:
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
            intro.state = 7;
        }
        break;
    case 7:
        Frame(t);
        Overlay(0.2f);
        if (t >= 560)
        {
            Camera("Camera07");
            KESTRA_ResetTimer(520);
            intro.state = 8;
        }
        break;
    case 8:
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
            intro.state = 9;
        }
        break;
    case 9:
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
            intro.state = 10;
        }
        Overlay(0.2f);
        break;
    case 10:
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
            intro.state = 11;
        }
        Overlay(0.2f);
        break;
    case 11:
        Frame(t);
        if (KESTRA_GetTimer() >= 459 && intro.a)
        {
            for (const char* n : {"Circle04", "Circle05", "Circle06", "Circle7"})
                Hide(n);
            intro.a = false;
        }
        if (KESTRA_GetTimer() >= 550)
            intro.state = 12;
        Overlay(0.2f);
        break;
    case 12:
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
