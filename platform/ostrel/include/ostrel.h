// Ostrel: picture files (PNG, JPEG, GIF) and pictures registered in memory, turned into pixels.
//
// Every name goes through Hubrik's path resolver; a "data/textures/" prefix in front of a memory
// name is accepted too (the texture cache puts it in front of every name). Pixels come back at the
// picture's own size, scaled down (by halving) only where they exceed the limits given, and are
// freed with zvFreePicture. 32-bit pixels are words 0xAARRGGBB (bytes B, G, R, A in memory, uploaded
// as GL_BGRA / GL_UNSIGNED_BYTE); the first row is the top of the picture. Calls may come from one thread at
// a time per picture; the registry of memory pictures locks.
#pragma once

// Everything declared here is Ostrel's interface; the rest of the library is hidden.
#pragma GCC visibility push(default)
extern "C" {

// Called once at the start of the run, before any picture is loaded, and once at its end.
void zvOstrelInit(void);
void zvOstrelDeInit(void);

// Non-zero on success with width, height and a new block of width*height pixels; 0 on failure
// (missing or unreadable file, unknown format, corrupt or truncated data, a side above 16384, more
// than 8192 x 8192 pixels in all, more pixels than a file of its size can hold, or an interlaced
// PNG or progressive JPEG that takes more than 128 MB to decode), and then nothing is allocated,
// *pixels is NULL, the sizes are 0 and a "WARNING::Ostrel" line names the file and the reason.
// A picture is reduced to the limits as it is decoded, so a load needs about the memory of what
// it returns. The format comes from the file's first bytes, not its name. GIF: the first frame
// clipped to the logical screen, its transparent index as alpha 0.
// flag: 1 from the texture cache, 0 from the other callers; sizes are the same either way.
// maxWidth / maxHeight: limits for the result, 0 for none.
int zvLoadPicture(const char* name, int* width, int* height, unsigned int** pixels, int flag, int maxWidth,
                  int maxHeight);
// The same with one 8-bit grey value per pixel (colour pictures are converted by luminance).
int zvLoadPictureGray(const char* name, int* width, int* height, unsigned char** pixels, int flag,
                      int maxWidth, int maxHeight);
// Releases pixels returned by either load call (Hubrik debug-heap blocks, so a block never freed
// shows in FinalAllocRaport); NULL does nothing.
void zvFreePicture(void* pixels);

// Registers a copy of width*height pixels of bytesPerPixel 4 (0xAARRGGBB words) or 1 (grey) and writes
// into `name` (nameSize characters) a name that the load calls accept in place of a file name.
// Returns 0 on a bad argument or a name that does not fit. The copy lives until it is dropped or
// until zvOstrelDeInit.
int zvOstrelMakeMemName(const void* pixels, int width, int height, int bytesPerPixel, char* name,
                        int nameSize);
// The same without a copy: registers width*height zeroed pixels and returns them for the caller to
// fill before the name is loaded (a builder of a large picture then holds it once). The registry
// owns them: they stay valid until the name is dropped or zvOstrelDeInit. NULL where
// zvOstrelMakeMemName returns 0.
unsigned char* zvOstrelMakeBlankMemName(int width, int height, int bytesPerPixel, char* name, int nameSize);
// Drops the copy a memory name stands for (alone or behind "data/textures/"), once textures made
// from it are loaded and it will not be read again; later loads of the name fail. 1 when a copy
// was dropped, 0 for NULL, a name that is no memory name or one dropped already.
int zvOstrelDropMemName(const char* name);
// The number of memory pictures registered now (leak checks).
int zvOstrelMemNameCount(void);
}
#pragma GCC visibility pop
