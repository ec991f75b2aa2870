// The setup of one run: the record c_ENGINE_SETUP with the ambient script and the custom module,
// its defaults, and the binary configuration file "Orvel.cfg" (60-byte record, little-endian, then
// the two 1024-byte string buffers: 2108 bytes). Filled before the window exists by the defaults,
// the file and the setup dialog, then read only. The program's one thread.
#pragma once

#include <cstddef>

constexpr int SETUP_STRING_SIZE = 1024; // each string buffer, its terminating NUL included
constexpr const char* SETUP_FILE_NAME = "Orvel.cfg";
constexpr const char* SETUP_DEFAULT_AMBIENT = "ambient/ambient.zvf";
constexpr int SETUP_FADE_TIME_MIN = 100;   // ms, the least fade time the dialog takes
constexpr int SETUP_FADE_TIME_MAX = 10000; // ms, the most

struct c_ENGINE_SETUP
{
    int Resolution;      // 1 320x240, 2 640x480, 3 800x600, 4 1024x768
    int RendererType;    // 1 generic, 2 NVIDIA, 3 ATI
    int UseSimd;         // 0/1
    int FullScreen;      // 0/1
    float Gamma;         // 0..1 for red, green and blue; 0 leaves the display alone
    int SoundSupport;    // 0/1
    int TexCompression;  // 0/1
    int UseVar;          // 0/1
    int MouseFadeTime;   // ms
    int AlphaFadeTime;   // ms
    int TwoColumns;      // 0/1
    int UseAmbientScene; // 0/1
    int PlayIntroOutro;  // 0/1
    int SoftCursor;      // 0/1
    int UseBass;         // 0/1
};
static_assert(sizeof(c_ENGINE_SETUP) == 60, "the configuration file stores the record as 15 words");
static_assert(offsetof(c_ENGINE_SETUP, Gamma) == 16 && offsetof(c_ENGINE_SETUP, UseBass) == 56);

struct c_PROGRAM_SETUP
{
    c_ENGINE_SETUP Setup;
    char AmbientScript[SETUP_STRING_SIZE]; // relative to "data/scenes/"
    char CustomModule[SETUP_STRING_SIZE];  // full path of a music file; empty: none
};

// The defaults; both strings empty.
void SetupDefaults(c_PROGRAM_SETUP* setup);

// Reads `path` over the defaults already in `setup`: a record shorter than 60 bytes gives the
// defaults, each string block replaces its string only when read whole. Strings always end inside
// their buffer, and every word is brought into the dialog's range: a resolution outside 1..4
// becomes the nearest one the dialog offers (800x600 or 1024x768), another renderer type the
// generic one, a check box 0 or 1, the fade times 100..10000 ms and the gamma 0..1. A missing file
// leaves the defaults without a word.
void LoadSetup(c_PROGRAM_SETUP* setup, const char* path = SETUP_FILE_NAME);

// Writes the 2108 bytes to a temporary file beside `path` and renames it over the old file; 1 when
// written whole, else 0 after a "WARNING::..." log line, the old file untouched. A path that names
// something other than a regular file is not replaced; a link to one is replaced by the file, its
// target left as it was. A new file takes its mode from the umask, a replaced one keeps its own.
int SaveSetup(const c_PROGRAM_SETUP& setup, const char* path = SETUP_FILE_NAME);

// The window size of a resolution index: 1 320x240, 3 800x600, 4 1024x768, anything else 640x480.
void ResolutionSize(int resolution, int* width, int* height);
