// Kestra: the demo engine offered to effects plug-ins (the intro). It opens its own X window with
// a GLX context (full screen through an XRandR mode change that is always undone), runs a main
// loop that calls the plug-in once per frame, keeps a frame timer, and reads its textures, music
// and sound effects from the data pack "Kestra.dna" in the working directory. 3DS scenes are read
// from disk and animated by their keyframer.
//
// Results: 1 for success, 0 for failure. Every failure is shown at once in a message box captioned
// "Kestra DemoScene Engine" whose text starts with the part of the engine that failed, and is
// written on stderr. Nothing already built is rolled back; KESTRA_DeInitializeKestra releases
// everything and may be called again. One thread: the plug-in's.
//
// Names given to the texture, sound and scene calls are kept by pointer: they must live as long
// as the engine (string literals).
#pragma once

#include <cstdint>

#define KESTRA_API __attribute__((visibility("default")))

// Initialisation flags of KESTRA_InitializeKestra.
enum
{
    KESTRA_INIT_MUSIC = 1, // music through the mixer
    KESTRA_INIT_TIMER = 2, // frame timer
    KESTRA_INIT_PACK = 4,  // data pack "Kestra.dna"
    KESTRA_INIT_SOUND = 8, // sound effects
};

// Written by the input-capturing window only (captureInput true).
extern "C" KESTRA_API int KESTRA_iMousePos_X;         // pointer x in client pixels from the left
extern "C" KESTRA_API int KESTRA_iMousePos_Y;         // pointer y in client pixels from the bottom
extern "C" KESTRA_API int KESTRA_bMouseBtn_L;         // 1 while the left button is down
extern "C" KESTRA_API int KESTRA_bMouseBtn_R;         // 1 while the right button is down
extern "C" KESTRA_API unsigned short KESTRA_wKeyDown; // last key pressed (27 Escape), 0 after a release

// ---- window, loop, engine ----
KESTRA_API int KESTRA_CreateMainWindow(char* title, int width, int height, bool fullscreen, bool letterbox,
                                       bool captureInput);
// Runs until the window closes: clears colour and depth, loads identity, calls `callback`, swaps.
KESTRA_API void KESTRA_MainLoop(void (&callback)(void));
// De-initialises, then closes the window (the main loop ends after the current frame).
KESTRA_API void KESTRA_SafeExit(void);
KESTRA_API int KESTRA_InitializeKestra(long flags);
KESTRA_API void KESTRA_DeInitializeKestra(void);
KESTRA_API void KESTRA_MessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- timer: frames at KESTRA_SetFPS frames per second (30 at load) ----
KESTRA_API void KESTRA_StartTimer(void);
KESTRA_API void KESTRA_ResetTimer(void);                // the frame count restarts at 0
KESTRA_API void KESTRA_ResetTimer(unsigned long frame); // the frame count continues from `frame`
KESTRA_API unsigned long KESTRA_GetTimer(void);
KESTRA_API void KESTRA_SetFPS(int fps);       // 0 or less is refused (the rate stays)
KESTRA_API float KESTRA_GetElapsedTime(void); // seconds since KESTRA_StartTimer

// ---- GL helpers and stubs ----
KESTRA_API void KESTRA_SetFogParam(float start, float end, float* colour);
KESTRA_API void KESTRA_SetFogEnable(bool off); // true turns fog off, false turns it on
KESTRA_API unsigned int KESTRA_CreateFont(char* face, int height);
KESTRA_API void KESTRA_DestroyFont(unsigned int base);
KESTRA_API void KESTRA_DrawText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
KESTRA_API int KESTRA_InitializeParticleSystem(void);
KESTRA_API void KESTRA_DeInitializeParticleSystem(void);
KESTRA_API void KESTRA_RenderParticle(void);
KESTRA_API void KESTRA_AddSceneToTrack(float, float, unsigned long);
KESTRA_API unsigned long KESTRA_PlayTrack(void);

// ---- data pack ----
KESTRA_API int KESTRA_ExtractFile(char* name);                      // copies an entry to a file of its name
KESTRA_API unsigned long KESTRA_GetFileInfo(char* name, int which); // 0 size, 1 offset, else 0

// ---- textures and pictures (x, y in window pixels from the bottom left) ----
KESTRA_API int KESTRA_LoadTexture(char* name, bool mipmaps);
KESTRA_API void KESTRA_SetActiveTexture(char* name);
KESTRA_API void KESTRA_ShowImageBySize(bool alphaBlend, float alpha, char* name, int x, int y, int width,
                                       int height);
KESTRA_API void KESTRA_ShowImageByPos(bool alphaBlend, float alpha, char* name, int x1, int y1, int x2,
                                      int y2);

// ---- music and sound effects ----
KESTRA_API int KESTRA_LoadMusicFile(char* name);
KESTRA_API int KESTRA_PlayMusic(void);
KESTRA_API void KESTRA_StopMusic(void);
// Positions: a stream's in bytes of 16-bit stereo at 44,100 Hz (low 32 bits), a module's order
// (low 16 bits, the row in the next 16 when read). Reading gives how far the output has played.
KESTRA_API void KESTRA_SetMusicPosition(int64_t position);
KESTRA_API int64_t KESTRA_GetMusicPosition(void);
KESTRA_API int KESTRA_LoadSound(char* name);
KESTRA_API void KESTRA_PlaySound(char* name, bool loop);
KESTRA_API void KESTRA_StopSound(char* name);

// ---- 3DS scenes ----
KESTRA_API int KESTRA_LoadScene(char* file);
KESTRA_API void KESTRA_SetActiveScene(char* file);
KESTRA_API void KESTRA_SetActiveCamera(char* name);
KESTRA_API void KESTRA_SetFrame(unsigned long frame);
KESTRA_API unsigned long KESTRA_GetFrame(int which); // 6 current frame, 7 end frame
KESTRA_API void KESTRA_RenderScene(void);
// The parameters of KESTRA_SetObjectParametr. For the flags 0.0 sets, 1.0 clears (0.0 hides,
// 1.0 shows); the transparency becomes 1 - value.
enum
{
    KESTRA_PARAMETER_VISIBILITY = 2,
    KESTRA_PARAMETER_WIREFRAME = 3,
    KESTRA_PARAMETER_TRANSPARENCY = 4,
    KESTRA_PARAMETER_ADDITIVE = 5
};
KESTRA_API void KESTRA_SetObjectParametr(char* name, int parameter, float value);
KESTRA_API void KESTRA_SetTextureObject(char* object, char* texture);

// ---- Kestra's own extensions: hooks for test programs and hosts ----
// Receives every message text (already formatted) in place of the message box; NULL restores the
// default (stderr and the X message box). The text is also written on stderr either way.
using KestraMessageSink = void (*)(void* user, const char* text);
KESTRA_API void KESTRA_SetMessageSink(KestraMessageSink sink, void* user);
// The timer's clock: ticks and ticks per second; NULL restores the monotonic clock.
using KestraClock = uint64_t (*)(void* user);
KESTRA_API void KESTRA_SetClock(KestraClock clock, void* user, uint64_t ticksPerSecond);
// Called in every frame of the main loop after the plug-in's procedure, before the swap (the
// frame is complete in the back buffer).
using KestraFrameHook = void (*)(void* user);
KESTRA_API void KESTRA_SetFrameHook(KestraFrameHook hook, void* user);
