// The folders of the data that every run reads, below the working folder (the program
// takes every data path relative to it). Checked once before the setup dialog, so a start from the
// wrong folder ends with a line that names what is missing instead of a fatal error after the
// window has opened. The program's one thread.
#pragma once

// The first required folder that is not there (names are matched as every file open matches them:
// letter case and separators do not matter), or NULL.
const char* MissingDataFolder();

// Fatal when a required folder is missing: one line naming the folder and the working folder.
void RequireDataFolders();
