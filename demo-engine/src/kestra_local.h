// Kestra's own declarations, shared by its files and by the tests that link its static part.
// One state object per topic; every file owns the state named after it.
#pragma once

#ifndef ZV_KESTRA_INTERNALS
#error "kestra_local.h is private to the demo engine: include kestra.h"
#endif

#include "kestra.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define KESTRA_CAPTION "Kestra DemoScene Engine"

// ---- kestra_message.cpp ----
// KESTRA_MessageBox formats into 256 characters (a longer text is cut) and hands it to the sink.
// ---- kestra_message_box.cpp ----
// The modal X box: caption, text and an OK button; returns when it is closed by a click on OK,
// Enter or Escape, or by the window manager, and tells which. Does nothing without a display.
// `shown`, when set, is called with the box's window once its first picture is on the screen.
enum : int
{
    KESTRA_BOX_NOT_SHOWN = 0,
    KESTRA_BOX_ANSWERED = 1, // OK, Enter or Escape
    KESTRA_BOX_CLOSED = 2,   // the window manager's close
};
using KestraBoxShownHook = void (*)(void* user, unsigned long window);
int KestraShowMessageBox(const char* caption, const char* text, KestraBoxShownHook shown = nullptr,
                         void* user = nullptr);

// ---- kestra_timer.cpp ----
struct c_KESTRA_TIMER
{
    int64_t startCounter = 0;       // clock ticks at KESTRA_StartTimer
    int64_t frameBaseCounter = 0;   // clock ticks at frame 0 (may lie before the clock's zero)
    int64_t frequency = 1000000000; // ticks per second of the clock
    int fps = 30;
};
extern c_KESTRA_TIMER kestraTimer;
int64_t KestraClockNow(void);
void KestraTimerQueryFrequency(void); // flag 2 of the initialisation

// ---- kestra_display_mode.cpp ----
// Switches the screen to width x height (through a display connection of its own) when it is not
// that size already; 0 when no such mode exists. The mode in force before is restored by
// KestraRestoreDisplayMode, at exit and on fatal signals.
int KestraChangeDisplayMode(int width, int height);
void KestraRestoreDisplayMode(void);
int KestraDisplayModeChanged(void);

// ---- kestra_window.cpp ----
int KestraWindowWidth(void);
int KestraWindowHeight(void);
int KestraHasContext(void);   // 1 while our GL context is current: GL deletes are skipped otherwise
void KestraCloseWindow(void); // restores the display mode, destroys context and window
void KestraSwapBuffers(void); // presents the frame the main loop has drawn

// ---- kestra_engine.cpp ----
long KestraInitFlags(void);

// ---- kestra_pack.cpp ----
#define KESTRA_PACK_NAME "Kestra.dna"
enum
{
    KESTRA_PACK_RECORD = 44,
    KESTRA_PACK_NAME_SIZE = 36,
};
struct PACK_ENTRY
{
    char name[KESTRA_PACK_NAME_SIZE + 1]; // always terminated
    uint32_t offset;
    uint32_t size;
};
int PackOpen(void);
void PackClose(void);
int PackIsOpen(void);
int PackLookup(const char* name); // 1 and the current entry set; else the message
const PACK_ENTRY* PackCurrentEntry(void);
// The entry's bytes; false (after the message) when missing or unreadable.
bool PackReadEntry(const char* name, std::vector<uint8_t>& out);
// Parses a whole pack image: the checks PackOpen makes. Empty string when it is sound, else why.
std::string PackParseDirectory(const uint8_t* bytes, size_t size, std::vector<PACK_ENTRY>& out);

// ---- kestra_picture.cpp: decoders from memory ----
struct c_KESTRA_PICTURE
{
    int width = 0, height = 0;
    int channels = 0;            // 3 RGB or 4 RGBA, 8 bits each
    std::vector<uint8_t> pixels; // bottom row first, rows packed
};
bool KestraDecodeBmp(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out);
bool KestraDecodePng(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out);
bool KestraDecodeJpeg(const uint8_t* bytes, size_t size, c_KESTRA_PICTURE& out);

// ---- kestra_texture.cpp ----
void TextureShutdown(void);
unsigned int KestraTextureName(const char* name); // GL name of a loaded texture, 0 when none

// ---- kestra_audio.cpp: the one mixer shared by music and sound effects ----
class zvMixer;
zvMixer* KestraAudioAcquire(void); // NULL when no output can be opened
void KestraAudioRelease(void);
// Opens a voice over bytes held in memory (through a private unlinked file): `module` picks the
// module decoder, else the stream decoder. 0 when the bytes cannot be decoded.
uint32_t KestraAudioOpen(zvMixer* mixer, const uint8_t* bytes, size_t size, bool module);
uint32_t KestraAudioLoadSample(zvMixer* mixer, const uint8_t* bytes, size_t size);

// ---- kestra_music.cpp, kestra_sound.cpp ----
int MusicInit(void);
void MusicShutdown(void);
int SoundInit(void);
void SoundShutdown(void);

// ---- kestra_scene.cpp ----
void SceneListShutdown(void);
