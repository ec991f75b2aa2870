// The private working folder of a fuzz target whose readers open fixed names below "data/" (in the
// source tree those are the sample issue's own files, which a target must never overwrite, and two
// targets run side by side must not share them). Call FuzzWorkFolderInit from LLVMFuzzerInitialize
// with its arguments: corpus and seed paths are made absolute, crash files keep going to the folder
// the target was started in, and then the process moves into a new folder of its own below the
// system's temporary folder, which is removed at exit.
#pragma once

#include <string>

void FuzzWorkFolderInit(int* argc, char*** argv);

// What the targets over the program's readers do first: fatal errors thrown (fuzz_fatal.h), then
// the private working folder.
void FuzzReaderInit(int* argc, char*** argv);

// Writes `size` bytes to `path` below the working folder, making its folders; aborts when it cannot.
void FuzzWriteFile(const std::string& path, const void* data, size_t size);
