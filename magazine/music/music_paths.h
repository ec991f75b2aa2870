// Path rules shared by the music engine and its BASS and FMOD back-ends.
#pragma once

#include <cstddef>

// Writes "data/sound/" + name (prefixFlag non-zero) or name into `path` (ZV_NAME_SIZE bytes).
// Returns 0, leaving `path` empty, when the result would not fit in 1023 characters: the caller
// treats that as a file that cannot be loaded.
int MusicBuildPath(char* path, const char* name, int prefixFlag);

// What lies at the file Play would open (one of hubrik.h's ZV_PATH_*; a name too long for a path
// is missing). A refusal is logged by the path resolver.
int MusicCheckPath(const char* name, int prefixFlag);

// 1 when `path` ends with `extension` (e.g. ".MP3"), letter case ignored.
int MusicHasExtension(const char* path, const char* extension);

// 1 for the files the back-ends stream (".MP3" and ".WAV"); every other name is a module.
int MusicIsStream(const char* path);
