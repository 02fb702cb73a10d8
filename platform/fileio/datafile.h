// Reading the game's data files safely: opened without blocking, accepted only as regular files, and
// read up to a cap the loader names. A FIFO, a directory or a device in place of a data file is refused
// at once instead of hanging the game in open() or read().
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Opens a regular file for reading; -1 when it is missing, unreadable or not a regular file. The
// descriptor is blocking again once it is known to be a regular file. The caller closes it.
int OpenDataFile(const char* path);

// The whole file, when it is a regular file of at most maxBytes; false (and out empty) otherwise.
bool ReadDataFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out);

// The first maxBytes of a regular file (all of it when shorter), for readers that only look at the
// start; false (and out empty) when it cannot be opened or read.
bool ReadDataFileStart(const char* path, size_t maxBytes, std::vector<unsigned char>& out);

// Opens a file to write output into (a recording, a picture) the way data files are read: without
// blocking, only as a regular file or a new one, and never one of `protectedFiles` (names in the
// working directory: the save and the data files), whether by name, through a link or as the same
// file. The file is emptied only once it passed every check. -1 with `why` set when it is refused.
int OpenOutputFile(const char* path, const char* const* protectedFiles, size_t protectedCount, std::string& why);
